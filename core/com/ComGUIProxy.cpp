/*
 * Forwards each IDDGUI call to the IDDGUIMarshal target that Bind obtained, turning wrapper
 * arguments into byte buffers first. ToTarget is the single gate: it runs inside dtm::Guarded and
 * answers E_FAIL when no target is bound. SendTyped builds on it for members with one wrapper
 * argument, unwrapping that argument and serialising it as a typed buffer of its class. ShowObject
 * frames its object through SFramedBuffer instead, while ShowUserMessage and StopEditItem build
 * their own buffers because of an optional or a second object. Each buffer is a local of the
 * lambda that makes the target call.
 */
#include "core/com/ComGUIProxy.h"

#include "core/automation/Wrappers.h"
#include "core/com/ObjectBuffer.h"
#include "core/com/TypedBuffer.h"

using dtm::Guarded;

namespace {

// The pointer-framed buffer of one call, freed when the call is done.
struct SFramedBuffer {
    // Copying is deleted so that exactly one object frees the block in its destructor.
    SFramedBuffer(const SFramedBuffer&) = delete;
    SFramedBuffer& operator=(const SFramedBuffer&) = delete;
    // ObjectToBuffer fills both fields from the unwrapped object: the byte count and the address
    // of the block.
    explicit SFramedBuffer(CDDObject* object) { dtm::ObjectToBuffer(object, &nbytes, &bytes); }
    // The block is freed with CoTaskMemFree when the lambda's scope ends, after the target has
    // returned. With the null default the call does nothing.
    ~SFramedBuffer() { CoTaskMemFree(bytes); }

    LONG nbytes = 0;
    BYTE* bytes = nullptr;
};

} // namespace

const plat::CDispatchTable& ComGUIProxy::DispatchTable()
{
    return joinery::DispatchTableOf<ComGUIProxy, IDDGUI>();
}

ComGUIProxy::ComGUIProxy() = default;

ComGUIProxy::~ComGUIProxy() = default;

void* ComGUIProxy::FindInterface(REFIID iid)
{
    // IUnknown and IDDGUI both answer the IDDGUI face. Any other identifier, IDDGUIMarshal
    // included, answers null.
    return iid == IUnknown::kIid || iid == IDDGUI::kIid ? static_cast<IDDGUI*>(this) : nullptr;
}

bool ComGUIProxy::Bind(IDDGUI* dispatcher, CObjectRegistry* registry)
{
    // Adopting before any check means the caller's reference is released when `given` leaves scope
    // on every path, refused bindings included. The target keeps its own reference, which
    // QueryInterface gives it.
    const auto given = plat::CComPtr<IDDGUI>::Adopt(dispatcher);
    // A proxy that already holds a target refuses, and so does a null dispatcher. A failed
    // QueryInterface leaves m_target empty, so a later Bind can still try.
    if (m_target || !given)
        return false;
    // The registry is stored even when the QueryInterface below fails.
    m_registry = registry;
    // The HRESULT of QueryInterface is not examined; success is judged only from whether m_target
    // was filled.
    given->QueryInterface(IDDGUIMarshal::kIid, m_target.OutVoid());
    return m_target.Get() != nullptr;
}

template <typename Call>
HRESULT ComGUIProxy::ToTarget(Call&& call)
{
    // Every member passes through here, so an unbound proxy answers E_FAIL without calling
    // anything, and the target call runs inside dtm::Guarded.
    return Guarded([&] {
        if (!m_target)
            return E_FAIL;
        // The target's HRESULT is returned unchanged.
        return call(*m_target);
    });
}

template <typename I, typename Call>
HRESULT ComGUIProxy::SendTyped(I* wrapper, Call&& call)
{
    return ToTarget([&](IDDGUIMarshal& target) {
        // A null wrapper, or one that Unwrap does not recognise, fails before any buffer is made
        // or the target is called.
        auto* object = Unwrap(wrapper);
        if (!object)
            return E_FAIL;
        // The typed buffer is a local of this lambda, so its count and bytes are used during the
        // target call and not after it.
        const auto buffer = dtm::NewTypedBuffer(object);
        return call(target, buffer->nbytes, buffer->bytes);
    });
}

HRESULT ComGUIProxy::Initialize(IDDContext*)
{
    // Any context gets E_FAIL here, because the proxy is set up only through Bind.
    return E_FAIL;
}

HRESULT ComGUIProxy::QueryDisconnect(VARIANT_BOOL* result)
{
    return ToTarget([&](IDDGUIMarshal& target) { return target.QueryGUIDisconnect(result); });
}

HRESULT ComGUIProxy::Disconnect(VARIANT_BOOL* result)
{
    return ToTarget([&](IDDGUIMarshal& target) { return target.GUIDisconnect(result); });
}

HRESULT ComGUIProxy::ShowObject(i_enumDDAccessType access, ICDDObject* object)
{
    return ToTarget([&](IDDGUIMarshal& target) {
        CDDObject* unwrapped = Unwrap(object);
        if (!unwrapped)
            return E_FAIL;
        // ShowObject accepts an object of any class, so it uses the pointer-framed SFramedBuffer
        // rather than a typed buffer.
        const SFramedBuffer buffer(unwrapped);
        return target.ShowObject(access, buffer.nbytes, buffer.bytes);
    });
}

HRESULT ComGUIProxy::StartMenu(i_enumDDAccessType access, ICDDMenu* menu)
{
    return SendTyped(
        menu, [&](IDDGUIMarshal& target, LONG nbytes, BYTE* bytes) { return target.StartMenu(access, nbytes, bytes); });
}

HRESULT ComGUIProxy::StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit)
{
    return SendTyped(edit, [&](IDDGUIMarshal& target, LONG nbytes, BYTE* bytes) {
        return target.StartEditDisplay(access, nbytes, bytes);
    });
}

HRESULT ComGUIProxy::LockGUI()
{
    return ToTarget([](IDDGUIMarshal& target) { return target.LockGUI(); });
}

HRESULT ComGUIProxy::UnlockGUI()
{
    return ToTarget([](IDDGUIMarshal& target) { return target.UnlockGUI(); });
}

HRESULT ComGUIProxy::ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                                     BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result)
{
    return ToTarget([&](IDDGUIMarshal& target) {
        const CDDVariable* input = nullptr;
        // A missing input variable is allowed and is sent as NewTypedBuffer of null. An input
        // variable that is given but does not unwrap still answers E_FAIL.
        if (inputVariable) {
            input = Unwrap(inputVariable);
            if (!input)
                return E_FAIL;
        }
        // The input variable's buffer travels between prompt and helpString, in the order the
        // target takes them.
        const auto buffer = dtm::NewTypedBuffer(input);
        return target.ShowUserMessage(icon, title, prompt, buffer->nbytes, buffer->bytes, helpString, delayTime,
                                      result);
    });
}

HRESULT ComGUIProxy::CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction)
{
    return SendTyped(transaction, [&](IDDGUIMarshal& target, LONG nbytes, BYTE* bytes) {
        return target.CommunicationSignal(signalType, nbytes, bytes);
    });
}

HRESULT ComGUIProxy::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
    return ToTarget([&](IDDGUIMarshal& target) { return target.NotifyConnectionStatusChange(deviceOnline); });
}

HRESULT ComGUIProxy::put_LanguageIdentifier(BSTR value)
{
    return ToTarget([&](IDDGUIMarshal& target) { return target.put_GUILanguageIdentifier(value); });
}

HRESULT ComGUIProxy::StopEditItem(ICDDDefinition* contextDefinition, LONG item, ICDDDefinition* itemDefinition)
{
    // The context definition goes through SendTyped, and the item definition is unwrapped inside
    // it, so that both buffers exist together during the target call.
    return SendTyped(contextDefinition, [&](IDDGUIMarshal& target, LONG contextBytes, BYTE* context) {
        const CDDDefinition* definition = Unwrap(itemDefinition);
        // A missing item definition fails after the context buffer is built but before the target
        // is called.
        if (!definition)
            return E_FAIL;
        const auto itemBuffer = dtm::NewTypedBuffer(definition);
        return target.StopEditItem(contextBytes, context, item, itemBuffer->nbytes, itemBuffer->bytes);
    });
}

HRESULT ComGUIProxy::put_LockUpdate(VARIANT_BOOL value)
{
    return ToTarget([&](IDDGUIMarshal& target) { return target.put_LockUpdate(value); });
}

HRESULT ComGUIProxy::get_LockUpdate(VARIANT_BOOL* result)
{
    return ToTarget([&](IDDGUIMarshal& target) { return target.get_LockUpdate(result); });
}

HRESULT ComGUIProxy::RefreshView(VARIANT_BOOL* result)
{
    return ToTarget([&](IDDGUIMarshal& target) { return target.RefreshView(result); });
}

HRESULT ComGUIProxy::StartRecord(i_enumDDAccessType access, ICDDRecord* record)
{
    return SendTyped(record, [&](IDDGUIMarshal& target, LONG nbytes, BYTE* bytes) {
        return target.StartRecord(access, nbytes, bytes);
    });
}

HRESULT ComGUIProxy::StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne)
{
    return SendTyped(writeAsOne, [&](IDDGUIMarshal& target, LONG nbytes, BYTE* bytes) {
        return target.StartWriteAsOne(access, nbytes, bytes);
    });
}

HRESULT ComGUIProxy::UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu)
{
    return SendTyped(menu, [&](IDDGUIMarshal& target, LONG nbytes, BYTE* bytes) {
        return target.UpdateMenu(access, nbytes, bytes);
    });
}

HRESULT ComGUIProxy::UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit)
{
    return SendTyped(edit, [&](IDDGUIMarshal& target, LONG nbytes, BYTE* bytes) {
        return target.UpdateEditDisplay(access, nbytes, bytes);
    });
}

HRESULT ComGUIProxy::OnLockDataSet(BSTR userName)
{
    return ToTarget([&](IDDGUIMarshal& target) { return target.OnLockDataSet(userName); });
}

HRESULT ComGUIProxy::OnUnlockDataSet(BSTR userName)
{
    return ToTarget([&](IDDGUIMarshal& target) { return target.OnUnlockDataSet(userName); });
}
