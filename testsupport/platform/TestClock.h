#pragma once
// CTestClock: a virtual clock installed as the process clock for its
// lifetime; the clock installed before comes back afterwards. The loop's
// tests use it with plat::CLoopVirtualClock.
#include "platform/base/Clock.h"

#include <cstdint>

template <class Clock = plat::CVirtualClock>
class CTestClock : public Clock {
public:
    explicit CTestClock(std::uint64_t startMs = 0) : Clock(startMs) {}

private:
    plat::CScopedClock m_scope {*this};
};
