#pragma once
// Posting proxies: an object of one thread as another thread calls it.
//
// An object belongs to the thread whose loop made it (its home) and is only
// ever called there. Another thread holds a proxy instead: every member of
// the proxy is posted to the home loop (plat::CEventLoop::Call) and waited
// for, while the calling thread keeps serving its own loop, so the object
// may call back into the caller's objects meanwhile. What crosses is copied
// or wrapped: texts, VARIANTs and arrays are copied, every interface
// (inside a VARIANT or an array too) travels as a proxy homed at the thread
// it came from, and a proxy that comes back to its own home is unwrapped
// into its object. Outputs are copied back to the caller only when the call
// ran to its end, so a call that outlived its wait writes nothing into the
// caller's memory.
//
// Every wait is bounded by its channel's time-out (RPC_E_TIMEOUT); a home
// loop that has ended, a cut channel or a disconnected object answer
// RPC_E_DISCONNECTED. A proxy releases its object on the object's home.
//
// CPostingProxy<I> exists for every interface of the SDK type library that
// crosses between an SDK module and its manager; any other object crosses
// as a proxy of its IDispatch (late-bound calls only; a by-reference
// argument gets back what the member left in it).
#include "platform/com/Bstr.h"
#include "platform/com/ComErrors.h"
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"
#include "platform/loop/EventLoop.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace joinery {

// What all the proxies across one boundary share: the bound of every wait
// and the cut that disconnects them all.
struct SPostingChannel {
    static constexpr std::uint32_t kDefaultTimeoutMs = 60000;

    explicit SPostingChannel(std::uint32_t timeout = kDefaultTimeoutMs) : timeoutMs(timeout) { }

    const std::uint32_t timeoutMs;
    std::atomic<bool> cut{false};
};

// Where a proxy's object lives and what cuts it off.
struct SPostingLink {
    std::shared_ptr<plat::CEventLoop> home;
    std::shared_ptr<SPostingChannel> channel;
    // The object's own cut (a disconnected object), shared by every proxy
    // of the object; null for objects that are never disconnected alone.
    std::shared_ptr<std::atomic<bool>> objectCut;

    bool IsCut() const { return (channel && channel->cut) || (objectCut && *objectCut); }
};

// Answered by every proxy (QueryInterface of kIid, on any thread).
struct IPostingProxy : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("7C1E4B52-3A96-4D0B-9E61-2F8A5D0C4B17");
    using Base = IUnknown;

    virtual const SPostingLink& Link() const = 0;
    // The object itself, as the interface the proxy was made for; only its
    // home thread may call it.
    virtual IUnknown* Target() const = 0;

protected:
    ~IPostingProxy() = default;
};

// `object` (of the calling thread, or a proxy) made ready to cross to
// another thread: a proxy of the interface `iid` homed at `link.home`, or
// the proxy itself. Null for a null object, or when neither a proxy of
// `iid` nor IDispatch exists for it.
plat::CComPtr<IUnknown> WrapForThread(IUnknown* object, REFIID iid, const SPostingLink& link);
// What crossed, as the receiving thread uses it: a proxy homed at the
// calling thread becomes its object again. Asked for `iid`.
plat::CComPtr<IUnknown> ReceiveOnThread(IUnknown* crossed, REFIID iid);

// A VARIANT's copy made ready to cross (interfaces wrapped, arrays copied),
// and received on the other side.
plat::CVariant WrapVariantForThread(const VARIANT& value, const SPostingLink& link);
void ReceiveVariantOnThread(VARIANT& value);

namespace detail {

// The two ends of one posted call.
struct SCallSides {
    // The caller's end: where the arguments come from.
    SPostingLink caller;
    // The target's end: where the outputs come from.
    SPostingLink target;
};

// One argument of a posted call: taken on the caller's thread (construct),
// handed to the target (Pass) and finished there (After: what the target's
// thread received is let go there), then written back on the caller's
// thread (Back). The state of a call is held by the caller, and by the
// target's thread only while the call runs, so that the caller, not the
// target's thread, lets go of what it sent.
template <typename P>
struct SCrossing;

// Numbers and flags, copied.
template <typename P>
concept Plain = std::is_arithmetic_v<P> || std::is_enum_v<P>;

template <typename P>
requires Plain<P>
struct SCrossing<P> {
    P value;
    SCrossing(P argument, const SCallSides&) : value(argument) { }
    P Pass() { return value; }
    void After(const SCallSides&) { }
    void Back() { }
};

// A number both in and out.
template <typename T>
requires Plain<T>
struct SCrossing<T*> {
    T* caller;
    T value{};
    SCrossing(T* argument, const SCallSides&) : caller(argument), value(argument ? *argument : T{}) { }
    T* Pass() { return caller ? &value : nullptr; }
    void After(const SCallSides&) { }
    void Back()
    {
        if (caller)
            *caller = value;
    }
};

template <>
struct SCrossing<BSTR> {
    plat::CBstr text;
    SCrossing(BSTR argument, const SCallSides&) : text(argument ? plat::CBstr(plat::BstrView(argument)) : plat::CBstr())
    {
    }
    BSTR Pass() { return text.Get(); }
    void After(const SCallSides&) { }
    void Back() { }
};

// A text out: the caller's slot changes only when the target wrote one.
template <>
struct SCrossing<BSTR*> {
    BSTR* caller;
    plat::CBstr text;
    SCrossing(BSTR* argument, const SCallSides&) : caller(argument) { }
    BSTR* Pass() { return caller ? text.Out() : nullptr; }
    void After(const SCallSides&) { }
    void Back()
    {
        if (caller && !text.IsNull())
            *caller = text.Detach();
    }
};

template <>
struct SCrossing<VARIANT> {
    plat::CVariant value;
    SCrossing(const VARIANT& argument, const SCallSides& sides)
        : value(WrapVariantForThread(argument, sides.caller)) { }
    VARIANT Pass()
    {
        ReceiveVariantOnThread(value);
        return value;
    }
    void After(const SCallSides&) { value.Clear(); }
    void Back() { }
};

// A VARIANT out: the caller's slot changes only when the target wrote one.
template <>
struct SCrossing<VARIANT*> {
    VARIANT* caller;
    plat::CVariant value;
    SCrossing(VARIANT* argument, const SCallSides&) : caller(argument) { }
    VARIANT* Pass() { return caller ? &value : nullptr; }
    void After(const SCallSides& sides) { value = WrapVariantForThread(value, sides.target); }
    void Back()
    {
        if (!caller || value.vt == VT_EMPTY)
            return;
        ReceiveVariantOnThread(value);
        VariantClear(caller);
        value.Detach(caller);
    }
};

template <typename I>
requires std::derived_from<I, IUnknown>
struct SCrossing<I*> {
    plat::CComPtr<IUnknown> crossed;
    plat::CComPtr<IUnknown> received;
    SCrossing(I* argument, const SCallSides& sides) : crossed(WrapForThread(argument, I::kIid, sides.caller)) { }
    I* Pass()
    {
        received = ReceiveOnThread(crossed.Get(), I::kIid);
        return static_cast<I*>(received.Get());
    }
    void After(const SCallSides&) { received = nullptr; }
    void Back() { }
};

// An interface out: the caller's slot always gets the answer (null too).
template <typename I>
requires std::derived_from<I, IUnknown>
struct SCrossing<I**> {
    I** caller;
    plat::CComPtr<I> object;
    plat::CComPtr<IUnknown> crossed;
    SCrossing(I** argument, const SCallSides&) : caller(argument) { }
    I** Pass() { return caller ? object.Out() : nullptr; }
    void After(const SCallSides& sides)
    {
        crossed = WrapForThread(object.Get(), I::kIid, sides.target);
        object = nullptr;
    }
    void Back()
    {
        if (caller)
            *caller = static_cast<I*>(ReceiveOnThread(crossed.Get(), I::kIid).Detach());
    }
};

} // namespace detail

// One call of a proxy's member, posted to the object's home and waited for.
class CPostingCall {
public:
    CPostingCall(const SPostingLink& link, IUnknown* target) : m_link(link), m_target(target) { }

    template <typename C, typename... P, typename... A>
    HRESULT Run(HRESULT (C::*member)(P...), A... arguments)
    {
        if (m_link.IsCut())
            return RPC_E_DISCONNECTED;
        struct SState {
            std::tuple<detail::SCrossing<P>...> crossings;
            detail::SCallSides sides;
            HRESULT result = E_UNEXPECTED;
        };
        detail::SCallSides sides{CallerLink(), SPostingLink{m_link.home, m_link.channel, nullptr}};
        auto state = std::make_shared<SState>(
            SState{std::tuple<detail::SCrossing<P>...>(detail::SCrossing<P>(arguments, sides)...), sides});
        C* target = static_cast<C*>(m_target);
        const SPostingLink link = m_link;
        const HRESULT posted = Post([weak = std::weak_ptr<SState>(state), target, member, link] {
            const std::shared_ptr<SState> state = weak.lock();
            if (!state)
                return;
            if (link.IsCut()) {
                state->result = RPC_E_DISCONNECTED;
                return;
            }
            std::apply(
                [&](auto&... crossing) {
                    try {
                        state->result = (target->*member)(crossing.Pass()...);
                    } catch (...) {
                        (crossing.After(state->sides), ...);
                        throw;
                    }
                    (crossing.After(state->sides), ...);
                },
                state->crossings);
        });
        if (FAILED(posted))
            return posted;
        std::apply([](auto&... crossing) { (crossing.Back(), ...); }, state->crossings);
        return state->result;
    }

    // The work on the object's home thread, waited for within the channel's
    // time-out: S_OK when it ran, else RPC_E_TIMEOUT or RPC_E_DISCONNECTED.
    HRESULT Post(const plat::CEventLoop::Work& work) const;
    // The calling thread's end of a call.
    SPostingLink CallerLink() const;

private:
    const SPostingLink& m_link;
    IUnknown* m_target;
};

// The IUnknown and IDispatch of every proxy: the proxy's own interfaces
// answered at once, others asked of the object; late-bound calls posted.
template <typename I>
class CPostingProxyBase : public plat::CComObject<plat::CAtomicRefCount, I, IPostingProxy> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return Object::AddRef(); }
    ULONG Release() override { return Object::Release(); }

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

    const SPostingLink& Link() const override { return m_link; }
    IUnknown* Target() const override { return m_target; }

    // `target` is the object as I, on the thread of `link.home`.
    CPostingProxyBase(IUnknown* target, SPostingLink link);

protected:
    using Object = plat::CComObject<plat::CAtomicRefCount, I, IPostingProxy>;

    ~CPostingProxyBase() override;

    template <typename C, typename... P, typename... A>
    HRESULT Forward(HRESULT (C::*member)(P...), A... arguments)
    {
        return CPostingCall(m_link, m_target).Run(member, arguments...);
    }

private:
    IUnknown* const m_target;
    const SPostingLink m_link;
};

// The proxy of one interface; specialised (PostingProxy.cpp) for every
// interface that crosses. CPostingProxy<IDispatch> serves any other object.
template <typename I>
class CPostingProxy;

} // namespace joinery
