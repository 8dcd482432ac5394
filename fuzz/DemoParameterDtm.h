#pragma once
// CDemoParameterDtm: one Context of the sample device behind a business
// object of the fuzz programs' own, for fuzz_parameter_document and its
// seed writer. The business object answers the configured state, a user
// above observer, and grants the frame's data-set lock every time, counting
// takes and releases. Around it, for the program's whole run: stub schemas
// and a report folder of its own (parser reports are taken before they are
// written), a fixed clock, an in-memory registry that turns the exported
// variables on, and recorded message boxes.
#include "core/com/Context.h"
#include "fuzz/DataSetSnapshot.h"
#include "fuzz/FuzzParseReports.h"
#include "host/documents/DocumentsBusinessObject.h"
#include "platform/base/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/ui/RecordingMessageBox.h"

#include <filesystem>
#include <optional>
#include <string>

class CDemoParameterDtm final : public IDocumentsBusinessObject {
public:
    CDemoParameterDtm();
    ~CDemoParameterDtm();
    CDemoParameterDtm(const CDemoParameterDtm&) = delete;
    CDemoParameterDtm& operator=(const CDemoParameterDtm&) = delete;

    // Where parse reports of documents go.
    std::u16string ReportFolder() const;
    // True when every lock taken was given back and never taken twice.
    bool LockGivenBack() const { return !m_lockHeld && m_takes == m_releases; }
    // Puts the data sets back as they were after the device library was
    // loaded, and forgets the message boxes shown and the parse reports.
    // After a document that did not parse, which cannot have reached them,
    // the stores are only checked untouched, and now and then compared in
    // full (CDataSetSnapshot::CheckRefusedInput).
    void Reset();

    plat::CComPtr<IDDContext> GetContext() override;
    plat::CComPtr<IDDInformation> CreateContext() override;
    i_enumFDTDTMState GetFdtDtmState() override { return i_enFDTConfigured; }
    std::int32_t GetStorageState() override { return 0; }
    std::int32_t GetDataSetState() override { return 0; }
    std::int32_t GetActiveModalFunctionId() override { return 0; }
    std::int32_t GetDtmOnlineState(i_enumDDAccessType) override { return 0; }
    bool IsObserverUser() override { return false; }
    bool TakeDataSetLock() override;
    bool ReleaseDataSetLock() override;
    std::u16string ComposeBusMasterConfigurationPart() override { return u"0004A1B2"; }
    void AnalyzeBusMasterConfigurationPart(std::u16string_view) override {}
    std::u16string SystemTag() override { return u"DTM_1"; }
    plat::CComPtr<IFdtContainer> ParentContainer() override { return nullptr; }

private:
    plat::CVirtualClock m_clock;
    plat::CScopedClock m_clockScope {m_clock};
    plat::CRegistryStore m_registry;
    plat::CScopedRegistry m_registryScope {m_registry};
    plat::CRecordingMessageBox m_boxes;
    std::filesystem::path m_folder;
    CFuzzParseReports m_reports {m_folder};
    plat::CComPtr<CContext> m_context;
    std::optional<CDataSetSnapshot> m_dataSets;
    bool m_lockHeld = false;
    long m_takes = 0;
    long m_releases = 0;
};
