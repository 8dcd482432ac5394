#pragma once
// CRecordingBusinessObject: the DTM business object as the host's document
// classes see it (IDocumentsBusinessObject), a test double. Every call is
// recorded and answered from its script (CCallRecorder), by default:
// GetFdtDtmState 5 (configured), GetStorageState, GetDataSetState,
// GetActiveModalFunctionId and GetDtmOnlineState 0, IsObserverUser False,
// TakeDataSetLock and ReleaseDataSetLock True,
// ComposeBusMasterConfigurationPart and SystemTag the empty text.
// GetContext answers the context a test set, and raises the host's error
// 0x80045002 without one; CreateContext answers that context's information;
// ParentContainer answers the container a test set (a CRecordingFrame, say).
#include "host/documents/DocumentsBusinessObject.h"
#include "testsupport/CallRecorder.h"

class CRecordingBusinessObject : public IDocumentsBusinessObject, public CCallRecorder {
public:
    void SetContext(IDDContext* context) { m_context = context; }
    void SetParentContainer(IFdtContainer* container) { m_container = container; }

    plat::CComPtr<IDDContext> GetContext() override;
    plat::CComPtr<IDDInformation> CreateContext() override;
    i_enumFDTDTMState GetFdtDtmState() override;
    std::int32_t GetStorageState() override;
    std::int32_t GetDataSetState() override;
    std::int32_t GetActiveModalFunctionId() override;
    std::int32_t GetDtmOnlineState(i_enumDDAccessType accessMode) override;
    bool IsObserverUser() override;
    bool TakeDataSetLock() override;
    bool ReleaseDataSetLock() override;
    std::u16string ComposeBusMasterConfigurationPart() override;
    void AnalyzeBusMasterConfigurationPart(std::u16string_view part) override;
    std::u16string SystemTag() override;
    plat::CComPtr<IFdtContainer> ParentContainer() override;

private:
    plat::CComPtr<IDDContext> ContextOrRaise();
    std::int32_t Number(const char* name, std::int32_t fallback);
    bool Flag(const char* name, bool fallback);
    std::u16string Text(const char* name);

    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IFdtContainer> m_container;
};
