#pragma once
// The one millisecond clock of the process. Production code reads real
// monotonic time; tests install a virtual clock and move it by hand, so that
// expiry, delays and timers are exact and instant. The same clock answers the
// date and time of day (WallClock.h), so that dated texts are fixed in tests.
#include <atomic>
#include <cstdint>

namespace plat {

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::uint64_t NowMs() const = 0;
    virtual void SleepMs(std::uint32_t ms) = 0;
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t WallTimeMs() const = 0;
    // Seconds that the machine's local time is ahead of UTC at `wallTimeMs`.
    virtual std::int32_t UtcOffsetSeconds(std::int64_t wallTimeMs) const = 0;
};

class CSystemClock final : public IClock {
public:
    std::uint64_t NowMs() const override;
    void SleepMs(std::uint32_t ms) override;
    std::int64_t WallTimeMs() const override;
    std::int32_t UtcOffsetSeconds(std::int64_t wallTimeMs) const override;
};

// Time moves only when a test moves it; sleeping moves it by the slept time.
// The date and time of day move with it: they start at kDefaultWallTimeMs
// (2000-01-01 00:00:00 UTC) and a local time equal to UTC unless set.
class CVirtualClock : public IClock {
public:
    static constexpr std::int64_t kDefaultWallTimeMs = 946684800000;

    explicit CVirtualClock(std::uint64_t startMs = 0)
        : m_now(startMs), m_wallAtZero(kDefaultWallTimeMs - static_cast<std::int64_t>(startMs)) {}
    std::uint64_t NowMs() const override { return m_now.load(); }
    void SleepMs(std::uint32_t ms) override { Advance(ms); }
    virtual void Advance(std::uint64_t ms) { m_now += ms; }
    void Set(std::uint64_t ms) { m_now = ms; }

    std::int64_t WallTimeMs() const override { return m_wallAtZero.load() + static_cast<std::int64_t>(m_now.load()); }
    std::int32_t UtcOffsetSeconds(std::int64_t) const override { return m_utcOffset.load(); }
    // The date and time of day now; later moves of the clock move it on.
    void SetWallTime(std::int64_t wallTimeMs) { m_wallAtZero = wallTimeMs - static_cast<std::int64_t>(m_now.load()); }
    void SetUtcOffset(std::int32_t seconds) { m_utcOffset = seconds; }

private:
    std::atomic<std::uint64_t> m_now;
    std::atomic<std::int64_t> m_wallAtZero;
    std::atomic<std::int32_t> m_utcOffset{0};
};

class CClock {
public:
    static IClock& Current();
    // Installs a clock (nullptr restores the system clock); returns the previous one.
    static IClock* Install(IClock* clock);
    // The Windows-style tick count: milliseconds modulo 2^32.
    static std::uint32_t TickCount() { return static_cast<std::uint32_t>(Current().NowMs()); }
    static std::uint64_t NowMs() { return Current().NowMs(); }
    static void Sleep(std::uint32_t ms) { Current().SleepMs(ms); }
};

// Installs a clock for the lifetime of the scope.
class CScopedClock {
public:
    explicit CScopedClock(IClock& clock) : m_previous(CClock::Install(&clock)) {}
    ~CScopedClock() { CClock::Install(m_previous); }
    CScopedClock(const CScopedClock&) = delete;
    CScopedClock& operator=(const CScopedClock&) = delete;

private:
    IClock* m_previous;
};

} // namespace plat
