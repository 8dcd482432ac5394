#include "platform/base/Clock.h"

#include <chrono>
#include <ctime>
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

std::int64_t CSystemClock::WallTimeMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int32_t CSystemClock::UtcOffsetSeconds(std::int64_t wallTimeMs) const
{
    const std::time_t seconds = static_cast<std::time_t>(wallTimeMs / 1000);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff);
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
