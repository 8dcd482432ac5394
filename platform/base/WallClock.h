#pragma once
// The date and time of day, read from the process clock (plat::CClock), so
// that a test's virtual clock fixes them (CVirtualClock::SetWallTime). Dated
// texts (report names, start times, "today" in documents) take it from here.
#include "platform/base/UtcTime.h"

#include <cstdint>

namespace plat {

// A moment broken into calendar fields, with its milliseconds.
struct SWallTime {
    UtcFields fields;
    int millisecond = 0;
};

class CWallClock {
public:
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    static std::int64_t NowMs();
    static SWallTime NowUtc();
    // In the machine's time zone, as a person there reads the clock.
    static SWallTime NowLocal();

    static SWallTime BreakDown(std::int64_t wallTimeMs);
};

} // namespace plat
