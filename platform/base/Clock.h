#pragma once
// The one millisecond clock of the process. Production code reads real
// monotonic time; tests install a virtual clock and move it by hand, so that
// expiry, delays and timers are exact and instant.
#include <atomic>
#include <cstdint>

namespace plat {

class IClock {
public:
    virtual ~IClock() = default;
    virtual std::uint64_t NowMs() const = 0;
    virtual void SleepMs(std::uint32_t ms) = 0;
};

class CSystemClock final : public IClock {
public:
    std::uint64_t NowMs() const override;
    void SleepMs(std::uint32_t ms) override;
};

// Time moves only when a test moves it; sleeping moves it by the slept time.
class CVirtualClock : public IClock {
public:
    explicit CVirtualClock(std::uint64_t startMs = 0) : m_now(startMs) {}
    std::uint64_t NowMs() const override { return m_now.load(); }
    void SleepMs(std::uint32_t ms) override { Advance(ms); }
    virtual void Advance(std::uint64_t ms) { m_now += ms; }
    void Set(std::uint64_t ms) { m_now = ms; }

private:
    std::atomic<std::uint64_t> m_now;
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
