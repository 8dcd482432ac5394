#pragma once
// CRecordingFrame: the FDT frame as a DTM sees it through the container it
// was given, a test double with the frame's six faces: events (IDtmEvents),
// container (IFdtContainer), dialog (IDtmDialog), audit trail
// (IFrameAuditTrail), paths (IFramePaths), user interfaces
// (IFrameActiveX) and topology (IFdtTopology). Each face can be withheld: a query for it then fails
// with E_NOINTERFACE, as on a frame that lacks it.
//
// Every call is recorded in order on a CCallRecorder with its arguments as
// text, "OnErrorMessage(tag, text)", and answered from its script (queued
// or standing answers by member name), by default: SaveRequest,
// LockDataSet, UnlockDataSet, BeginTransaction, EndTransaction,
// OpenUserInterface and CloseUserInterface True; GetProjectRelatedPath and
// GetInstanceRelatedPath the empty text; UserDialog the answer "buttonOk"
// without a value; GetXmlSchemaPath the folder last set (empty at first);
// ReleaseDtmForSystemTag True; GetDtmForSystemTag the DTM a test put under
// that system tag (E_FAIL for any other tag).
// A member set to fail records its call and answers E_FAIL.
//
// CreateSchemaFolder gives the frame a folder of its own with every FDT
// schema file (each an XML Data schema, root element "Schema"), so that
// documents naming them load through the host's XML layer.
#include "platform/fdt/DtmDialog.h"
#include "platform/fdt/DtmEvents.h"
#include "platform/fdt/FdtContainer.h"
#include "platform/fdt/FdtTopology.h"
#include "platform/fdt/FrameActiveX.h"
#include "platform/fdt/FrameAuditTrail.h"
#include "platform/fdt/FramePaths.h"
#include "testsupport/CallRecorder.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CTempFolder;

class CRecordingFrame final
    : public plat::CDispatchObject<CRecordingFrame, plat::CPlainRefCount, IDtmEvents, IFdtContainer, IDtmDialog,
                                   IFrameAuditTrail, IFramePaths, IFrameActiveX, IFdtTopology> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // The FDT schema files that CreateSchemaFolder writes.
    static const std::vector<std::string>& SchemaFileNames();
    // An answer document of the frame's dialog: the button pressed
    // ("buttonOk", "buttonCancel") and, when given, the fdt:Variant element
    // of the value the user entered.
    static std::string UserMessageAnswer(std::string_view button, std::string_view variant = {});

    CRecordingFrame();
    ~CRecordingFrame() override;

    CCallRecorder& Recorder() { return m_recorder; }
    const CCallRecorder& Recorder() const { return m_recorder; }
    void SetSchemaPath(std::u16string folder) { m_schemaPath = std::move(folder); }
    // Writes the schema folder (once) and makes it the schema path; its path.
    const std::u16string& CreateSchemaFolder();

    // A withheld face is not found by QueryInterface; Offer brings it back.
    void Withhold(REFIID face);
    void Offer(REFIID face);
    // Calls of that member are recorded and answer E_FAIL.
    void Fail(std::string member) { m_failing.insert(std::move(member)); }
    // The DTM that GetDtmForSystemTag hands out for that system tag.
    void PutDtm(const std::u16string& systemTag, IUnknown* dtm) { m_dtms[systemTag] = dtm; }
    // Queues the answer of the next dialog.
    void AnswerDialog(std::string_view button, std::string_view variant = {});

    // The texts of the OnErrorMessage calls, in order.
    std::vector<std::string> ErrorMessages() const;
    // The user-message documents the dialog was given, in order.
    std::vector<std::string> DialogDocuments() const;

    HRESULT OnParameterChanged(BSTR systemTag, BSTR parameterDocument) override;
    HRESULT OnErrorMessage(BSTR systemTag, BSTR text) override;
    HRESULT OnProgress(BSTR systemTag, BSTR title, SHORT percent, VARIANT_BOOL show) override;
    HRESULT OnUploadFinished(BSTR invokeId, VARIANT_BOOL success) override;
    HRESULT OnDownloadFinished(BSTR invokeId, VARIANT_BOOL success) override;
    HRESULT OnApplicationClosed(BSTR invokeId) override;
    HRESULT OnFunctionChanged(BSTR systemTag) override;
    HRESULT OnChannelFunctionChanged(BSTR systemTag, BSTR channelPath) override;
    HRESULT OnPrint(BSTR systemTag, BSTR functionCall) override;
    HRESULT OnNavigation(BSTR systemTag, BSTR navigationDocument) override;
    HRESULT OnOnlineStateChanged(BSTR systemTag, VARIANT_BOOL online) override;
    HRESULT OnPreparedToRelease(BSTR systemTag) override;
    HRESULT OnPreparedToReleaseCommunication(BSTR systemTag) override;
    HRESULT OnInvokedFunctionFinished(BSTR invokeId, VARIANT_BOOL success) override;

    HRESULT SaveRequest(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT LockDataSet(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT UnlockDataSet(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT GetXmlSchemaPath(BSTR* result) override;

    HRESULT UserDialog(BSTR systemTag, BSTR userMessage, BSTR* answer) override;

    HRESULT BeginTransaction(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT AddEvent(BSTR systemTag, BSTR auditTrailEvent) override;
    HRESULT EndTransaction(BSTR systemTag, VARIANT_BOOL* result) override;

    HRESULT GetProjectRelatedPath(BSTR systemTag, BSTR* result) override;
    HRESULT GetInstanceRelatedPath(BSTR systemTag, BSTR* result) override;

    HRESULT OpenUserInterface(BSTR systemTag, BSTR functionCall, VARIANT_BOOL* result) override;
    HRESULT CloseUserInterface(BSTR invokeId, VARIANT_BOOL* result) override;

    HRESULT GetDtmForSystemTag(BSTR systemTag, IUnknown** result) override;
    HRESULT ReleaseDtmForSystemTag(BSTR systemTag, VARIANT_BOOL* result) override;

private:
    void* FindInterface(REFIID iid) override;

    HRESULT Event(const char* name, std::vector<std::string> arguments);
    HRESULT Question(const char* name, std::vector<std::string> arguments, VARIANT_BOOL* result);
    HRESULT Text(const char* name, std::vector<std::string> arguments, const std::string& fallback, BSTR* result);
    bool Failing(const char* name) const { return m_failing.count(name) > 0; }

    CCallRecorder m_recorder;
    std::u16string m_schemaPath;
    std::unique_ptr<CTempFolder> m_schemaFolder;
    std::vector<GUID> m_withheld;
    std::set<std::string> m_failing;
    std::map<std::u16string, plat::CComPtr<IUnknown>> m_dtms;
};
