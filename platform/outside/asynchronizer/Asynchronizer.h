#pragma once
// The interfaces of KVXAsynchronizer, the outside component that paces the
// host on its own thread: the timer and signal object and the message-loop
// object. Owners create both by class id; the runnable stand-in of our own
// is the server module KVXAsynchronizer (this folder).
//
// The timer and signal object raises its events on the thread that created
// it, while that thread pumps its loop (plat::CEventLoop), in nested passes
// too, and never inside the call that caused them: every Signal gives one
// SignalEvent with the same data, in the order of the Signal calls.
#include "platform/com/DispatchTable.h"

// Timer and signal object; members in slot order.
struct IKVXAsynchronizer : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("565C398F-5BB3-457F-A6C7-AD6E0DBECAC3");
    using Base = IDispatch;

    // Queues one SignalEvent(data) for the owner and returns at once. Any thread.
    virtual HRESULT Signal(VARIANT data) = 0;
    // TimerEvent every `intervalMs` until StopTimer; restarts a running
    // timer. Owning thread only (RPC_E_WRONG_THREAD otherwise).
    virtual HRESULT StartTimer(LONG intervalMs) = 0;
    virtual HRESULT StopTimer() = 0;

protected:
    ~IKVXAsynchronizer() = default;
};

// The owner's side of the events.
struct IKVXAsynchronizerEvents : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("A84F6FE2-10C5-4F83-AC13-8CB09AA149D0");
    using Base = IUnknown;

    virtual HRESULT SignalEvent(VARIANT* data) = 0;
    virtual HRESULT TimerEvent() = 0;

protected:
    ~IKVXAsynchronizerEvents() = default;
};

// Connects the owner's events to a timer and signal object. The object holds
// the one connected sink until Unadvise or its own end; events queued before
// Unadvise are dropped.
struct IKVXAsynchronizerEventSource : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("A28EF555-61BB-42C0-A1F5-D63FB85B7DE9");
    using Base = IUnknown;

    // Replaces a sink connected before.
    virtual HRESULT Advise(IKVXAsynchronizerEvents* sink) = 0;
    virtual HRESULT Unadvise() = 0;

protected:
    ~IKVXAsynchronizerEventSource() = default;
};

// Message-loop object; members in slot order.
struct IMessageLoopMT : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("2C352645-5F16-4EA7-B0A9-B3186EA72832");
    using Base = IDispatch;

    // One pass of the calling thread's loop; `result` is left empty.
    virtual HRESULT DispatchMessages(VARIANT* result) = 0;
    // The passes of the calling thread's loop running now: not 0 while a
    // wait somewhere on the thread is pumping.
    virtual HRESULT get_DispatchDepth(LONG* depth) = 0;
    // True when the object can pump the calling thread's messages. The stand-in
    // pumps all of them, whatever window and filter are named.
    virtual HRESULT Initialize(LONG filterMethod, LONG_PTR watchedWindow, VARIANT_BOOL* canPump) = 0;

protected:
    ~IMessageLoopMT() = default;
};

constexpr CLSID CLSID_KVXAsynchronizer = plat::MakeGuid("{52C762B9-3DE2-4DC4-BC86-1E3AFB9D88F9}");
constexpr CLSID CLSID_MessageLoopMT = plat::MakeGuid("{52E506BE-BB61-43EC-BDE3-6D691E8D08D8}");
inline constexpr char16_t kKVXAsynchronizerProgId[] = u"KVXAsynchronizer.KVXAsynchronizer";
inline constexpr char16_t kMessageLoopMTProgId[] = u"KVXAsynchronizer.MessageLoopMT";

constexpr HRESULT RPC_E_WRONG_THREAD = MakeHResult(0x8001010Eu);
