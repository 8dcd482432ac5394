/*
 * Converts between seconds since 1970-01-01 00:00 UTC and calendar fields in the proleptic
 * Gregorian calendar. Both directions go through whole days: the seconds are split with floor
 * division, so times before 1970 work, and the day count maps to a date through 400-year eras.
 */
#include "platform/base/UtcTime.h"

namespace plat {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so the leap day falls at the end of a year; an era is 400
    // years, 146097 days, and 719468 is the day count from 0000-03-01 to 1970-01-01.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

} // namespace

// Rounds towards negative infinity: FloorDiv(-1, 86400) is -1, so one second before 1970 gives
// rest 86399, which is 1969-12-31 23:59:59.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

UtcFields BreakDownUtc(std::int64_t seconds)
{
    UtcFields f;
    const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const std::int64_t rest = seconds - days * kSecondsPerDay;
    CivilFromDays(days, f.year, f.month, f.day);
    f.hour = static_cast<int>(rest / 3600);
    f.minute = static_cast<int>(rest % 3600 / 60);
    f.second = static_cast<int>(rest % 60);
    // days % 7 is negative before 1970, and adding 11 keeps the sum positive. Sunday is 0, so day
    // 0 gives 4.
    f.weekday = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    // Zero-based: 1 January gives 0.
    f.yearday = static_cast<int>(days - DaysFromCivil(f.year, 1, 1));
    return f;
}

// Reverses BreakDownUtc from year, month, day, hour, minute and second; weekday and yearday are
// not read.
std::int64_t UtcToSeconds(const UtcFields& f)
{
    return DaysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)) * kSecondsPerDay +
           f.hour * 3600 + f.minute * 60 + f.second;
}

} // namespace plat
