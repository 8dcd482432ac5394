/*
 * Lets an object that belongs to one event-loop thread (its home) be used from other threads: each
 * proxy holds the object and runs every call on the home loop through CPostingCall, which waits
 * for the work and turns the outcome into an HRESULT. CPostingProxyBase keeps the reference to the
 * object, answers QueryInterface and the IDispatch members, and copies arguments in and results
 * out; the per-interface specializations pass their members to Forward. The state of one call is
 * shared with the posted work through a shared_ptr held by the caller and a weak_ptr held by the
 * work. Interface pointers that cross are wrapped by WrapForThread, which picks a proxy kind by
 * IID and falls back to IDispatch. ReceiveOnThread and ReceiveVariantOnThread reverse this on
 * arrival, unwrapping a proxy whose home is the current thread.
 */
#include "platform/joinery/PostingProxy.h"

#include "platform/com/SafeArray.h"
#include "platform/com/VariantReference.h"
#include "platform/joinery/Joinery.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace joinery {

// ---- the call ----

HRESULT CPostingCall::Post(const plat::CEventLoop::Work& work) const
{
    // With no home loop there is nowhere to run the work, so this is reported like a loop that has
    // gone.
    if (!m_link.home)
        return RPC_E_DISCONNECTED;
    // A linked channel sets the wait; with no channel the channel type's default applies.
    const std::uint32_t timeout = m_link.channel ? m_link.channel->timeoutMs : SPostingChannel::kDefaultTimeoutMs;
    // Done gives S_OK and TimedOut gives RPC_E_TIMEOUT; LoopGone, and any value not listed, falls
    // through to RPC_E_DISCONNECTED.
    switch (m_link.home->Call(work, timeout)) {
    case plat::ECallResult::Done:
        return S_OK;
    case plat::ECallResult::TimedOut:
        return RPC_E_TIMEOUT;
    case plat::ECallResult::LoopGone:
        break;
    }
    return RPC_E_DISCONNECTED;
}

// A link that leads back to the calling thread: that thread's loop as home, the same channel, and
// the third member null. Objects passed by the caller are wrapped with it, so the target's calls
// into them are posted back here.
SPostingLink CPostingCall::CallerLink() const
{
    return SPostingLink{plat::CEventLoop::CurrentShared(), m_link.channel, nullptr};
}

// ---- the proxies' common part ----

template <typename I>
CPostingProxyBase<I>::CPostingProxyBase(IUnknown* target, SPostingLink link) : m_target(target), m_link(std::move(link))
{
    // The proxy holds one reference for its whole life; the destructor takes it over.
    m_target->AddRef();
}

// The object is released on its home; when that thread has ended it is
// released here, as nothing can call it there any more.
template <typename I>
CPostingProxyBase<I>::~CPostingProxyBase()
{
    // Adopt takes over the constructor's reference without another AddRef. On the home thread, or
    // with no home, `held` releases at the end of this scope.
    auto held = plat::CComPtr<IUnknown>::Adopt(m_target);
    // Off the home thread the reference moves into an empty posted lambda, so the Release runs on
    // the home loop together with that lambda.
    if (m_link.home && !m_link.home->IsOwnerThread())
        m_link.home->Post([held = std::move(held)] {});
}

// The proxy's own interfaces are answered locally. Any other IID is asked of the target on its
// home loop, and the pointer found there is wrapped with this proxy's link and then received on
// this thread.
template <typename I>
HRESULT CPostingProxyBase<I>::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Interfaces the proxy implements itself need no round trip to the home loop.
    if (SUCCEEDED(Object::QueryInterface(iid, object)))
        return S_OK;
    // Only the caller holds a strong reference to this state and the work holds a weak one. Work
    // that runs after the caller has returned, for example after a timeout, finds the state gone
    // and does nothing.
    struct SState {
        plat::CComPtr<IUnknown> crossed;
        HRESULT answer = E_NOINTERFACE;
    };
    auto state = std::make_shared<SState>();
    // Copied into locals so that the lambda captures values and never reaches through `this`.
    IUnknown* target = m_target;
    const IID wanted = iid;
    const SPostingLink link = m_link;
    const HRESULT posted =
        CPostingCall(m_link, m_target).Post([weak = std::weak_ptr<SState>(state), target, wanted, link] {
            const std::shared_ptr<SState> state = weak.lock();
            if (!state)
                return;
            plat::CComPtr<IUnknown> found;
            // The target is only ever queried on its home thread.
            state->answer = target->QueryInterface(wanted, found.OutVoid());
            if (SUCCEEDED(state->answer))
                state->crossed = WrapForThread(found.Get(), wanted, link);
        });
    if (FAILED(posted))
        return posted;
    // A failing answer from the target is passed on unchanged, and a success that produced no
    // proxy becomes E_NOINTERFACE.
    if (FAILED(state->answer))
        return state->answer;
    if (!state->crossed)
        return E_NOINTERFACE;
    *object = ReceiveOnThread(state->crossed.Get(), iid).Detach();
    return *object ? S_OK : E_NOINTERFACE;
}

// Reports no type information, so clients have to go through GetIDsOfNames and Invoke.
template <typename I>
HRESULT CPostingProxyBase<I>::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

template <typename I>
HRESULT CPostingProxyBase<I>::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo)
{
    // The out pointer is nulled whenever it is given, even though the call fails.
    if (typeInfo)
        *typeInfo = nullptr;
    return E_NOTIMPL;
}

namespace {

// Null when the object has no IDispatch; the HRESULT of the query is dropped, and the null pointer
// is the signal.
plat::CComPtr<IDispatch> DispatchOf(IUnknown& object)
{
    plat::CComPtr<IDispatch> dispatch;
    object.QueryInterface(IID_IDispatch, dispatch.OutVoid());
    return dispatch;
}

// With VT_BYREF set the argument points into the caller's storage rather than holding the value.
bool IsReference(const VARIANT& argument)
{
    return (argument.vt & VT_BYREF) != 0;
}

// Gives each by-reference argument of `params` what the member left in its
// VARIANT, received on this thread and coerced to the argument's type: all
// of them, or none when one does not convert (`failed` then names it).
HRESULT GiveBackReferences(const DISPPARAMS& params, std::vector<plat::CVariant>& referenced, UINT& failed)
{
    // First pass: each by-reference value is received and coerced before anything is written, so
    // one failure leaves all caller storage untouched. rgvarg holds the parameters in reverse
    // order, so counting down checks them first to last, and `failed` names the first one that
    // fails.
    for (UINT index = params.cArgs; index-- > 0;) {
        const VARIANT& argument = params.rgvarg[index];
        if (!IsReference(argument))
            continue;
        plat::CVariant& value = referenced[index];
        ReceiveVariantOnThread(value);
        const VARTYPE type = argument.vt & ~VT_BYREF;
        // A VT_VARIANT reference takes any value and an exact type match needs no change;
        // otherwise the value is converted, for example a VT_I2 value returned for a VT_I4
        // reference.
        const HRESULT hr = type == VT_VARIANT || value.vt == type ? S_OK : value.ChangeType(type);
        if (FAILED(hr)) {
            failed = index;
            return hr;
        }
    }
    // Second pass, reached only when every value converted: each value is moved through its
    // reference into the caller's storage.
    for (UINT index = 0; index < params.cArgs; ++index)
        if (IsReference(params.rgvarg[index]))
            plat::PutThroughReference(params.rgvarg[index], std::move(referenced[index]));
    return S_OK;
}

} // namespace

template <typename I>
HRESULT CPostingProxyBase<I>::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids)
{
    // `names` may be null only when `count` is zero, and `ids` is always required.
    if ((count > 0 && !names) || !ids)
        return E_POINTER;
    // A cut link fails at once, with nothing posted.
    if (m_link.IsCut())
        return RPC_E_DISCONNECTED;
    struct SState {
        std::vector<std::u16string> names;
        std::vector<DISPID> ids;
        HRESULT result = E_UNEXPECTED;
    };
    auto state = std::make_shared<SState>();
    // The names are copied into the state, so the posted work never reads the caller's arrays; a
    // null name is sent as an empty string.
    for (UINT index = 0; index < count; ++index)
        state->names.emplace_back(names[index] ? names[index] : u"");
    // Filled with DISPID_UNKNOWN first, so entries the target never writes, or all of them when
    // the target has no IDispatch, come back as unknown.
    state->ids.assign(count, DISPID_UNKNOWN);
    IUnknown* target = m_target;
    const IID wanted = iid;
    const HRESULT posted =
        CPostingCall(m_link, m_target).Post([weak = std::weak_ptr<SState>(state), target, wanted, lcid] {
            const std::shared_ptr<SState> state = weak.lock();
            if (!state)
                return;
            const plat::CComPtr<IDispatch> dispatch = DispatchOf(*target);
            if (!dispatch) {
                state->result = E_NOINTERFACE;
                return;
            }
            std::vector<LPOLESTR> texts;
            // These pointers point into the strings held by the locked state and stay valid while
            // `state` is held.
            for (std::u16string& name : state->names)
                texts.push_back(name.data());
            state->result =
                dispatch->GetIDsOfNames(wanted, texts.data(), static_cast<UINT>(texts.size()), lcid, state->ids.data());
        });
    if (FAILED(posted))
        return posted;
    // The ids are copied out even when the result is a failure, so unresolved names read as
    // DISPID_UNKNOWN or whatever the target wrote.
    std::copy(state->ids.begin(), state->ids.end(), ids);
    return state->result;
}

// The arguments cross as a marshaler carries them: a value copied and
// wrapped; a by-reference argument as a reference to a VARIANT of the
// call's, holding its value, which after the call comes back into the
// caller's storage, coerced to the type of the caller's reference. A
// reference to nothing or of an unknown type is refused before the call,
// and a member's value that does not convert back fails the call
// (DISP_E_TYPEMISMATCH, or the coercion's own code); either way `argError`
// names the argument and no argument is written. The result, the exception
// and the argument error come back; nothing comes back from a call that
// did not run to its end.
template <typename I>
HRESULT CPostingProxyBase<I>::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argError)
{
    // Only `params` is required; `result`, `exception` and `argError` may each be null.
    if (!params)
        return E_POINTER;
    if (m_link.IsCut())
        return RPC_E_DISCONNECTED;
    // The call's copy of everything that crosses; the posted work fills `result`, `exception`,
    // `argError` and `answer`.
    struct SState {
        std::vector<plat::CVariant> arguments;
        // Per argument: the VARIANT a by-reference argument refers to.
        std::vector<plat::CVariant> referenced;
        // The named-argument DISPIDs, copied in the caller's order.
        std::vector<DISPID> named;
        plat::CVariant result;
        EXCEPINFO exception{};
        UINT argError = 0;
        HRESULT answer = E_UNEXPECTED;
    };
    auto state = std::make_shared<SState>();
    // The arguments are wrapped against the caller's own loop, so objects among them call back
    // onto this thread.
    const SPostingLink caller = CPostingCall(m_link, m_target).CallerLink();
    // Sized once, up front and indexed like rgvarg, because each by-reference argument stores a
    // pointer into this vector; growing it later would leave those pointers dangling. By-value
    // entries stay empty.
    state->referenced.resize(params->cArgs);
    for (UINT index = 0; index < params->cArgs; ++index) {
        const VARIANT& argument = params->rgvarg[index];
        plat::CVariant value;
        // Copying with indirection gives a plain value for both kinds of argument.
        const HRESULT copied = VariantCopyInd(&value, &argument);
        if (!IsReference(argument)) {
            state->arguments.push_back(WrapVariantForThread(value, caller));
            continue;
        }
        // A by-reference argument whose value cannot be read stops the call before anything is
        // posted.
        if (FAILED(copied)) {
            if (argError)
                *argError = index;
            return DISP_E_TYPEMISMATCH;
        }
        plat::CVariant& referenced = state->referenced[index];
        referenced = WrapVariantForThread(value, caller);
        plat::CVariant reference;
        // The member sees a reference to a VARIANT held in the state, so whatever it stores lands
        // there and not in the caller's storage on another thread.
        reference.vt = VT_BYREF | VT_VARIANT;
        reference.pvarVal = &referenced;
        state->arguments.push_back(std::move(reference));
    }
    state->named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
    IUnknown* target = m_target;
    const IID wanted = iid;
    const SPostingLink link = m_link;
    // A result is asked of the target only when the caller provided somewhere to put it.
    const bool wantsResult = result != nullptr;
    const HRESULT posted =
        CPostingCall(m_link, m_target)
            .Post([weak = std::weak_ptr<SState>(state), target, id, wanted, lcid, flags, link, wantsResult] {
                const std::shared_ptr<SState> state = weak.lock();
                if (!state)
                    return;
                const plat::CComPtr<IDispatch> dispatch = DispatchOf(*target);
                if (!dispatch) {
                    state->answer = E_NOINTERFACE;
                    return;
                }
                // Received on the home thread, so proxies whose home is this thread become their
                // plain targets again before the member sees them.
                for (plat::CVariant& argument : state->arguments)
                    ReceiveVariantOnThread(argument);
                for (plat::CVariant& referenced : state->referenced)
                    ReceiveVariantOnThread(referenced);
                DISPPARAMS passed;
                passed.rgvarg = state->arguments.data();
                passed.cArgs = static_cast<UINT>(state->arguments.size());
                passed.rgdispidNamedArgs = state->named.data();
                passed.cNamedArgs = static_cast<UINT>(state->named.size());
                plat::CVariant answer;
                // `passed` points straight into the state's vectors, which stay alive while
                // `state` is locked.
                state->answer = dispatch->Invoke(id, wanted, lcid, flags, &passed, wantsResult ? &answer : nullptr,
                                                 &state->exception, &state->argError);
                // Clearing the arguments here releases their interface references on the home
                // thread. Each referenced value is then wrapped with the home link, so objects the
                // member handed back are posted home when the caller uses them.
                state->arguments.clear();
                for (plat::CVariant& referenced : state->referenced)
                    referenced = WrapVariantForThread(referenced, link);
                // With no result requested `answer` stays empty, and so does the wrapped result.
                state->result = WrapVariantForThread(answer, link);
            });
    if (FAILED(posted))
        return posted;
    UINT failed = 0;
    // References are given back first. If one fails, the exception info is freed, only `argError`
    // is set and `result` is left untouched.
    if (const HRESULT givenBack = GiveBackReferences(*params, state->referenced, failed); FAILED(givenBack)) {
        ClearExcepInfo(&state->exception);
        if (argError)
            *argError = failed;
        return givenBack;
    }
    if (result) {
        // The caller's old result is cleared before the received value is detached into it, so the
        // caller's old contents are freed here.
        ReceiveVariantOnThread(state->result);
        VariantClear(result);
        state->result.Detach(result);
    }
    if (exception)
        *exception = std::exchange(state->exception, EXCEPINFO{});
    else
        ClearExcepInfo(&state->exception);
    // The target's argError is passed back whatever `answer` is.
    if (argError)
        *argError = state->argError;
    return state->answer;
}

// ---- the proxies ----

template <>
class CPostingProxy<IDispatch> final : public CPostingProxyBase<IDispatch> {
public:
    using CPostingProxyBase::CPostingProxyBase;
};

// Each member of the interface, the reserved ones included, is passed to Forward with its member
// pointer and its arguments in the same order.
template <>
class CPostingProxy<ISDKModule> final : public CPostingProxyBase<ISDKModule> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    using I = ISDKModule;
    HRESULT Initialize(BSTR id, LONG functionId, BSTR initialization, ISDKManager* manager) override
    {
        return Forward(&I::Initialize, id, functionId, initialization, manager);
    }
    HRESULT OnConnectionStatusChange(BSTR busName, LONG state) override
    {
        return Forward(&I::OnConnectionStatusChange, busName, state);
    }
    HRESULT Reserved9() override { return Forward(&I::Reserved9); }
    HRESULT QueryDestroyModule(BSTR id, LONG* answer) override { return Forward(&I::QueryDestroyModule, id, answer); }
    HRESULT QueryDisconnect(LONG* answer) override { return Forward(&I::QueryDisconnect, answer); }
    HRESULT Disconnect() override { return Forward(&I::Disconnect); }
    HRESULT LockGUI() override { return Forward(&I::LockGUI); }
    HRESULT UnlockGUI() override { return Forward(&I::UnlockGUI); }
    HRESULT OnLanguageIDChange(BSTR language) override { return Forward(&I::OnLanguageIDChange, language); }
    HRESULT Reserved16() override { return Forward(&I::Reserved16); }
    HRESULT Reserved17() override { return Forward(&I::Reserved17); }
    HRESULT GetPersistentData(VARIANT* data) override { return Forward(&I::GetPersistentData, data); }
    HRESULT SetPersistentData(VARIANT data) override { return Forward(&I::SetPersistentData, data); }
};

// As for ISDKModule, with the single member forwarded.
template <>
class CPostingProxy<ISDKPrintModule> final : public CPostingProxyBase<ISDKPrintModule> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    HRESULT SetPrintableModules(VARIANT modules) override
    {
        return Forward(&ISDKPrintModule::SetPrintableModules, modules);
    }
};

template <>
class CPostingProxy<ISDKRefresh> final : public CPostingProxyBase<ISDKRefresh> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    HRESULT Refresh() override { return Forward(&ISDKRefresh::Refresh); }
};

template <>
class CPostingProxy<ISDKAsyncStatus> final : public CPostingProxyBase<ISDKAsyncStatus> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    using I = ISDKAsyncStatus;
    HRESULT putArgument(VARIANT argument) override { return Forward(&I::putArgument, argument); }
    HRESULT getArgument(VARIANT* argument) override { return Forward(&I::getArgument, argument); }
    HRESULT putStatus(LONG status) override { return Forward(&I::putStatus, status); }
    HRESULT getStatus(LONG* status) override { return Forward(&I::getStatus, status); }
    HRESULT putText(BSTR text) override { return Forward(&I::putText, text); }
    HRESULT getText(BSTR* text) override { return Forward(&I::getText, text); }
    HRESULT putValue(VARIANT value) override { return Forward(&I::putValue, value); }
    HRESULT getValue(VARIANT* value) override { return Forward(&I::getValue, value); }
    HRESULT putResult(VARIANT result) override { return Forward(&I::putResult, result); }
    HRESULT getResult(VARIANT* result) override { return Forward(&I::getResult, result); }
};

template <>
class CPostingProxy<ISDKObserverCallback> final : public CPostingProxyBase<ISDKObserverCallback> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    HRESULT Update(LONG callbackId, VARIANT value) override
    {
        return Forward(&ISDKObserverCallback::Update, callbackId, value);
    }
};

template <>
class CPostingProxy<ISDKCommClient> final : public CPostingProxyBase<ISDKCommClient> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    using I = ISDKCommClient;
    HRESULT Reserved7() override { return Forward(&I::Reserved7); }
    HRESULT OnCommServerReleased() override { return Forward(&I::OnCommServerReleased); }
    HRESULT OnPreparedToRelease() override { return Forward(&I::OnPreparedToRelease); }
};

template <>
class CPostingProxy<ISDKProtocolData> final : public CPostingProxyBase<ISDKProtocolData> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    using I = ISDKProtocolData;
    HRESULT get_ProtocolType(LONG* type) override { return Forward(&I::get_ProtocolType, type); }
    HRESULT put_ProtocolType(LONG type) override { return Forward(&I::put_ProtocolType, type); }
    HRESULT get_Slot(LONG* slot) override { return Forward(&I::get_Slot, slot); }
    HRESULT put_Slot(LONG slot) override { return Forward(&I::put_Slot, slot); }
    HRESULT get_Index(LONG* index) override { return Forward(&I::get_Index, index); }
    HRESULT put_Index(LONG index) override { return Forward(&I::put_Index, index); }
    HRESULT get_WriteData(VARIANT* data) override { return Forward(&I::get_WriteData, data); }
    HRESULT put_WriteData(VARIANT data) override { return Forward(&I::put_WriteData, data); }
    HRESULT get_ResponseData(VARIANT* bytes) override { return Forward(&I::get_ResponseData, bytes); }
    HRESULT put_ResponseData(VARIANT bytes) override { return Forward(&I::put_ResponseData, bytes); }
    HRESULT get_ErrorData(VARIANT* bytes) override { return Forward(&I::get_ErrorData, bytes); }
    HRESULT put_ErrorData(VARIANT bytes) override { return Forward(&I::put_ErrorData, bytes); }
};

// Members with interface out-parameters, such as CreateCommunicationObject, are passed to Forward
// the same way as the plain ones.
template <>
class CPostingProxy<ISDKManager> final : public CPostingProxyBase<ISDKManager> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    using I = ISDKManager;
    HRESULT CreateCommunicationObject(ISDKCommServer** server) override
    {
        return Forward(&I::CreateCommunicationObject, server);
    }
    HRESULT GetObjectObserver(ISDKDDObjectID* objectId, ISDKObjectObserver** observer) override
    {
        return Forward(&I::GetObjectObserver, objectId, observer);
    }
    HRESULT RequestModule(BSTR id, ISDKAsyncStatus* status) override { return Forward(&I::RequestModule, id, status); }
    HRESULT DestroyModule(BSTR id, LONG* result) override { return Forward(&I::DestroyModule, id, result); }
    HRESULT get_DDInformation(ISDKDDInformation2** information) override
    {
        return Forward(&I::get_DDInformation, information);
    }
    HRESULT get_DDProcessing(ISDKDDProcessing** processing) override
    {
        return Forward(&I::get_DDProcessing, processing);
    }
    HRESULT GetObjectID(LONG offline, BSTR name, ISDKDDObjectID** objectId) override
    {
        return Forward(&I::GetObjectID, offline, name, objectId);
    }
    HRESULT FdtPrint(BSTR text, IUnknown* caller) override { return Forward(&I::FdtPrint, text, caller); }
    HRESULT Print(VARIANT document) override { return Forward(&I::Print, document); }
    HRESULT GetInstanceRelatedPath(BSTR* path) override { return Forward(&I::GetInstanceRelatedPath, path); }
    HRESULT GetProjectRelatedPath(BSTR* path) override { return Forward(&I::GetProjectRelatedPath, path); }
    HRESULT LockGUI() override { return Forward(&I::LockGUI); }
    HRESULT UnlockGUI() override { return Forward(&I::UnlockGUI); }
};

template <>
class CPostingProxy<ISDKManagerUI> final : public CPostingProxyBase<ISDKManagerUI> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    using I = ISDKManagerUI;
    HRESULT PrivateDialogEnabled(VARIANT_BOOL* enabled) override { return Forward(&I::PrivateDialogEnabled, enabled); }
    HRESULT ErrorMessage(BSTR caption, BSTR message) override { return Forward(&I::ErrorMessage, caption, message); }
    HRESULT MessageBox(BSTR caption, BSTR text, LONG type, LONG buttons, LONG defaultButton, LONG* result) override
    {
        return Forward(&I::MessageBox, caption, text, type, buttons, defaultButton, result);
    }
    HRESULT InputBox(BSTR caption, BSTR prompt, BSTR defaultText, LONG left, LONG top, BSTR helpFile, LONG helpContext,
                     LONG inputType, LONG maxLength, VARIANT options, BSTR* result) override
    {
        return Forward(&I::InputBox, caption, prompt, defaultText, left, top, helpFile, helpContext, inputType,
                       maxLength, options, result);
    }
    HRESULT ProgressBar(LONG unused, BSTR title, SHORT value, VARIANT_BOOL enabled) override
    {
        return Forward(&I::ProgressBar, unused, title, value, enabled);
    }
};

template <>
class CPostingProxy<ISDKCommServer> final : public CPostingProxyBase<ISDKCommServer> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    using I = ISDKCommServer;
    HRESULT Attach(ISDKCommClient* client) override { return Forward(&I::Attach, client); }
    HRESULT RequestExclusive(ISDKAsyncStatus* status) override { return Forward(&I::RequestExclusive, status); }
    HRESULT ReleaseExclusive() override { return Forward(&I::ReleaseExclusive); }
    HRESULT OnPreparedToReleaseCommServer() override { return Forward(&I::OnPreparedToReleaseCommServer); }
    HRESULT Detach() override { return Forward(&I::Detach); }
    HRESULT SynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData) override
    {
        return Forward(&I::SynchronousTransaction, status, protocolData);
    }
    HRESULT AsynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData) override
    {
        return Forward(&I::AsynchronousTransaction, status, protocolData);
    }
};

// The description facts of both faces of the description information.
template <typename I>
class CPostingInformationFacts : public CPostingProxyBase<I> {
public:
    using CPostingProxyBase<I>::CPostingProxyBase;
    // `this->` is needed because Forward belongs to a base that depends on I.
    HRESULT get_LanguageIdentifier(BSTR* language) override
    {
        return this->Forward(&I::get_LanguageIdentifier, language);
    }
    HRESULT get_ManufacturerID(LONG* id) override { return this->Forward(&I::get_ManufacturerID, id); }
    HRESULT get_DeviceID(LONG* id) override { return this->Forward(&I::get_DeviceID, id); }
    HRESULT get_DeviceVersion(LONG* version) override { return this->Forward(&I::get_DeviceVersion, version); }
    HRESULT get_DDLVersion(BSTR* version) override { return this->Forward(&I::get_DDLVersion, version); }
    HRESULT get_CompilationTime(BSTR* time) override { return this->Forward(&I::get_CompilationTime, time); }
    HRESULT get_DataPath(BSTR* path) override { return this->Forward(&I::get_DataPath, path); }
};

// The first face adds nothing to the shared facts.
template <>
class CPostingProxy<ISDKDDInformation> final : public CPostingInformationFacts<ISDKDDInformation> {
public:
    using CPostingInformationFacts::CPostingInformationFacts;
};

// The second face adds two members to the shared facts.
template <>
class CPostingProxy<ISDKDDInformation2> final : public CPostingInformationFacts<ISDKDDInformation2> {
public:
    using CPostingInformationFacts::CPostingInformationFacts;
    using I = ISDKDDInformation2;
    HRESULT get_DtmDescription(BSTR* description) override { return Forward(&I::get_DtmDescription, description); }
    HRESULT get_SystemTag(BSTR* tag) override { return Forward(&I::get_SystemTag, tag); }
};

template <>
class CPostingProxy<ISDKDDObjectID> final : public CPostingProxyBase<ISDKDDObjectID> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    using I = ISDKDDObjectID;
    HRESULT put_AccessType(LONG accessType) override { return Forward(&I::put_AccessType, accessType); }
    HRESULT get_AccessType(LONG* accessType) override { return Forward(&I::get_AccessType, accessType); }
    HRESULT put_ID(LONG id) override { return Forward(&I::put_ID, id); }
    HRESULT get_ID(LONG* id) override { return Forward(&I::get_ID, id); }
};

// ID and Status only shorten the long member signatures below.
template <>
class CPostingProxy<ISDKDDProcessing> final : public CPostingProxyBase<ISDKDDProcessing> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    using I = ISDKDDProcessing;
    using ID = ISDKDDObjectID;
    using Status = ISDKAsyncStatus;
    HRESULT Reserved7(LONG first, LONG second, LONG third) override
    {
        return Forward(&I::Reserved7, first, second, third);
    }
    HRESULT Reserved8(LONG first, LONG second, LONG third) override
    {
        return Forward(&I::Reserved8, first, second, third);
    }
    HRESULT StartEditDisplay(ID* container, Status* status) override
    {
        return Forward(&I::StartEditDisplay, container, status);
    }
    HRESULT EnterEditDisplayObject(ID* container, ID* item, Status* status) override
    {
        return Forward(&I::EnterEditDisplayObject, container, item, status);
    }
    HRESULT ExecuteEditDisplayObject(ID* container, ID* item, VARIANT value, Status* status) override
    {
        return Forward(&I::ExecuteEditDisplayObject, container, item, value, status);
    }
    HRESULT ExitEditDisplayObject(ID* container, ID* item, Status* status) override
    {
        return Forward(&I::ExitEditDisplayObject, container, item, status);
    }
    HRESULT ExitEditDisplay(ID* container, Status* status) override
    {
        return Forward(&I::ExitEditDisplay, container, status);
    }
    HRESULT StartMenu(ID* container, Status* status) override { return Forward(&I::StartMenu, container, status); }
    HRESULT EnterMenuObject(ID* container, ID* item, Status* status) override
    {
        return Forward(&I::EnterMenuObject, container, item, status);
    }
    HRESULT ExecuteMenuObject(ID* container, ID* item, VARIANT value, Status* status) override
    {
        return Forward(&I::ExecuteMenuObject, container, item, value, status);
    }
    HRESULT ExitMenuObject(ID* container, ID* item, Status* status) override
    {
        return Forward(&I::ExitMenuObject, container, item, status);
    }
    HRESULT ExitMenu(ID* container, Status* status) override { return Forward(&I::ExitMenu, container, status); }
    HRESULT StartWriteAsOne(ID* container, Status* status) override
    {
        return Forward(&I::StartWriteAsOne, container, status);
    }
    HRESULT EnterWriteAsOneObject(ID* container, ID* item, Status* status) override
    {
        return Forward(&I::EnterWriteAsOneObject, container, item, status);
    }
    HRESULT ExecuteWriteAsOneObject(ID* container, ID* item, VARIANT value, Status* status) override
    {
        return Forward(&I::ExecuteWriteAsOneObject, container, item, value, status);
    }
    HRESULT ExitWriteAsOneObject(ID* container, ID* item, Status* status) override
    {
        return Forward(&I::ExitWriteAsOneObject, container, item, status);
    }
    HRESULT ExitWriteAsOne(ID* container, Status* status) override
    {
        return Forward(&I::ExitWriteAsOne, container, status);
    }
    HRESULT StartRecord(ID* container, Status* status) override { return Forward(&I::StartRecord, container, status); }
    HRESULT EnterRecordObject(ID* container, ID* item, Status* status) override
    {
        return Forward(&I::EnterRecordObject, container, item, status);
    }
    HRESULT ExecuteRecordObject(ID* container, ID* item, VARIANT value, Status* status) override
    {
        return Forward(&I::ExecuteRecordObject, container, item, value, status);
    }
    HRESULT ExitRecordObject(ID* container, ID* item, Status* status) override
    {
        return Forward(&I::ExitRecordObject, container, item, status);
    }
    HRESULT ExitRecord(ID* container, Status* status) override { return Forward(&I::ExitRecord, container, status); }
};

// Forwards both members of the interface, the reserved one included.
template <>
class CPostingProxy<ISDKObjectObserver> final : public CPostingProxyBase<ISDKObjectObserver> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    HRESULT CreateObserver(LONG attributeKind, ISDKObserver** observer) override
    {
        return Forward(&ISDKObjectObserver::CreateObserver, attributeKind, observer);
    }
    HRESULT Reserved8() override { return Forward(&ISDKObjectObserver::Reserved8); }
};

// Forwards Attach, Enable, Disable and Detach.
template <>
class CPostingProxy<ISDKObserver> final : public CPostingProxyBase<ISDKObserver> {
public:
    using CPostingProxyBase::CPostingProxyBase;
    using I = ISDKObserver;
    HRESULT Attach(LONG callbackId, ISDKObserverCallback* sink, LONG* handle) override
    {
        return Forward(&I::Attach, callbackId, sink, handle);
    }
    HRESULT Enable(LONG handle) override { return Forward(&I::Enable, handle); }
    HRESULT Disable(LONG handle) override { return Forward(&I::Disable, handle); }
    HRESULT Detach(LONG handle) override { return Forward(&I::Detach, handle); }
};

// ---- the kinds ----

namespace {

using MakeProxy = plat::CComPtr<IUnknown> (*)(IUnknown* target, const SPostingLink& link);

template <typename I>
plat::CComPtr<IUnknown> Make(IUnknown* target, const SPostingLink& link)
{
    I* proxy = new CPostingProxy<I>(target, link);
    return plat::CComPtr<IUnknown>(static_cast<IUnknown*>(proxy));
}

// The pack expands to one entry per interface, keyed by that interface's kIid.
template <typename... I>
std::map<IID, MakeProxy> KindsOf()
{
    return {{I::kIid, &Make<I>}...};
}

// The proxy maker of each interface that crosses; any other object crosses
// as its IDispatch.
const std::map<IID, MakeProxy>& Kinds()
{
    // Built once on first use; function-local static initialization is thread-safe, and the table
    // holds 17 kinds.
    static const std::map<IID, MakeProxy> kinds =
        KindsOf<IDispatch, ISDKModule, ISDKPrintModule, ISDKRefresh, ISDKAsyncStatus, ISDKObserverCallback,
                ISDKCommClient, ISDKProtocolData, ISDKManager, ISDKManagerUI, ISDKCommServer, ISDKDDInformation,
                ISDKDDInformation2, ISDKDDObjectID, ISDKDDProcessing, ISDKObjectObserver, ISDKObserver>();
    return kinds;
}

// Null when `object` is not a posting proxy.
plat::CComPtr<IPostingProxy> AsProxy(IUnknown* object)
{
    plat::CComPtr<IPostingProxy> proxy;
    object->QueryInterface(IPostingProxy::kIid, proxy.OutVoid());
    return proxy;
}

// The interface pointer of `object` asked for `iid`, held as IUnknown.
plat::CComPtr<IUnknown> Ask(IUnknown* object, REFIID iid)
{
    plat::CComPtr<IUnknown> answer;
    object->QueryInterface(iid, answer.OutVoid());
    return answer;
}

} // namespace

// A null object gives null. An object that is already a proxy passes through unchanged, so a proxy
// is never wrapped twice and keeps its first link. For example, ISDKManager is in the table, so
// the object is asked for it and gets an ISDKManager proxy. IID_IUnknown is not in the table, so
// the object is asked for IDispatch; if it has no IDispatch the result is null.
plat::CComPtr<IUnknown> WrapForThread(IUnknown* object, REFIID iid, const SPostingLink& link)
{
    if (!object)
        return nullptr;
    if (AsProxy(object))
        return plat::CComPtr<IUnknown>(object);
    const auto& kinds = Kinds();
    const auto kind = kinds.find(iid);
    const IID proxied = kind != kinds.end() ? iid : IID_IDispatch;
    const plat::CComPtr<IUnknown> target = Ask(object, proxied);
    if (!target)
        return nullptr;
    // at() cannot miss here: `proxied` is either a key just found or IID_IDispatch, which is in
    // the table.
    return kinds.at(proxied)(target.Get(), link);
}

// A null pointer gives null.
plat::CComPtr<IUnknown> ReceiveOnThread(IUnknown* crossed, REFIID iid)
{
    if (!crossed)
        return nullptr;
    const plat::CComPtr<IPostingProxy> proxy = AsProxy(crossed);
    // A proxy whose home is the current thread is skipped, and its target is asked directly, so
    // there is no posting to the thread itself. Any other pointer, including a proxy from another
    // home, is simply asked for `iid`.
    if (proxy && proxy->Link().home && proxy->Link().home->IsOwnerThread())
        return Ask(proxy->Target(), iid);
    return Ask(crossed, iid);
}

namespace {

// Each element of an array of VARIANTs, dispatches or unknowns, changed
// in place as a VARIANT.
template <typename Change>
void ChangeArrayElements(SAFEARRAY* array, VARTYPE type, const Change& change)
{
    // A missing array or array without data is left alone.
    if (!array || !array->pvData)
        return;
    // The element count is the product of the bounds, so a 2 × 3 array gives 6, and a zero bound
    // gives none.
    std::size_t count = 1;
    for (USHORT dimension = 0; dimension < array->cDims; ++dimension)
        count *= array->rgsabound[dimension].cElements;
    // VARIANT elements are changed directly in place.
    if (type == VT_VARIANT) {
        auto* values = static_cast<VARIANT*>(array->pvData);
        for (std::size_t index = 0; index < count; ++index)
            change(values[index]);
        return;
    }
    // The array's reference moves into the VARIANT and back.
    auto* objects = static_cast<IUnknown**>(array->pvData);
    for (std::size_t index = 0; index < count; ++index) {
        VARIANT item;
        VariantInit(&item);
        item.vt = type;
        // `item` borrows the array's pointer without an AddRef. `change` may release it and put
        // another in its place, and the new pointer is written back; `item` is not cleared,
        // because that would release the array's reference.
        item.punkVal = objects[index];
        change(item);
        objects[index] = item.punkVal;
    }
}

// Only these two types carry a bare interface pointer in punkVal.
bool IsInterface(VARTYPE type)
{
    return type == VT_DISPATCH || type == VT_UNKNOWN;
}

// True for arrays of VARIANTs, dispatches or unknowns, for example VT_ARRAY|VT_VARIANT; false for
// VT_ARRAY|VT_I4 and for anything that is not an array.
bool HoldsInterfaces(VARTYPE type)
{
    const VARTYPE element = type & ~VT_ARRAY;
    return (type & VT_ARRAY) && (element == VT_VARIANT || IsInterface(element));
}

// VT_UNKNOWN maps to IID_IUnknown, which is not a proxy kind, so such a pointer crosses as an
// IDispatch proxy.
const IID& InterfaceOf(VARTYPE type)
{
    return type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
}

// The VARIANT's pointer is replaced by its proxy and the original reference is released; a pointer
// that cannot be wrapped becomes null while the type stays as it was. Arrays of VARIANTs recurse,
// so nested arrays are handled too.
void WrapInPlace(VARIANT& value, const SPostingLink& link)
{
    if (IsInterface(value.vt)) {
        const plat::CComPtr<IUnknown> crossed = WrapForThread(value.punkVal, InterfaceOf(value.vt), link);
        // The proxy is asked for the VARIANT's own interface so that punkVal matches vt.
        IUnknown* wrapped = crossed ? Ask(crossed.Get(), InterfaceOf(value.vt)).Detach() : nullptr;
        if (value.punkVal)
            value.punkVal->Release();
        value.punkVal = wrapped;
        return;
    }
    if (HoldsInterfaces(value.vt))
        ChangeArrayElements(value.parray, value.vt & ~VT_ARRAY, [&](VARIANT& item) { WrapInPlace(item, link); });
}

} // namespace

// VariantCopyInd takes its own references and copies arrays, so WrapInPlace changes only the copy
// and never the caller's VARIANT.
plat::CVariant WrapVariantForThread(const VARIANT& value, const SPostingLink& link)
{
    plat::CVariant copy;
    VariantCopyInd(&copy, &value);
    WrapInPlace(copy, link);
    return copy;
}

// Reverses WrapInPlace in place: every interface pointer, including those inside arrays, is
// received on this thread, and the reference it replaces is released.
void ReceiveVariantOnThread(VARIANT& value)
{
    if (IsInterface(value.vt)) {
        IUnknown* received = ReceiveOnThread(value.punkVal, InterfaceOf(value.vt)).Detach();
        if (value.punkVal)
            value.punkVal->Release();
        value.punkVal = received;
        return;
    }
    if (HoldsInterfaces(value.vt))
        ChangeArrayElements(value.parray, value.vt & ~VT_ARRAY, [](VARIANT& item) { ReceiveVariantOnThread(item); });
}

} // namespace joinery
