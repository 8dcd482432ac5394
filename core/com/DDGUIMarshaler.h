#pragma once
// DDGUIMarshaler ("Devlore.DDGUIMarshaler"): a Context as the panels of
// one GUI thread see it, when the Context's MarshalMode sends them through
// a marshaler. Objects of the object model reach and leave it only as
// serialised-object buffers; what it hands to its panels are wrappers of
// copies, made on its own object registry. Four faces (QueryInterface
// answers them and IUnknown, never IDispatch):
//
// - IDDGUIMarshalManage: Init binds the marshaler to a Context and registers
//   it there for its thread (IDDContextMarshal::Advise); panels advise
//   their IDDGUI sinks (ids from 1, never reused). The last Unadvise
//   unregisters from the Context once and lets the Context go; a later
//   Advise does not register again.
// - IDDGUIMarshal: the GUI dispatcher's events; each object is rebuilt from
//   the caller's buffer (never freed here), wrapped once as a copy that is
//   its own owner, and every sink is called in advise order (a walk over a
//   copy of the ids; a sink removed meanwhile is skipped). An empty buffer
//   gives the sinks no object; ShowObject without an object answers E_FAIL.
//   Boolean answers start from TRUE and turn FALSE when any sink says so; a
//   user message that no sink answers leaves the caller's result as it was.
// - IDDContext: the Context's own error, information, status and tracer
//   objects, SDK manager and language are handed through (E_POINTER
//   without a Context); ProcessingModel is this object's own face,
//   TypesFactory one factory on this registry, DDDTMGUI one GUI proxy of
//   this thread, Communication a new communication proxy on every read.
//   Init, InitProcessingModel, QueryDisconnect, Disconnect and
//   SetMainCommunicationObject answer E_FAIL.
// - IDDProcessingModel: through the Context's IDDProcessingModelMarshal,
//   fetched once by ProcessingModel (every member answers E_FAIL before
//   that). Modified, SerializePersistentData, DeSerializePersistentData and
//   StopUserEdit carry no object and go to the Context's model directly;
//   every other member sends its objects as buffers, rebuilds the object
//   it gets back and wraps a copy on this registry. A failed marshal call
//   answers its failure and leaves the result as it was. Changes the
//   Context's side makes to the objects sent do not come back.
//
// The registry is closed, not deleted, when the marshaler goes: it lives on
// while wrappers made here count objects in it, and the types factory and
// the communication proxies hold it open.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/SecondDispatch.h"

#include <map>

class CObjectRegistry;

class DDGUIMarshaler final
    : public plat::CDispatchObject<DDGUIMarshaler, plat::CPlainRefCount, IDDContext, IDDGUIMarshalManage,
                                   IDDGUIMarshal>,
      public joinery::CSecondDispatch<DDGUIMarshaler, IDDProcessingModel> {
    using CObject =
        plat::CDispatchObject<DDGUIMarshaler, plat::CPlainRefCount, IDDContext, IDDGUIMarshalManage, IDDGUIMarshal>;

public:
    static const plat::CDispatchTable& DispatchTable();

    DDGUIMarshaler();
    ~DDGUIMarshaler() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // IDDGUIMarshalManage
    HRESULT Init(IDDContext* context, LONG threadId) override;
    HRESULT Advise(IDDGUI* sink, LONG* adviseId) override;
    HRESULT Unadvise(LONG adviseId) override;

    // IDDGUIMarshal
    HRESULT QueryGUIDisconnect(VARIANT_BOOL* result) override;
    HRESULT GUIDisconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, LONG objectBytes, BYTE* object) override;
    HRESULT StartMenu(i_enumDDAccessType access, LONG menuBytes, BYTE* menu) override;
    // E_POINTER for a null result.
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, LONG variableBytes, BYTE* variable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signalType, LONG transactionBytes,
                                BYTE* transaction) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, LONG editBytes, BYTE* edit) override;
    HRESULT StartRecord(i_enumDDAccessType access, LONG recordBytes, BYTE* record) override;
    HRESULT StartWriteAsOne(i_enumDDAccessType access, LONG writeAsOneBytes, BYTE* writeAsOne) override;
    HRESULT UpdateMenu(i_enumDDAccessType access, LONG menuBytes, BYTE* menu) override;
    HRESULT UpdateEditDisplay(i_enumDDAccessType access, LONG editBytes, BYTE* edit) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline) override;
    HRESULT put_GUILanguageIdentifier(BSTR value) override;
    HRESULT StopEditItem(LONG contextBytes, BYTE* contextDefinition, LONG item, LONG itemBytes,
                         BYTE* itemDefinition) override;
    HRESULT put_LockUpdate(VARIANT_BOOL value) override;
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override;
    HRESULT RefreshView(VARIANT_BOOL* result) override;
    HRESULT OnLockDataSet(BSTR userName) override;
    HRESULT OnUnlockDataSet(BSTR userName) override;

    // IDDContext
    HRESULT Init(BSTR deviceName) override;
    HRESULT InitProcessingModel() override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect() override;
    HRESULT SetMainCommunicationObject(IDDCommunication* communication) override;
    HRESULT get_TypesFactory(IKVXPBTypesFactory** result) override;
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override;
    // E_FAIL before Init; with a null result the proxy is still made.
    HRESULT get_DDDTMGUI(IDDGUI** result) override;
    HRESULT get_ErrorHandler(IDDError** result) override;
    HRESULT get_Information(IDDInformation** result) override;
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override;
    HRESULT get_Tracer(IDDTracer** result) override;
    HRESULT get_Communication(IDDCommunication** result) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;
    HRESULT get_LanguageIdentifier(BSTR* result) override;
    HRESULT get_SDKManager(ISDK2StdCode** result) override;

    // IDDProcessingModel
#define DTM_MARSHALER_MODEL_MEMBER(kind, name, dispid, params) HRESULT DTM_SLOT(kind, name) params override;
    IDDProcessingModel_MEMBERS(DTM_MARSHALER_MODEL_MEMBER)
#undef DTM_MARSHALER_MODEL_MEMBER

private:
    void* FindInterface(REFIID iid) override;

    template <typename Call>
    void EachSink(Call call);
    template <typename Call>
    HRESULT AskEachSink(VARIANT_BOOL* result, Call call);
    template <typename T, typename I, typename Call>
    HRESULT FanOutObject(LONG nbytes, BYTE* bytes, Call call);
    template <typename T, typename I>
    plat::CComPtr<I> RebuiltWrapper(LONG nbytes, BYTE* bytes);

    template <typename T, typename Call>
    HRESULT ForwardToContext(T* result, Call call);
    template <typename Call>
    HRESULT ForwardToModel(Call call);
    template <typename Call>
    HRESULT ThroughMarshal(Call call);
    template <typename I, typename Call, typename Read>
    HRESULT ObjectReply(I** result, Call call, Read read);
    template <typename T, typename I, typename Call>
    HRESULT TypedReply(I** result, Call call);
    template <typename Call>
    HRESULT AnyReply(ICDDObject** result, Call call);

    std::map<LONG, plat::CComPtr<IDDGUI>> m_sinks;
    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IDDProcessingModelMarshal> m_modelMarshal;
    plat::CComPtr<IKVXPBTypesFactory> m_typesFactory;
    plat::CComPtr<IDDGUI> m_guiProxy;
    // Closed, not deleted, when the marshaler goes (wrappers may outlive it).
    CObjectRegistry* m_registry;
    LONG m_adviseCounter = 0;
    LONG m_threadId = 0;
    LONG m_contextAdviseId = 0;
};

// The class-table entry of "Devlore.DDGUIMarshaler".
const plat::SClassEntry& DDGUIMarshalerClassEntry();
