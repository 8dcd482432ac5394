#pragma once
// CRecordingDtm: the DTM business object as a panel sees it, a test double
// with the seven faces a panel container calls: the frame's IDtm,
// IDtmOnlineParameter and IDtmChannel, the companions' IFdtModelProvider,
// the context's IContextProvider and the panel callbacks IActiveXCallBack
// and IGUIContCallBack. Each face can be withheld: a query for it then
// fails with E_NOINTERFACE, as on a DTM that lacks it.
//
// Every call is recorded in order on a CCallRecorder with its arguments as
// text, "InvokeFunctionRequest(INTERNAL1, <doc/>)"; property reads are
// recorded by the property's name with no arguments, "systemTag()". The
// Boolean members answer from the script (queued or standing answers by
// member name), True by default; GetFunctions answers the script's text
// (empty by default). The properties answer what a test set: the context
// (none at first), the system tag, the parent container, the parent
// communication, the schema path, the private-dialogs flag (True at
// first) and the channel collection (none at first).
// A member set to fail records its call and answers E_FAIL.
#include "core/com/HostInterfaces.h"
#include "hostkit/HostkitLib.h"
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmChannel.h"
#include "platform/fdt/DtmOnlineParameter.h"
#include "testsupport/CallRecorder.h"

#include <set>
#include <string>
#include <vector>

class CRecordingDtm final
    : public plat::CDispatchObject<CRecordingDtm, plat::CPlainRefCount, IDtm, IDtmOnlineParameter, IDtmChannel,
                                   IFdtModelProvider, IContextProvider, IActiveXCallBack, IGUIContCallBack> {
public:
    static const plat::CDispatchTable& DispatchTable();

    CCallRecorder& Recorder() { return m_recorder; }
    const CCallRecorder& Recorder() const { return m_recorder; }

    // A withheld face is not found by QueryInterface; Offer brings it back.
    void Withhold(REFIID face);
    void Offer(REFIID face);
    // Calls of that member (or reads of that property) are recorded and answer E_FAIL.
    void Fail(std::string member) { m_failing.insert(std::move(member)); }

    void SetContext(IDDContext* context) { m_context = context; }
    void SetSystemTag(std::u16string tag) { m_systemTag = std::move(tag); }
    void SetParentContainer(IFdtContainer* container) { m_container = container; }
    void SetParentComm(IFdtCommunication* communication) { m_communication = communication; }
    void SetSchemaPath(std::u16string folder) { m_schemaPath = std::move(folder); }
    void SetPrivateDialogsEnabled(bool enabled) { m_privateDialogs = enabled; }
    void SetChannels(ReadOnlyChannelCollection* channels) { m_channels = channels; }

    // IDtm
    HRESULT Config(BSTR userInformation, VARIANT_BOOL* result) override;
    HRESULT Environment(BSTR systemTag, IFdtContainer* container, VARIANT_BOOL* result) override;
    HRESULT GetFunctions(BSTR operationState, BSTR* result) override;
    HRESULT InitNew(BSTR deviceType, VARIANT_BOOL* result) override;
    HRESULT InvokeFunctionRequest(BSTR invokeId, BSTR functionCall, VARIANT_BOOL* result) override;
    HRESULT PrepareToDelete(VARIANT_BOOL* result) override;
    HRESULT PrepareToRelease(VARIANT_BOOL* result) override;
    HRESULT PrepareToReleaseCommunication(VARIANT_BOOL* result) override;
    HRESULT PrivateDialogEnabled(VARIANT_BOOL enabled, VARIANT_BOOL* result) override;
    HRESULT ReleaseCommunication(VARIANT_BOOL* result) override;
    HRESULT SetCommunication(IFdtCommunication* communication, VARIANT_BOOL* result) override;
    HRESULT SetLanguage(LONG languageId, VARIANT_BOOL* result) override;

    // IDtmOnlineParameter
    HRESULT CancelAction(BSTR invokeId, VARIANT_BOOL* result) override;
    HRESULT DownloadRequest(BSTR invokeId, BSTR parameterPath, VARIANT_BOOL* result) override;
    HRESULT UploadRequest(BSTR invokeId, BSTR parameterPath, VARIANT_BOOL* result) override;

    // IDtmChannel
    HRESULT GetChannels(ReadOnlyChannelCollection** result) override;

    // IFdtModelProvider
    HRESULT get_systemTag(BSTR* result) override;
    HRESULT get_ParentContainer(IFdtContainer** result) override;
    HRESULT get_ParentComm(IFdtCommunication** result) override;
    HRESULT get_SchemaPath(BSTR* result) override;
    HRESULT get_PrivateDialogsEnabled(VARIANT_BOOL* result) override;

    // IContextProvider
    HRESULT get_ContextObject(IDDContext** result) override;

    // IActiveXCallBack
    HRESULT ActiveXControlInit(LONG* functionId, VARIANT_BOOL* result) override;
    HRESULT ActiveXControlRelease(LONG* functionId, VARIANT_BOOL* result) override;

    // IGUIContCallBack
    HRESULT OnActiveXControlInit(BSTR invokeId) override;
    HRESULT OnActiveXControlTerminate(BSTR invokeId) override;
    HRESULT OnActionStart(BSTR invokeId) override;
    HRESULT OnActionFinished(BSTR invokeId) override;

private:
    void* FindInterface(REFIID iid) override;

    HRESULT Event(const char* name, std::vector<std::string> arguments);
    HRESULT Question(const char* name, std::vector<std::string> arguments, VARIANT_BOOL* result,
                     std::vector<void*> objects = {});
    // Records the read; false when it is to fail.
    bool Read(const char* property);
    bool Failing(const char* name) const { return m_failing.count(name) > 0; }

    CCallRecorder m_recorder;
    std::vector<GUID> m_withheld;
    std::set<std::string> m_failing;
    plat::CComPtr<IDDContext> m_context;
    std::u16string m_systemTag;
    plat::CComPtr<IFdtContainer> m_container;
    plat::CComPtr<IFdtCommunication> m_communication;
    std::u16string m_schemaPath;
    bool m_privateDialogs = true;
    plat::CComPtr<ReadOnlyChannelCollection> m_channels;
};
