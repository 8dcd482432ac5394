#pragma once
// Breaking a count of seconds since 1970-01-01 00:00:00 UTC into calendar
// fields, independent of the process time zone (gmtime without its limits:
// negative counts give dates before 1970).
#include <cstdint>

namespace plat {

struct UtcFields {
    int year = 1970;   // full year, e.g. 2003
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;   // 0 = Sunday
    int yearday = 0;   // 0-based
};

UtcFields BreakDownUtc(std::int64_t seconds);

// Inverse of BreakDownUtc for valid calendar fields (weekday and yearday are ignored).
std::int64_t UtcToSeconds(const UtcFields& fields);

bool IsLeapYear(int year);

// Division rounding towards negative infinity (b != 0).
std::int64_t FloorDiv(std::int64_t a, std::int64_t b);

} // namespace plat
