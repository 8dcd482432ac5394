/*
 * Waits on a condition one slice of real time at a time; on a virtual clock each slice that ends
 * unwoken is also slept on that clock, so the deadline draws nearer.
 */
#include "platform/loop/ClockWait.h"

#include "platform/base/Clock.h"

#include <chrono>

namespace plat {

bool ClockIsVirtual()
{
    return dynamic_cast<CVirtualClock*>(&CClock::Current()) != nullptr;
}

bool WaitWithClock(std::condition_variable& signal, std::unique_lock<std::mutex>& lock,
                   const std::function<bool()>& ready, std::uint32_t timeoutMs)
{
    const std::uint64_t deadline = CClock::NowMs() + timeoutMs;
    while (!ready()) {
        // An infinite time-out never consults the deadline.
        if (timeoutMs != kInfinite && CClock::NowMs() >= deadline)
            return false;
        const bool woken = signal.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs), ready);
        if (!woken && ClockIsVirtual()) {
            lock.unlock();
            CClock::Sleep(kWaitSliceMs);
            lock.lock();
        }
    }
    return true;
}

} // namespace plat
