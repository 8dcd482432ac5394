/*
 * Keeps the process clock behind an atomic pointer that starts at a static system clock. Install
 * swaps it in one step and reports the system clock as null, so a CScopedClock restoring a null
 * previous clock puts the system clock back.
 */
#include "platform/base/Clock.h"

#include <chrono>
#include <thread>

namespace plat {

namespace {
CSystemClock g_systemClock;
std::atomic<IClock*> g_currentClock{&g_systemClock};
} // namespace

std::uint64_t CSystemClock::NowMs() const
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CSystemClock::SleepMs(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

IClock& CClock::Current()
{
    return *g_currentClock.load();
}

IClock* CClock::Install(IClock* clock)
{
    IClock* previous = g_currentClock.exchange(clock ? clock : &g_systemClock);
    return previous == &g_systemClock ? nullptr : previous;
}

} // namespace plat
