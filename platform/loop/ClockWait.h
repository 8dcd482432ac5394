#pragma once
// Waiting with a time-out that the process clock measures. With the system
// clock the time is real. With a virtual clock nothing moves time while a
// thread merely waits, so every slice of real waiting that ends without the
// condition counts as a sleep of that slice on the clock: a wait loop with a
// time-out then ends after the same number of idle slices whatever the
// machine's speed, and a condition that comes true ends it at once.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace plat {

// The slice a waiting loop sleeps between two looks at its condition.
constexpr std::uint32_t kWaitSliceMs = 10;
// A time-out that never runs out.
constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

// True while a virtual clock is installed.
bool ClockIsVirtual();

// Waits on `signal` (with `lock` held) until `ready` answers true or
// `timeoutMs` have passed on the process clock; answers `ready()`.
bool WaitWithClock(std::condition_variable& signal, std::unique_lock<std::mutex>& lock,
                   const std::function<bool()>& ready, std::uint32_t timeoutMs);

} // namespace plat
