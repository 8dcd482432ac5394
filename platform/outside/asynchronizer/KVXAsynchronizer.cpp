/*
 * Implements an object that hands data signals and periodic ticks to one connected event sink
 * through the event loop that was current when the object was built. Signal copies its argument
 * and posts it to that loop, while StartTimer and StopTimer set and kill a loop timer and refuse
 * calls from any thread but the loop's owner. Queued work and timer callbacks reach the sink only
 * through a weak pointer to the shared CDelivery, so once the object is gone they find nothing and
 * drop the event. Advise and Unadvise swap the single sink under CDelivery's mutex.
 */
#include "platform/outside/asynchronizer/KVXAsynchronizer.h"

#include <mutex>

namespace plat {

// State shared between the object and its queued work; posted lambdas and timer callbacks hold it
// only weakly.
struct CKVXAsynchronizer::CDelivery {
    // Captured at construction, so every signal and tick runs on the creating thread's loop,
    // whatever thread later calls Signal.
    std::shared_ptr<CEventLoop> loop = CEventLoop::CurrentShared();
    // Guards only `sink`: Advise, Unadvise and delivery may run on different threads.
    std::mutex mutex;
    CComPtr<IKVXAsynchronizerEvents> sink;

    // The sink of the moment, kept for the call: a handler may disconnect it.
    CComPtr<IKVXAsynchronizerEvents> Sink()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sink;
    }
};

const CDispatchTable& CKVXAsynchronizer::DispatchTable()
{
    static const CDispatchTable table(
        IKVXAsynchronizer::kIid, u"IKVXAsynchronizer",
        {{.name = u"Signal", .dispid = 1, .params = {{.name = u"Data"}},
          .invoke = Thunk<CKVXAsynchronizer>(
              [](CKVXAsynchronizer& self, CDispArgs& args, VARIANT*) { return self.Signal(args[0]); })},
         {.name = u"StartTimer", .dispid = 2, .params = {{.name = u"Interval", .vt = VT_I4}},
          .invoke = Thunk<CKVXAsynchronizer>(
              [](CKVXAsynchronizer& self, CDispArgs& args, VARIANT*) { return self.StartTimer(args[0].lVal); })},
         {.name = u"StopTimer", .dispid = 3,
          .invoke = Thunk<CKVXAsynchronizer>(
              [](CKVXAsynchronizer& self, CDispArgs&, VARIANT*) { return self.StopTimer(); })}});
    return table;
}

// Building CDelivery here is what binds the object to the constructing thread's loop.
CKVXAsynchronizer::CKVXAsynchronizer() : m_delivery(std::make_shared<CDelivery>()) {}

HRESULT CKVXAsynchronizer::Signal(VARIANT data)
{
    CVariant value;
    // VariantCopyInd also dereferences a by-reference argument, so the posted copy does not point
    // into caller memory that may be gone when the loop runs it.
    const HRESULT copied = VariantCopyInd(&value, &data);
    if (FAILED(copied))
        return copied;
    // Weak so that a queued signal neither keeps the delivery alive nor reaches a sink after the
    // object is released.
    std::weak_ptr<CDelivery> weak = m_delivery;
    // The value lives in the posted work itself: one allocation a signal.
    const bool posted = m_delivery->loop->Post([weak, value = std::move(value)]() mutable {
        if (const auto delivery = weak.lock())
            if (const CComPtr<IKVXAsynchronizerEvents> sink = delivery->Sink())
                sink->SignalEvent(&value);
    });
    // A loop that refuses the work gives E_UNEXPECTED, and no event is delivered.
    return posted ? S_OK : E_UNEXPECTED;
}

HRESULT CKVXAsynchronizer::StartTimer(LONG intervalMs)
{
    // Zero and negative intervals are rejected, so the cast to an unsigned 32-bit value below
    // cannot wrap.
    if (intervalMs <= 0)
        return E_INVALIDARG;
    if (!m_delivery->loop->IsOwnerThread())
        return RPC_E_WRONG_THREAD;
    // Only one timer exists at a time, and a restart counts from now: started again at 2500 with
    // 1000, the next tick comes at 3500.
    StopTimer();
    std::weak_ptr<CDelivery> weak = m_delivery;
    m_timer = m_delivery->loop->SetTimer(static_cast<std::uint32_t>(intervalMs), [weak] {
        if (const auto delivery = weak.lock())
            if (const CComPtr<IKVXAsynchronizerEvents> sink = delivery->Sink())
                sink->TimerEvent();
    });
    return S_OK;
}

HRESULT CKVXAsynchronizer::StopTimer()
{
    if (!m_delivery->loop->IsOwnerThread())
        return RPC_E_WRONG_THREAD;
    // std::exchange zeroes m_timer before the kill, so a second StopTimer does nothing.
    if (m_timer)
        m_delivery->loop->KillTimer(std::exchange(m_timer, 0));
    return S_OK;
}

HRESULT CKVXAsynchronizer::Advise(IKVXAsynchronizerEvents* sink)
{
    if (!sink)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_delivery->mutex);
    m_delivery->sink = sink;
    return S_OK;
}

HRESULT CKVXAsynchronizer::Unadvise()
{
    CComPtr<IKVXAsynchronizerEvents> dropped;
    {
        std::lock_guard<std::mutex> lock(m_delivery->mutex);
        // The sink is moved out under the lock and released when `dropped` leaves scope, so its
        // Release runs after the mutex is unlocked.
        dropped = std::move(m_delivery->sink);
    }
    return S_OK;
}

void CKVXAsynchronizer::FinalRelease()
{
    // Clearing the sink first means any delivery still running before destruction finds no sink.
    Unadvise();
    if (!m_timer)
        return;
    // The timer belongs to the owning thread's loop; a last reference
    // dropped elsewhere leaves the killing to that thread.
    const std::shared_ptr<CEventLoop> loop = m_delivery->loop;
    // Copied so the posted kill does not touch the object, which is destroyed before that work
    // runs.
    const CEventLoop::TimerId timer = m_timer;
    if (loop->IsOwnerThread())
        loop->KillTimer(timer);
    else
        loop->Post([loop, timer] { loop->KillTimer(timer); });
}

} // namespace plat
