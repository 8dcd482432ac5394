/*
 * Checks BreakDownUtc on known instants both before and after 1970 and at the 32-bit limits, that
 * UtcToSeconds turns each result back into its count, and the Gregorian leap-year rule.
 */
#include "platform/base/UtcTime.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(UtcTime, BreaksDownKnownInstants)
{
    const struct {
        std::int64_t seconds;
        int year, month, day, hour, minute, second, weekday, yearday;
    } cases[] = {
        {0, 1970, 1, 1, 0, 0, 0, 4, 0},
        {86400, 1970, 1, 2, 0, 0, 0, 5, 1},
        {-1, 1969, 12, 31, 23, 59, 59, 3, 364},
        {951782400, 2000, 2, 29, 0, 0, 0, 2, 59},
        {1055680260, 2003, 6, 15, 12, 31, 0, 0, 165},
        {INT32_MAX, 2038, 1, 19, 3, 14, 7, 2, 18},
        {INT32_MIN, 1901, 12, 13, 20, 45, 52, 5, 346},
    };
    for (const auto& c : cases) {
        // -1 gives 1969-12-31 23:59:59, weekday 3, yearday 364, since 1969 has 365 days.
        const UtcFields f = BreakDownUtc(c.seconds);
        EXPECT_EQ(f.year, c.year) << c.seconds;
        EXPECT_EQ(f.month, c.month) << c.seconds;
        EXPECT_EQ(f.day, c.day) << c.seconds;
        EXPECT_EQ(f.hour, c.hour) << c.seconds;
        EXPECT_EQ(f.minute, c.minute) << c.seconds;
        EXPECT_EQ(f.second, c.second) << c.seconds;
        EXPECT_EQ(f.weekday, c.weekday) << c.seconds;
        EXPECT_EQ(f.yearday, c.yearday) << c.seconds;
        EXPECT_EQ(UtcToSeconds(f), c.seconds);
    }
}

TEST(UtcTime, LeapYears)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2004));
    // 1900 is divisible by 100 but not by 400, so it is not a leap year, while 2000 is divisible
    // by 400.
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2003));
}
