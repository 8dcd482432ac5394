#pragma once
// The stand-in's timer and signal object. Signals and ticks reach the
// connected sink through the creating thread's loop: a signal is posted work
// of its own, so it runs in whichever pass of that loop comes next, nested
// waits included, and a tick is a timer of the loop.
#include "platform/loop/EventLoop.h"
#include "platform/outside/asynchronizer/Asynchronizer.h"

#include <memory>

namespace plat {

class CKVXAsynchronizer final
    : public CDispatchObject<CKVXAsynchronizer, CAtomicRefCount, IKVXAsynchronizer, IKVXAsynchronizerEventSource> {
public:
    static const CDispatchTable& DispatchTable();

    CKVXAsynchronizer();

    HRESULT Signal(VARIANT data) override;
    HRESULT StartTimer(LONG intervalMs) override;
    HRESULT StopTimer() override;

    HRESULT Advise(IKVXAsynchronizerEvents* sink) override;
    HRESULT Unadvise() override;

private:
    // What queued events reach: gone with the object, so that its events end with it.
    struct CDelivery;

    void FinalRelease() override;

    std::shared_ptr<CDelivery> m_delivery;
    CEventLoop::TimerId m_timer = 0;
};

} // namespace plat
