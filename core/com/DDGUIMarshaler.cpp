/*
 * Stands in for the Context in one client thread. Init registers this object with the Context's
 * IDDContextMarshal for a thread id, and GUI sinks attach through Advise. Events arriving through
 * IDDGUIMarshal carry objects as byte buffers; each buffer is rebuilt once into a wrapper
 * registered in m_registry, and EachSink hands that wrapper to every sink. get_ProcessingModel
 * answers this object itself, whose model members serialize wrapper arguments into buffers, call
 * the model's IDDProcessingModelMarshal face and rebuild any reply into a new wrapper. Removing
 * the last sink unadvises from the Context and drops it, after which the Context-bound members
 * fail.
 */
#include "core/com/DDGUIMarshaler.h"

#include "core/automation/ObjectRegistry.h"
#include "core/automation/TypesFactory.h"
#include "core/automation/Wrappers.h"
#include "core/com/AnswerNewObject.h"
#include "core/com/ComCommunicationProxy.h"
#include "core/com/ComGUIProxy.h"
#include "core/com/ObjectBuffer.h"
#include "core/com/ObjectHolder.h"
#include "core/com/TypedBuffer.h"
#include "platform/com/ClassFactory.h"

#include <memory>
#include <stdexcept>
#include <vector>

using dtm::Guarded;

namespace {

// ---- the proxies of this apartment ----

// The GUI proxy over the Context's GUI dispatcher; null when it cannot be
// made or bound.
plat::CComPtr<IDDGUI> NewGUIProxy(plat::CComPtr<IDDGUI> dispatcher, CObjectRegistry& registry)
{
    // Bind receives the dispatcher's reference through Detach, so this function no longer releases
    // it; a failed creation or bind gives null, which get_DDDTMGUI turns into E_FAIL.
    plat::CComPtr<ComGUIProxy> proxy = plat::CreateComObject<ComGUIProxy>();
    if (!proxy || !proxy->Bind(dispatcher.Detach(), &registry))
        return nullptr;
    return proxy.Get();
}

// A communication proxy over the Context's communication object, holding
// the registry open; null when it cannot be made or bound.
plat::CComPtr<IDDCommunication> NewCommunicationProxy(plat::CComPtr<IDDCommunication> target,
                                                      CObjectRegistry& registry)
{
    // Built anew on each get_Communication call; the target's reference passes to Bind through
    // Detach, and null comes back when creation or binding fails.
    plat::CComPtr<ComCommunicationProxy> proxy = plat::CreateComObject<ComCommunicationProxy>();
    if (!proxy || !proxy->Bind(target.Detach(), &registry))
        return nullptr;
    return proxy.Get();
}

// ---- objects out ----

// The object behind a wrapper argument; throws for a null or foreign
// pointer, before anything is sent.
template <typename I>
auto& MarshalArgument(I* wrapper)
{
    // Unwrap yields null for a null wrapper or one this module did not make; the exception is
    // thrown inside the caller's Guarded body, so the marshal call is never reached.
    auto* object = Unwrap(wrapper);
    if (!object)
        throw std::invalid_argument("an object argument is missing or not a wrapper of this module");
    return *object;
}

// An argument sent as a typed buffer of class T, freed with it.
template <typename T>
class CTypedArgument {
public:
    template <typename I>
    explicit CTypedArgument(I* wrapper)
    {
        // Serializing in the constructor makes a bad argument throw before the marshal call; the
        // buffer lives as long as this object, so callers keep it in scope across the call that
        // reads Bytes.
        m_buffer.Serialize(MarshalArgument(wrapper));
    }
    LONG Count() const { return m_buffer.nbytes; }
    BYTE* Bytes() const { return m_buffer.bytes; }

private:
    dtm::TypedBuffer<T> m_buffer {true};
};

// An argument of any class sent pointer-framed; null gives the buffer that
// carries no object.
class CAnyArgument {
public:
    // A null object still yields a stream; ExecuteMethod relies on this to send the buffer that
    // carries no object.
    explicit CAnyArgument(CDDObject* object) : m_stream(dtm::ObjectToStream(object)) {}
    LONG Count() const { return m_stream->pcount(); }
    BYTE* Bytes() const { return reinterpret_cast<BYTE*>(m_stream->str()); }

private:
    std::unique_ptr<CDDOMemoryStream> m_stream;
};

// ---- objects in ----

// Frees a reply block that the far side handed over, however the reading ends.
class CReplyBlock {
public:
    // Takes over a reply block that the marshal call allocated; CoTaskMemFree ignores null, so a
    // reply without bytes needs no special case.
    explicit CReplyBlock(BYTE* bytes) : m_bytes(bytes) {}
    ~CReplyBlock() { CoTaskMemFree(m_bytes); }
    // Copying is forbidden so that one block is never freed twice.
    CReplyBlock(const CReplyBlock&) = delete;
    CReplyBlock& operator=(const CReplyBlock&) = delete;

private:
    BYTE* m_bytes;
};

// A new object of class T read from a typed buffer; throws for a damaged one.
template <typename T>
std::unique_ptr<T> RebuildTyped(LONG nbytes, const BYTE* bytes)
{
    // ReadFrom throws on a damaged buffer, so no half-read object reaches a wrapper; the read
    // object is moved into its own heap allocation for AnswerNewObject.
    dtm::TypedObjectHolder<T> holder;
    holder.ReadFrom(nbytes, bytes);
    return std::make_unique<T>(std::move(holder.Get()));
}

} // namespace

// Only the IDDContext members are reachable through IDispatch; the IDDGUIMarshalManage,
// IDDGUIMarshal and IDDProcessingModel faces are served through their vtables alone.
const plat::CDispatchTable& DDGUIMarshaler::DispatchTable()
{
    return joinery::DispatchTableOf<DDGUIMarshaler, IDDContext>();
}

// The registry is created with the marshaler and shared by every wrapper, proxy and types factory
// it hands out.
DDGUIMarshaler::DDGUIMarshaler() : m_registry(new CObjectRegistry) {}

DDGUIMarshaler::~DDGUIMarshaler()
{
    // The registry is closed before the proxies, factory and model face bound to it are released;
    // the Context and the sinks go last.
    m_registry->Close();
    m_guiProxy.Reset();
    m_typesFactory.Reset();
    m_modelMarshal.Reset();
    m_context.Reset();
    m_sinks.clear();
}

void* DDGUIMarshaler::FindInterface(REFIID iid)
{
    // IUnknown maps to the IDDContext face, so every QueryInterface for IUnknown gives the same
    // pointer; IDispatch is not among the answered IDs.
    if (iid == IUnknown::kIid || iid == IDDContext::kIid)
        return static_cast<IDDContext*>(this);
    if (iid == IDDGUIMarshalManage::kIid)
        return static_cast<IDDGUIMarshalManage*>(this);
    if (iid == IDDGUIMarshal::kIid)
        return static_cast<IDDGUIMarshal*>(this);
    if (iid == IDDProcessingModel::kIid)
        return static_cast<IDDProcessingModel*>(this);
    return nullptr;
}

// ---- IDDGUIMarshalManage ----

HRESULT DDGUIMarshaler::Init(IDDContext* context, LONG threadId)
{
    if (!context)
        return E_POINTER;
    return Guarded([&] {
        // Context and thread id are stored before the Advise because the last Unadvise needs both
        // to undo it; a Context without IDDContextMarshal answers E_FAIL.
        m_context = context;
        m_threadId = threadId;
        const plat::CComPtr<IDDContextMarshal> contextMarshal = m_context.As<IDDContextMarshal>();
        if (!contextMarshal)
            return E_FAIL;
        // Registers this object as the IDDContext for threadId; the id written to
        // m_contextAdviseId is the one handed back when the last sink leaves.
        return contextMarshal->Advise(threadId, static_cast<IDDContext*>(this), &m_contextAdviseId);
    });
}

HRESULT DDGUIMarshaler::Advise(IDDGUI* sink, LONG* adviseId)
{
    // Ids start at 1 and are never reused: with the counter at 0 the first sink is stored under 1
    // and gets 1, the second gets 2, and after Unadvise(1) the next still gets 3.
    if (!sink || !adviseId)
        return E_POINTER;
    return Guarded([&] {
        // The entry is placed before the counter moves, so a throwing emplace leaves the counter
        // and *adviseId untouched.
        m_sinks.emplace(m_adviseCounter + 1, sink);
        *adviseId = ++m_adviseCounter;
        return S_OK;
    });
}

HRESULT DDGUIMarshaler::Unadvise(LONG adviseId)
{
    return Guarded([&] {
        const auto found = m_sinks.find(adviseId);
        // An unknown or already removed id answers E_FAIL and changes nothing.
        if (found == m_sinks.end())
            return E_FAIL;
        m_sinks.erase(found);
        // While sinks remain, or once the Context has been dropped, the Context link is left as it
        // is.
        if (!m_sinks.empty() || !m_context)
            return S_OK;
        // The last sink: the Context lets go of this marshaler, and this
        // marshaler of the Context.
        const plat::CComPtr<IDDContext> context = std::move(m_context);
        // m_context is already null here, so the Context-bound members fail from now on; the local
        // keeps the Context alive until its Unadvise returns, and a Context without
        // IDDContextMarshal is just released.
        if (const plat::CComPtr<IDDContextMarshal> contextMarshal = context.As<IDDContextMarshal>())
            contextMarshal->Unadvise(m_threadId, m_contextAdviseId);
        return S_OK;
    });
}

// ---- IDDGUIMarshal: the fan-out ----

template <typename Call>
void DDGUIMarshaler::EachSink(Call call)
{
    // The ids are copied first because a sink may call Unadvise or Advise while it runs, which
    // would break iteration over m_sinks; sinks added during the walk are not called.
    std::vector<LONG> ids;
    ids.reserve(m_sinks.size());
    for (const auto& entry : m_sinks)
        ids.push_back(entry.first);
    for (const LONG id : ids) {
        // An id removed by an earlier sink in this same walk is skipped.
        const auto found = m_sinks.find(id);
        if (found == m_sinks.end())
            continue;
        // The local reference keeps the sink alive for its call even if that call removes its own
        // entry; the sink's HRESULT is not looked at.
        const plat::CComPtr<IDDGUI> sink = found->second;
        call(*sink);
    }
}

template <typename Call>
HRESULT DDGUIMarshaler::AskEachSink(VARIANT_BOOL* result, Call call)
{
    // A null result answers E_POINTER before any sink is asked.
    if (!result)
        return E_POINTER;
    return Guarded([&] {
        bool agreed = true;
        EachSink([&](IDDGUI& sink) {
            // A sink that leaves its answer unset counts as agreeing, and with no sinks at all the
            // result is VARIANT_TRUE.
            VARIANT_BOOL answer = VARIANT_TRUE;
            call(sink, &answer);
            // The sink was called before this test, so every sink is asked even after one refuses:
            // answers TRUE, FALSE, TRUE give VARIANT_FALSE, and all three sinks saw the request.
            agreed = agreed && answer != VARIANT_FALSE;
        });
        *result = dtm::ToVariantBool(agreed);
        return S_OK;
    });
}

template <typename T, typename I>
plat::CComPtr<I> DDGUIMarshaler::RebuiltWrapper(LONG nbytes, BYTE* bytes)
{
    // An empty buffer means no object: sinks and callers get a null wrapper, not an error.
    if (nbytes == 0)
        return nullptr;
    I* wrapper = nullptr;
    // RebuildTyped throws for a damaged buffer and a failed AnswerNewObject is raised as
    // bad_alloc, so either ends the call before any sink is reached.
    if (FAILED(AnswerNewObject(&wrapper, RebuildTyped<T>(nbytes, bytes), m_registry)))
        throw std::bad_alloc();
    // Adopt takes the reference AnswerNewObject wrote without adding another.
    return plat::CComPtr<I>::Adopt(wrapper);
}

template <typename T, typename I, typename Call>
HRESULT DDGUIMarshaler::FanOutObject(LONG nbytes, BYTE* bytes, Call call)
{
    return Guarded([&] {
        // The wrapper is rebuilt once and the same one, possibly null, goes to every sink; it is
        // released when the fan-out ends.
        const plat::CComPtr<I> wrapper = RebuiltWrapper<T, I>(nbytes, bytes);
        EachSink([&](IDDGUI& sink) { call(sink, wrapper.Get()); });
        return S_OK;
    });
}

HRESULT DDGUIMarshaler::QueryGUIDisconnect(VARIANT_BOOL* result)
{
    return AskEachSink(result, [](IDDGUI& sink, VARIANT_BOOL* answer) { sink.QueryDisconnect(answer); });
}

HRESULT DDGUIMarshaler::GUIDisconnect(VARIANT_BOOL* result)
{
    return AskEachSink(result, [](IDDGUI& sink, VARIANT_BOOL* answer) { sink.Disconnect(answer); });
}

HRESULT DDGUIMarshaler::ShowObject(i_enumDDAccessType access, LONG objectBytes, BYTE* object)
{
    return Guarded([&] {
        // Unlike the typed events, an empty or unreadable buffer is not passed on as null: no
        // object answers E_FAIL and no sink is called.
        CDDObjectPtr rebuilt = dtm::BufferToObject(objectBytes, object, false);
        if (!rebuilt.getcPtr())
            return E_FAIL;
        ICDDObject* raw = nullptr;
        const HRESULT hr = AnswerNewObject(&raw, rebuilt.Detach(), m_registry);
        // The reference is adopted before hr is checked, so anything AnswerNewObject wrote is
        // released on failure too.
        const plat::CComPtr<ICDDObject> wrapper = plat::CComPtr<ICDDObject>::Adopt(raw);
        if (FAILED(hr))
            return hr;
        EachSink([&](IDDGUI& sink) { sink.ShowObject(access, wrapper.Get()); });
        return S_OK;
    });
}

// Events with one object of a class that the event fixes.
#define DTM_MARSHALER_OBJECT_EVENT(Member, Class)                                                       \
    HRESULT DDGUIMarshaler::Member(i_enumDDAccessType access, LONG nbytes, BYTE* bytes)                 \
    {                                                                                                   \
        return FanOutObject<CDD##Class, ICDD##Class>(                                                   \
            nbytes, bytes, [access](IDDGUI& sink, ICDD##Class* wrapper) { sink.Member(access, wrapper); }); \
    }

// Each line expands to an IDDGUIMarshal event that rebuilds its buffer as CDD<Class> and passes
// the wrapper with the access type; the IDDProcessingModel members of the same names further down
// take a definition instead.
DTM_MARSHALER_OBJECT_EVENT(StartMenu, Menu)
DTM_MARSHALER_OBJECT_EVENT(StartEditDisplay, EditDisplay)
DTM_MARSHALER_OBJECT_EVENT(StartRecord, Record)
DTM_MARSHALER_OBJECT_EVENT(StartWriteAsOne, WriteAsOne)
DTM_MARSHALER_OBJECT_EVENT(UpdateMenu, Menu)
DTM_MARSHALER_OBJECT_EVENT(UpdateEditDisplay, EditDisplay)

#undef DTM_MARSHALER_OBJECT_EVENT

HRESULT DDGUIMarshaler::ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, LONG variableBytes,
                                        BYTE* variable, BSTR helpString, LONG delayTime,
                                        i_enumDDBuiltinResponses* result)
{
    // The same result pointer goes to every sink, so with several sinks the answer left is the one
    // the last sink wrote; with no sinks it stays as the caller set it.
    if (!result)
        return E_POINTER;
    return FanOutObject<CDDVariable, ICDDVariable>(variableBytes, variable, [&](IDDGUI& sink, ICDDVariable* wrapper) {
        sink.ShowUserMessage(icon, title, prompt, wrapper, helpString, delayTime, result);
    });
}

HRESULT DDGUIMarshaler::CommunicationSignal(i_enumCommunicationSignal signalType, LONG transactionBytes,
                                            BYTE* transaction)
{
    return FanOutObject<CDDTransactionDef, ICDDTransactionDef>(
        transactionBytes, transaction,
        [signalType](IDDGUI& sink, ICDDTransactionDef* wrapper) { sink.CommunicationSignal(signalType, wrapper); });
}

HRESULT DDGUIMarshaler::StopEditItem(LONG contextBytes, BYTE* contextDefinition, LONG item, LONG itemBytes,
                                     BYTE* itemDefinition)
{
    return Guarded([&] {
        // Both definitions are rebuilt before any sink is called, so a damaged second buffer means
        // no sink hears of the edit; either empty buffer arrives as a null wrapper.
        const auto container = RebuiltWrapper<CDDDefinition, ICDDDefinition>(contextBytes, contextDefinition);
        const auto edited = RebuiltWrapper<CDDDefinition, ICDDDefinition>(itemBytes, itemDefinition);
        EachSink([&](IDDGUI& sink) { sink.StopEditItem(container.Get(), item, edited.Get()); });
        return S_OK;
    });
}

// Events without objects.
#define DTM_MARSHALER_PLAIN_EVENT(Member, params, call)  \
    HRESULT DDGUIMarshaler::Member params               \
    {                                                   \
        return Guarded([&] {                            \
            EachSink([&](IDDGUI& sink) { sink.call; }); \
            return S_OK;                                \
        });                                             \
    }

// Each line expands to a fan-out that ignores the sinks' results and answers S_OK;
// put_GUILanguageIdentifier reaches the sinks as put_LanguageIdentifier.
DTM_MARSHALER_PLAIN_EVENT(LockGUI, (), LockGUI())
DTM_MARSHALER_PLAIN_EVENT(UnlockGUI, (), UnlockGUI())
DTM_MARSHALER_PLAIN_EVENT(NotifyConnectionStatusChange, (VARIANT_BOOL deviceOnline),
                          NotifyConnectionStatusChange(deviceOnline))
DTM_MARSHALER_PLAIN_EVENT(put_GUILanguageIdentifier, (BSTR value), put_LanguageIdentifier(value))
DTM_MARSHALER_PLAIN_EVENT(put_LockUpdate, (VARIANT_BOOL value), put_LockUpdate(value))
DTM_MARSHALER_PLAIN_EVENT(OnLockDataSet, (BSTR userName), OnLockDataSet(userName))
DTM_MARSHALER_PLAIN_EVENT(OnUnlockDataSet, (BSTR userName), OnUnlockDataSet(userName))

#undef DTM_MARSHALER_PLAIN_EVENT

HRESULT DDGUIMarshaler::get_LockUpdate(VARIANT_BOOL* result)
{
    // The lock state reported is the agreement of all sinks: VARIANT_TRUE unless some sink answers
    // VARIANT_FALSE.
    return AskEachSink(result, [](IDDGUI& sink, VARIANT_BOOL* answer) { sink.get_LockUpdate(answer); });
}

HRESULT DDGUIMarshaler::RefreshView(VARIANT_BOOL* result)
{
    return AskEachSink(result, [](IDDGUI& sink, VARIANT_BOOL* answer) { sink.RefreshView(answer); });
}

// ---- IDDContext ----

HRESULT DDGUIMarshaler::Init(BSTR) { return E_FAIL; }

// Like Init above, these lifecycle members belong to the Context itself, so through the marshaler
// they always answer E_FAIL.
HRESULT DDGUIMarshaler::InitProcessingModel() { return E_FAIL; }

HRESULT DDGUIMarshaler::QueryDisconnect(VARIANT_BOOL*) { return E_FAIL; }

HRESULT DDGUIMarshaler::Disconnect() { return E_FAIL; }

HRESULT DDGUIMarshaler::SetMainCommunicationObject(IDDCommunication*) { return E_FAIL; }

template <typename T, typename Call>
HRESULT DDGUIMarshaler::ForwardToContext(T* result, Call call)
{
    // A null result or a dropped Context answers E_POINTER here, unlike the getters below that
    // answer E_FAIL; whatever the Context returns reaches the caller as is, without a proxy.
    if (!result || !m_context)
        return E_POINTER;
    return Guarded([&] { return call(*m_context); });
}

HRESULT DDGUIMarshaler::get_TypesFactory(IKVXPBTypesFactory** result)
{
    if (!result || !m_context)
        return E_FAIL;
    return Guarded([&] {
        // Made on the first request over this marshaler's registry and kept for later calls.
        if (!m_typesFactory)
            m_typesFactory = plat::CComPtr<IKVXPBTypesFactory>::Adopt(NewRegistryHoldingTypesFactory(*m_registry));
        // CopyTo gives the caller its own reference while the cached one stays.
        return m_typesFactory ? m_typesFactory.CopyTo(result) : E_FAIL;
    });
}

HRESULT DDGUIMarshaler::get_ProcessingModel(IDDProcessingModel** result)
{
    if (!result || !m_context)
        return E_FAIL;
    return Guarded([&] {
        // Only the first successful call asks the Context for its model, keeping just the
        // IDDProcessingModelMarshal face; ForwardToModel and ThroughMarshal answer E_FAIL until
        // then.
        if (!m_modelMarshal) {
            plat::CComPtr<IDDProcessingModel> model;
            // A failed call or a null model leaves m_modelMarshal empty, so the next request tries
            // again.
            if (FAILED(m_context->get_ProcessingModel(model.Out())) || !model)
                return E_FAIL;
            m_modelMarshal = model.As<IDDProcessingModelMarshal>();
            if (!m_modelMarshal)
                return E_FAIL;
        }
        *result = static_cast<IDDProcessingModel*>(this);
        // The caller gets this object itself as its processing model, so the added reference is
        // the caller's; its model calls then come back here and pass through the buffers.
        AddRef();
        return S_OK;
    });
}

HRESULT DDGUIMarshaler::get_DDDTMGUI(IDDGUI** result)
{
    if (!m_context)
        return E_FAIL;
    return Guarded([&] {
        plat::CComPtr<IDDGUI> dispatcher;
        // The Context is asked on every call, even when the proxy already exists, and a failure
        // from it is answered unchanged; a dispatcher fetched after the first is released at the
        // end of the call.
        const HRESULT hr = m_context->get_DDDTMGUI(dispatcher.Out());
        if (FAILED(hr))
            return hr;
        if (!m_guiProxy) {
            // The first dispatcher fetched is the one the cached proxy stays bound to.
            m_guiProxy = NewGUIProxy(std::move(dispatcher), *m_registry);
            if (!m_guiProxy)
                return E_FAIL;
        }
        // A null result is accepted: the proxy is still made and cached, and the call answers
        // S_OK.
        if (result)
            m_guiProxy.CopyTo(result);
        return S_OK;
    });
}

HRESULT DDGUIMarshaler::get_Communication(IDDCommunication** result)
{
    if (!result || !m_context)
        return E_FAIL;
    return Guarded([&] {
        plat::CComPtr<IDDCommunication> communication;
        const HRESULT hr = m_context->get_Communication(communication.Out());
        if (FAILED(hr))
            return hr;
        // Each call binds a fresh proxy over the Context's current communication object; nothing
        // is cached, and the caller takes the reference held here through Detach.
        plat::CComPtr<IDDCommunication> proxy = NewCommunicationProxy(std::move(communication), *m_registry);
        if (!proxy)
            return E_FAIL;
        *result = proxy.Detach();
        return S_OK;
    });
}

HRESULT DDGUIMarshaler::get_ErrorHandler(IDDError** result)
{
    return ForwardToContext(result, [&](IDDContext& context) { return context.get_ErrorHandler(result); });
}

HRESULT DDGUIMarshaler::get_Information(IDDInformation** result)
{
    return ForwardToContext(result, [&](IDDContext& context) { return context.get_Information(result); });
}

HRESULT DDGUIMarshaler::get_Status(i_enumDDAccessType mode, IDDStatus** result)
{
    return ForwardToContext(result, [&](IDDContext& context) { return context.get_Status(mode, result); });
}

HRESULT DDGUIMarshaler::get_Tracer(IDDTracer** result)
{
    return ForwardToContext(result, [&](IDDContext& context) { return context.get_Tracer(result); });
}

HRESULT DDGUIMarshaler::get_SDKManager(ISDK2StdCode** result)
{
    return ForwardToContext(result, [&](IDDContext& context) { return context.get_SDKManager(result); });
}

HRESULT DDGUIMarshaler::get_LanguageIdentifier(BSTR* result)
{
    return ForwardToContext(result, [&](IDDContext& context) { return context.get_LanguageIdentifier(result); });
}

HRESULT DDGUIMarshaler::put_LanguageIdentifier(BSTR value)
{
    // Without a Context this answers E_POINTER, as ForwardToContext does.
    if (!m_context)
        return E_POINTER;
    return Guarded([&] { return m_context->put_LanguageIdentifier(value); });
}

// ---- IDDProcessingModel: straight to the Context's model ----

template <typename Call>
HRESULT DDGUIMarshaler::ForwardToModel(Call call)
{
    // m_modelMarshal is set only by get_ProcessingModel, so these members answer E_FAIL before
    // that call.
    if (!m_modelMarshal)
        return E_FAIL;
    return Guarded([&] {
        // The plain model face is asked of the marshal object on each call; these members carry no
        // device objects, so they need no buffers.
        const plat::CComPtr<IDDProcessingModel> model = m_modelMarshal.As<IDDProcessingModel>();
        return model ? call(*model) : E_FAIL;
    });
}

HRESULT DDGUIMarshaler::get_Modified(VARIANT_BOOL* result)
{
    return ForwardToModel([&](IDDProcessingModel& model) { return model.get_Modified(result); });
}

HRESULT DDGUIMarshaler::put_Modified(VARIANT_BOOL value)
{
    return ForwardToModel([&](IDDProcessingModel& model) { return model.put_Modified(value); });
}

HRESULT DDGUIMarshaler::SerializePersistentData(VARIANT* buffer)
{
    return ForwardToModel([&](IDDProcessingModel& model) { return model.SerializePersistentData(buffer); });
}

HRESULT DDGUIMarshaler::DeSerializePersistentData(VARIANT buffer)
{
    return ForwardToModel([&](IDDProcessingModel& model) { return model.DeSerializePersistentData(buffer); });
}

HRESULT DDGUIMarshaler::StopUserEdit()
{
    return ForwardToModel([](IDDProcessingModel& model) { return model.StopUserEdit(); });
}

// ---- IDDProcessingModel: through buffers ----
//
// A failed marshal call answers its failure: no reply is read and the
// caller's result stays as it was. Scalar results are written by the far
// side into the caller's slot.

template <typename Call>
HRESULT DDGUIMarshaler::ThroughMarshal(Call call)
{
    // Same precondition as ForwardToModel; an exception from serializing an argument or reading a
    // reply is thrown inside Guarded.
    if (!m_modelMarshal)
        return E_FAIL;
    return Guarded([&] { return call(*m_modelMarshal); });
}

// The reply buffer becomes the answered object through `read`.
template <typename I, typename Call, typename Read>
HRESULT DDGUIMarshaler::ObjectReply(I** result, Call call, Read read)
{
    return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {
        // The null check comes after the model face check, so without a model this answers E_FAIL
        // even for a null result.
        if (!result)
            return E_POINTER;
        LONG nbytes = 0;
        BYTE* bytes = nullptr;
        // On failure the reply is not read and the caller's result is left as it was.
        const HRESULT hr = call(marshal, &nbytes, &bytes);
        if (FAILED(hr))
            return hr;
        // The rebuilt object is registered in m_registry and answered as a new wrapper in *result.
        return AnswerNewObject(result, read(nbytes, bytes), m_registry);
    });
}

template <typename T, typename I, typename Call>
HRESULT DDGUIMarshaler::TypedReply(I** result, Call call)
{
    return ObjectReply(result, call, [](LONG nbytes, BYTE* bytes) {
        // The block is freed when the lambda returns, whether RebuildTyped succeeds or throws.
        const CReplyBlock reply(bytes);
        return RebuildTyped<T>(nbytes, bytes);
    });
}

template <typename Call>
HRESULT DDGUIMarshaler::AnyReply(ICDDObject** result, Call call)
{
    // Used where the far side chooses the reply's class: the pointer-framed buffer is read by
    // BufferToObject.
    return ObjectReply(result, call,
                       [](LONG nbytes, BYTE* bytes) { return dtm::BufferToObject(nbytes, bytes, true).Detach(); });
}

// One definition in, one object of class ResultClass back.
#define DTM_MARSHALER_TYPED_GETTER(Slot, Interface, Marshal, ResultClass)                                         \
    HRESULT DDGUIMarshaler::Slot(i_enumDDAccessType access, ICDDDefinition* definition, Interface** result)       \
    {                                                                                                            \
        return TypedReply<ResultClass>(result, [&](IDDProcessingModelMarshal& marshal, LONG* count, BYTE** bytes) { \
            const CTypedArgument<CDDDefinition> sent(definition);                                                \
            return marshal.Marshal(access, sent.Count(), sent.Bytes(), count, bytes);                           \
        });                                                                                                      \
    }

// One object of class ArgumentClass in, a boolean or builtin response back.
#define DTM_MARSHALER_SCALAR_CALL(Slot, Interface, ArgumentClass, Marshal, Result)                       \
    HRESULT DDGUIMarshaler::Slot(i_enumDDAccessType access, Interface* argument, Result* result)         \
    {                                                                                                   \
        return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {                                 \
            const CTypedArgument<ArgumentClass> sent(argument);                                         \
            return marshal.Marshal(access, sent.Count(), sent.Bytes(), result);                         \
        });                                                                                             \
    }

// Each line expands to a getter that serializes the definition as CDDDefinition, sends it with the
// access type and rebuilds the reply as the named class; a missing wrapper argument throws before
// anything is sent.
DTM_MARSHALER_TYPED_GETTER(get_Array, ICDDArray, Array, CDDArray)
DTM_MARSHALER_TYPED_GETTER(get_ReadArray, ICDDArray, ReadArray, CDDArray)
DTM_MARSHALER_TYPED_GETTER(get_Block, ICDDBlock, Block, CDDBlock)
DTM_MARSHALER_TYPED_GETTER(get_Collection, ICDDCollection, Collection, CDDCollection)
DTM_MARSHALER_TYPED_GETTER(get_Connection, ICDDConnection, Connection, CDDConnection)
DTM_MARSHALER_TYPED_GETTER(get_Command, ICDDCommand, Command, CDDCommand)
DTM_MARSHALER_TYPED_GETTER(get_SafeCommand, ICDDCommand, SafeCommand, CDDCommand)
DTM_MARSHALER_TYPED_GETTER(get_Domain, ICDDDomain, Domain, CDDDomain)
DTM_MARSHALER_TYPED_GETTER(get_EditDisplay, ICDDEditDisplay, EditDisplay, CDDEditDisplay)
DTM_MARSHALER_TYPED_GETTER(StartEditDisplay, ICDDEditDisplay, StartEditDisplay, CDDEditDisplay)
DTM_MARSHALER_TYPED_GETTER(get_ItemArray, ICDDItemArray, ItemArray, CDDItemArray)
DTM_MARSHALER_TYPED_GETTER(get_Menu, ICDDMenu, Menu, CDDMenu)
DTM_MARSHALER_TYPED_GETTER(StartMenu, ICDDMenu, StartMenu, CDDMenu)
DTM_MARSHALER_TYPED_GETTER(get_Method, ICDDMethod, Method, CDDMethod)
DTM_MARSHALER_TYPED_GETTER(get_Program, ICDDProgram, Program, CDDProgram)
DTM_MARSHALER_TYPED_GETTER(get_Record, ICDDRecord, Record, CDDRecord)
DTM_MARSHALER_TYPED_GETTER(StartRecord, ICDDRecord, StartRecord, CDDRecord)
DTM_MARSHALER_TYPED_GETTER(get_Refresh, ICDDRefresh, Refresh, CDDRefresh)
DTM_MARSHALER_TYPED_GETTER(get_Unit, ICDDUnit, Unit, CDDUnit)
DTM_MARSHALER_TYPED_GETTER(get_Variable, ICDDVariable, Variable, CDDVariable)
DTM_MARSHALER_TYPED_GETTER(ReadVariable, ICDDVariable, ReadVariable, CDDVariable)
DTM_MARSHALER_TYPED_GETTER(ReadVariableValue, ICDDCommonVariant, ReadVariableValue, CDDCommonVariant)
DTM_MARSHALER_TYPED_GETTER(get_VariableList, ICDDVariableList, VariableList, CDDVariableList)
DTM_MARSHALER_TYPED_GETTER(get_WriteAsOne, ICDDWriteAsOne, WriteAsOne, CDDWriteAsOne)
DTM_MARSHALER_TYPED_GETTER(StartWriteAsOne, ICDDWriteAsOne, StartWriteAsOne, CDDWriteAsOne)

DTM_MARSHALER_SCALAR_CALL(AsyncReadARRAY, ICDDDefinition, CDDDefinition, AsyncReadARRAY, i_enumDDBuiltinResponses)
DTM_MARSHALER_SCALAR_CALL(WriteArray, ICDDDefinition, CDDDefinition, WriteArray, i_enumDDBuiltinResponses)
DTM_MARSHALER_SCALAR_CALL(ExecuteTransaction, ICDDTransactionDef, CDDTransactionDef, ExecuteTransaction,
                          i_enumDDBuiltinResponses)
DTM_MARSHALER_SCALAR_CALL(AsyncExecuteTransactionStart, ICDDTransactionDef, CDDTransactionDef,
                          AsyncExecuteTransactionStart, i_enumDDBuiltinResponses)
DTM_MARSHALER_SCALAR_CALL(AsyncExecuteTransactionEnd, ICDDTransactionDef, CDDTransactionDef,
                          AsyncExecuteTransactionEnd, i_enumDDBuiltinResponses)
DTM_MARSHALER_SCALAR_CALL(ExecutePreWrites, ICDDDataItemList, CDDDataItemList, ExecutePreWrites,
                          i_enumDDBuiltinResponses)
DTM_MARSHALER_SCALAR_CALL(ExecutePostWrites, ICDDDataItemList, CDDDataItemList, ExecutePostWrites,
                          i_enumDDBuiltinResponses)
DTM_MARSHALER_SCALAR_CALL(ExecutePreReads, ICDDDataItemList, CDDDataItemList, ExecutePreReads,
                          i_enumDDBuiltinResponses)
DTM_MARSHALER_SCALAR_CALL(ExecutePostReads, ICDDDataItemList, CDDDataItemList, ExecutePostReads,
                          i_enumDDBuiltinResponses)
DTM_MARSHALER_SCALAR_CALL(AsyncReadVariable, ICDDDefinition, CDDDefinition, AsyncReadVariable,
                          i_enumDDBuiltinResponses)
DTM_MARSHALER_SCALAR_CALL(ExitMenu, ICDDDefinition, CDDDefinition, ExitMenu, VARIANT_BOOL)
DTM_MARSHALER_SCALAR_CALL(get_MenuValidity, ICDDDefinition, CDDDefinition, MenuValidity, VARIANT_BOOL)
DTM_MARSHALER_SCALAR_CALL(get_MethodValidity, ICDDDefinition, CDDDefinition, MethodValidity, VARIANT_BOOL)
DTM_MARSHALER_SCALAR_CALL(ExecuteRelations, ICDDDefinition, CDDDefinition, ExecuteRelations, VARIANT_BOOL)
DTM_MARSHALER_SCALAR_CALL(get_VariableValidity, ICDDDefinition, CDDDefinition, VariableValidity, VARIANT_BOOL)
DTM_MARSHALER_SCALAR_CALL(ExitWriteAsOne, ICDDDefinition, CDDDefinition, ExitWriteAsOne, VARIANT_BOOL)
DTM_MARSHALER_SCALAR_CALL(ExitRecord, ICDDDefinition, CDDDefinition, ExitRecord, VARIANT_BOOL)

#undef DTM_MARSHALER_TYPED_GETTER
#undef DTM_MARSHALER_SCALAR_CALL

// Session items: the session typed, the executed item pointer-framed.
#define DTM_MARSHALER_SESSION_ITEM(Session, SessionInterface, SessionClass)                                        \
    HRESULT DDGUIMarshaler::Enter##Session##Object(i_enumDDAccessType access, SessionInterface* session,          \
                                                   LONG index, VARIANT_BOOL* result)                              \
    {                                                                                                             \
        return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {                                           \
            const CTypedArgument<SessionClass> sent(session);                                                     \
            return marshal.Enter##Session##Object(access, sent.Count(), sent.Bytes(), index, result);             \
        });                                                                                                       \
    }                                                                                                             \
    HRESULT DDGUIMarshaler::Execute##Session##Object(i_enumDDAccessType access, SessionInterface* session,        \
                                                     ICDDObject* itemObject, LONG index, VARIANT_BOOL* result)    \
    {                                                                                                             \
        return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {                                           \
            const CTypedArgument<SessionClass> sent(session);                                                     \
            const CAnyArgument item(&MarshalArgument(itemObject));                                                \
            return marshal.Execute##Session##Object(access, sent.Count(), sent.Bytes(), item.Count(),             \
                                                    item.Bytes(), index, result);                                 \
        });                                                                                                       \
    }                                                                                                             \
    HRESULT DDGUIMarshaler::Exit##Session##Object(i_enumDDAccessType access, SessionInterface* session,           \
                                                  LONG index, VARIANT_BOOL* result)                               \
    {                                                                                                             \
        return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {                                           \
            const CTypedArgument<SessionClass> sent(session);                                                     \
            return marshal.Exit##Session##Object(access, sent.Count(), sent.Bytes(), index, result);              \
        });                                                                                                       \
    }

DTM_MARSHALER_SESSION_ITEM(EditDisplay, ICDDEditDisplay, CDDEditDisplay)
DTM_MARSHALER_SESSION_ITEM(Menu, ICDDMenu, CDDMenu)
DTM_MARSHALER_SESSION_ITEM(WriteAsOne, ICDDWriteAsOne, CDDWriteAsOne)
DTM_MARSHALER_SESSION_ITEM(Record, ICDDRecord, CDDRecord)

#undef DTM_MARSHALER_SESSION_ITEM

// Member getters: the container typed, the member of any class back.
#define DTM_MARSHALER_MEMBER_GETTER(Slot, Interface, ContainerClass, Key, Marshal)                           \
    HRESULT DDGUIMarshaler::Slot(i_enumDDAccessType access, Interface* container, Key key, ICDDObject** result) \
    {                                                                                                       \
        return AnyReply(result, [&](IDDProcessingModelMarshal& marshal, LONG* count, BYTE** bytes) {         \
            const CTypedArgument<ContainerClass> sent(container);                                           \
            return marshal.Marshal(access, sent.Count(), sent.Bytes(), key, count, bytes);                  \
        });                                                                                                 \
    }

DTM_MARSHALER_MEMBER_GETTER(get_CollectionMember, ICDDDefinition, CDDDefinition, BSTR, CollectionMember)
DTM_MARSHALER_MEMBER_GETTER(get_ItemArrayElement, ICDDItemArray, CDDItemArray, LONG, ItemArrayElement)
DTM_MARSHALER_MEMBER_GETTER(get_RecordMember, ICDDRecord, CDDRecord, BSTR, RecordMember)
DTM_MARSHALER_MEMBER_GETTER(get_VariableListMember, ICDDVariableList, CDDVariableList, BSTR, VariableListMember)

#undef DTM_MARSHALER_MEMBER_GETTER

HRESULT DDGUIMarshaler::get_ArrayElement(i_enumDDAccessType access, ICDDArray* arrayObject, LONG index,
                                         ICDDCommonVariant** result)
{
    // The array goes out typed with the index beside it; the element comes back as a
    // CDDCommonVariant.
    return TypedReply<CDDCommonVariant>(result, [&](IDDProcessingModelMarshal& marshal, LONG* count, BYTE** bytes) {
        const CTypedArgument<CDDArray> sent(arrayObject);
        return marshal.ArrayElement(access, sent.Count(), sent.Bytes(), index, count, bytes);
    });
}

HRESULT DDGUIMarshaler::FindReadCommand(i_enumDDAccessType access, ICDDDefinition* definition,
                                        ICDDTransactionDef* transaction, ICDDTransactionDef** result)
{
    // Both arguments are serialized before the call, so a missing definition or transaction throws
    // and nothing is sent.
    return TypedReply<CDDTransactionDef>(result, [&](IDDProcessingModelMarshal& marshal, LONG* count, BYTE** bytes) {
        const CTypedArgument<CDDDefinition> read(definition);
        const CTypedArgument<CDDTransactionDef> sent(transaction);
        return marshal.FindReadCommand(access, read.Count(), read.Bytes(), sent.Count(), sent.Bytes(), count, bytes);
    });
}

HRESULT DDGUIMarshaler::FindWriteCommand(i_enumDDAccessType access, ICDDDefinition* definition,
                                         ICDDTransactionDef* transaction, ICDDTransactionDef** result)
{
    return TypedReply<CDDTransactionDef>(result, [&](IDDProcessingModelMarshal& marshal, LONG* count, BYTE** bytes) {
        const CTypedArgument<CDDDefinition> written(definition);
        const CTypedArgument<CDDTransactionDef> sent(transaction);
        return marshal.FindWriteCommand(access, written.Count(), written.Bytes(), sent.Count(), sent.Bytes(), count,
                                        bytes);
    });
}

HRESULT DDGUIMarshaler::FindCommand(i_enumDDAccessType access, LONG commandNo, ICDDDefinition** result)
{
    // No object goes out: only the command number is sent, and the definition found comes back
    // typed.
    return TypedReply<CDDDefinition>(result, [&](IDDProcessingModelMarshal& marshal, LONG* count, BYTE** bytes) {
        return marshal.FindCommand(access, commandNo, count, bytes);
    });
}

HRESULT DDGUIMarshaler::ExitEditDisplay(i_enumDDAccessType access, ICDDDefinition* definition,
                                        VARIANT_BOOL keepChanges, VARIANT_BOOL* result)
{
    // keepChanges travels unchanged beside the serialized definition, and the far side writes its
    // answer into result.
    return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {
        const CTypedArgument<CDDDefinition> sent(definition);
        return marshal.ExitEditDisplay(access, sent.Count(), sent.Bytes(), keepChanges, result);
    });
}

HRESULT DDGUIMarshaler::RecalcMenuObjects(i_enumDDAccessType access, ICDDMenu* menu, ICDDMenu** result)
{
    // The menu goes out and the recalculated one comes back as a new wrapper in the registry.
    return TypedReply<CDDMenu>(result, [&](IDDProcessingModelMarshal& marshal, LONG* count, BYTE** bytes) {
        const CTypedArgument<CDDMenu> sent(menu);
        return marshal.RecalcMenuObjects(access, sent.Count(), sent.Bytes(), count, bytes);
    });
}

// Without an object the method runs on an empty menu, as on the Context's
// own face: the buffer that carries no object says so.
HRESULT DDGUIMarshaler::ExecuteMethod(i_enumDDAccessType access, ICDDDefinition* menu, ICDDObject* object,
                                      VARIANT_BOOL isAbort, i_enumDDBuiltinResponses* result)
{
    return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {
        const CTypedArgument<CDDDefinition> method(menu);
        // menu is required, while a null object sends the buffer that carries no object; a
        // non-null object that is not this module's wrapper still throws.
        const CAnyArgument target(object ? &MarshalArgument(object) : nullptr);
        return marshal.ExecuteMethod(access, method.Count(), method.Bytes(), target.Count(), target.Bytes(), isAbort,
                                     result);
    });
}

HRESULT DDGUIMarshaler::ExecuteActions(i_enumDDAccessType access, ICDDDefinitionList* menu, ICDDObject* object,
                                       i_enumDDBuiltinResponses* result)
{
    return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {
        const CTypedArgument<CDDDefinitionList> actions(menu);
        // Here the object is required: a null object throws through MarshalArgument before
        // anything is sent.
        const CAnyArgument target(&MarshalArgument(object));
        return marshal.ExecuteActions(access, actions.Count(), actions.Bytes(), target.Count(), target.Bytes(),
                                      result);
    });
}

// A relation executed on an object: two definitions in, a boolean back.
#define DTM_MARSHALER_RELATION_CALL(Member)                                                                     \
    HRESULT DDGUIMarshaler::Member(i_enumDDAccessType access, ICDDDefinition* relation, ICDDDefinition* objectDef, \
                                   VARIANT_BOOL* result)                                                        \
    {                                                                                                           \
        return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {                                         \
            const CTypedArgument<CDDDefinition> sentRelation(relation);                                         \
            const CTypedArgument<CDDDefinition> sentTarget(objectDef);                                          \
            return marshal.Member(access, sentRelation.Count(), sentRelation.Bytes(), sentTarget.Count(),       \
                                  sentTarget.Bytes(), result);                                                  \
        });                                                                                                     \
    }

// Each line expands to a call sending the relation and the target definition as two typed buffers,
// with the far side's boolean written into result.
DTM_MARSHALER_RELATION_CALL(ExecuteRefresh)
DTM_MARSHALER_RELATION_CALL(ExecuteUnit)

#undef DTM_MARSHALER_RELATION_CALL

HRESULT DDGUIMarshaler::WriteVariableValue(i_enumDDAccessType access, ICDDDefinition* relation,
                                           ICDDCommonVariant* value, i_enumDDBuiltinResponses* result)
{
    // The relation goes typed as a definition and the new value as a CDDCommonVariant; either
    // missing wrapper throws before the call.
    return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {
        const CTypedArgument<CDDDefinition> written(relation);
        const CTypedArgument<CDDCommonVariant> sent(value);
        return marshal.WriteVariableValue(access, written.Count(), written.Bytes(), sent.Count(), sent.Bytes(),
                                          result);
    });
}

HRESULT DDGUIMarshaler::CheckDataCategory(ICDDDefinition* definition, SHORT category, VARIANT_BOOL* result)
{
    // The only buffered member without an access type: the definition and category go out, and the
    // answer comes back in result.
    return ThroughMarshal([&](IDDProcessingModelMarshal& marshal) {
        const CTypedArgument<CDDDefinition> sent(definition);
        return marshal.CheckDataCategory(sent.Count(), sent.Bytes(), category, result);
    });
}

const plat::SClassEntry& DDGUIMarshalerClassEntry()
{
    // Built once on the first call and returned by reference; create makes a new DDGUIMarshaler,
    // each with its own registry.
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("8FB8EBB2-EF2F-4041-ABC1-26BFFB3D9CFB"),
        .progId = u"Devlore.DDGUIMarshaler",
        .versionedProgId = u"Devlore.DDGUIMarshaler.1",
        .description = u"DDGUIMarshaler Class",
        .create = &plat::CreateInstanceOf<DDGUIMarshaler>,
    };
    return entry;
}
