/*
 * Checks CDateTimeBytes, which holds a date or time value of one EDateTimeKind both as the double
 * that is stored and as the bytes that travel on the wire. The tests build values in several ways:
 * from stored doubles, through StoredFromBits, which reinterprets a bit pattern; from wire bytes,
 * through FromWire; and from field structs, through the From... factories. They then compare Wire,
 * Bits, Stored and the decoded fields against each other. They also pin the byte count each kind
 * accepts, which variable type numbers map to a kind, and the weekday names.
 */
#include "core/values/DateTimeBytes.h"

#include "core/values/DDCommonVariant.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Copies the Wire range into a vector so that EXPECT_EQ can compare it with the expected bytes and
// print both on failure.
std::vector<std::uint8_t> WireOf(const CDateTimeBytes& value)
{
    return {value.Wire().begin(), value.Wire().end()};
}

// The pattern is reinterpreted, not converted, so Stored holds exactly these bits, even where they
// do not form an ordinary number.
double StoredFromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

} // namespace

TEST(DateTimeBytes, StoredValueWireBytesAndBitsAgreeForEveryKind)
{
    const struct {
        EDateTimeKind kind;
        std::uint64_t bits;
        std::vector<std::uint8_t> wire;
    } cases[] = {
        {EDateTimeKind::DateAndTime, 0x210100, {0x00, 0x00, 0x00, 0x00, 0x21, 0x01, 0x00}},
        {EDateTimeKind::DateAndTime, 0x00EA601E0C2F0667, {0xEA, 0x60, 0x1E, 0x0C, 0x2F, 0x06, 0x67}},
        {EDateTimeKind::Date, 0x630C1F, {0x1F, 0x0C, 0x63}},
        {EDateTimeKind::Time, 0x0102A0B0C0D0, {0xD0, 0xC0, 0xB0, 0xA0, 0x02, 0x01}},
        {EDateTimeKind::Duration, 0x00050000EA60, {0x60, 0xEA, 0x00, 0x00, 0x05, 0x00}},
        {EDateTimeKind::TimeValue, 0x8877665544332211, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
    };
    // Each row is checked in both directions: from the stored double to wire and bits, and from
    // the wire back to the same bits and the same stored double. The rows' wire lengths are 7, 7,
    // 3, 6, 6 and 8 bytes, in the order of the kinds.
    for (const auto& c : cases) {
        const CDateTimeBytes fromStored(c.kind, StoredFromBits(c.bits));
        EXPECT_EQ(WireOf(fromStored), c.wire) << std::hex << c.bits;
        EXPECT_EQ(fromStored.Bits(), c.bits);

        const auto fromWire = CDateTimeBytes::FromWire(c.kind, c.wire);
        ASSERT_TRUE(fromWire.has_value());
        EXPECT_EQ(fromWire->Bits(), c.bits);
        // The check compares bits rather than doubles, because a double comparison treats some
        // different patterns as equal, +0 and -0 for example.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fromWire->Stored()), c.bits) << "copied bit for bit";
    }
}

TEST(DateTimeBytes, SubnormalStoredValuesSurviveTheTypedValue)
{
    // As an IEEE 754 double, 0x210100 has a zero exponent field and a nonzero fraction, so it is
    // subnormal. The variant must neither flush it to zero when constructed nor when copied.
    const double stored = CDateTimeBytes::FromWire(EDateTimeKind::DateAndTime,
                                                   std::vector<std::uint8_t>{0, 0, 0, 0, 0x21, 0x01, 0})
                              ->Stored();
    ASSERT_EQ(std::fpclassify(stored), FP_SUBNORMAL);
    const CDDCommonVariant value(stored);
    const CDDCommonVariant copy(value);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(copy.getDouble()), 0x210100u);
}

TEST(DateTimeBytes, WireBytesOfTheWrongCountAreRefused)
{
    // Seven bytes are the right count for DateAndTime alone; Date takes three, TimeValue eight,
    // and Time refuses an empty span.
    const std::vector<std::uint8_t> seven(7, 0);
    EXPECT_FALSE(CDateTimeBytes::FromWire(EDateTimeKind::Date, seven).has_value());
    EXPECT_FALSE(CDateTimeBytes::FromWire(EDateTimeKind::TimeValue, seven).has_value());
    EXPECT_TRUE(CDateTimeBytes::FromWire(EDateTimeKind::DateAndTime, seven).has_value());
    EXPECT_FALSE(CDateTimeBytes::FromWire(EDateTimeKind::Time, {}).has_value());
}

TEST(DateTimeBytes, BytesOfTheStoredValueBeyondTheWireLengthAreNotPartOfIt)
{
    // Only the low three bytes of the bits belong to a Date and only the low seven to a
    // DateAndTime; Bits drops the rest, so 0xFFFF0000FF630C1F gives 0x630C1F.
    const CDateTimeBytes date(EDateTimeKind::Date, StoredFromBits(0xFFFF0000FF630C1Fu));
    EXPECT_EQ(date.Bits(), 0x630C1Fu);
    const CDateTimeBytes dateAndTime(EDateTimeKind::DateAndTime, StoredFromBits(0xAB00000000210100u));
    EXPECT_EQ(dateAndTime.Bits(), 0x210100u);
}

TEST(DateTimeBytes, DateAndTimeFields)
{
    // This is the first table row again; its fields read as Monday, 1 January 1900, at midnight.
    const CDateTimeBytes first(EDateTimeKind::DateAndTime, StoredFromBits(0x210100));
    const CDateTimeBytes::SDateAndTime monday = first.DateAndTime();
    EXPECT_EQ(monday.year, 1900);
    EXPECT_EQ(monday.month, 1);
    EXPECT_EQ(monday.day, 1);
    EXPECT_EQ(monday.weekday, 1);
    EXPECT_STREQ(CDateTimeBytes::WeekdayName(monday.weekday), "mon");
    EXPECT_EQ(monday.hour, 0);
    EXPECT_EQ(monday.minute, 0);
    EXPECT_EQ(monday.milliseconds, 0);

    const CDateTimeBytes june(EDateTimeKind::DateAndTime, StoredFromBits(0x00EA601E0C2F0667));
    const CDateTimeBytes::SDateAndTime fields = june.DateAndTime();
    EXPECT_EQ(fields.year, 2003) << "the year byte is taken whole";
    EXPECT_EQ(fields.month, 6);
    EXPECT_EQ(fields.day, 15);
    EXPECT_EQ(fields.hour, 12);
    EXPECT_EQ(fields.minute, 30);
    EXPECT_EQ(fields.milliseconds, 60000) << "high byte first";
    // 12 h 30 min plus 60000 ms is 12:31:00, that is (12 × 60 + 31) × 60000 = 45060000 ms.
    EXPECT_EQ(fields.MillisecondsOfDay(), (12u * 60 + 31) * 60000) << "12:31:00";
    EXPECT_EQ(CDateTimeBytes::FromDateAndTime(fields).Bits(), june.Bits());

    // Setting both flags and year 2155 must change the wire bytes and read back intact, while
    // minute and hour keep their values beside the flags.
    CDateTimeBytes::SDateAndTime flagged = fields;
    flagged.invalid = true;
    flagged.summerTime = true;
    flagged.year = 2155;
    const CDateTimeBytes back = CDateTimeBytes::FromDateAndTime(flagged);
    EXPECT_EQ(WireOf(back), (std::vector<std::uint8_t>{0xEA, 0x60, 0x9E, 0x8C, 0x2F, 0x06, 0xFF}));
    const CDateTimeBytes::SDateAndTime read = back.DateAndTime();
    EXPECT_TRUE(read.invalid);
    EXPECT_TRUE(read.summerTime);
    EXPECT_EQ(read.minute, 30);
    EXPECT_EQ(read.hour, 12);
    EXPECT_EQ(read.year, 2155);
}

TEST(DateTimeBytes, DateTimeDurationAndTimeValueFields)
{
    const CDateTimeBytes date(EDateTimeKind::Date, StoredFromBits(0x630C1F));
    EXPECT_EQ(date.Date().day, 31);
    EXPECT_EQ(date.Date().month, 12);
    EXPECT_EQ(date.Date().year, 1999);
    EXPECT_EQ(CDateTimeBytes::FromDate({31, 12, 1999}).Bits(), 0x630C1Fu);
    EXPECT_EQ(CDateTimeBytes::FromDate({1, 1, 2155}).Date().year, 2155);

    // 12:34:56.789 on day 7000 after 1 January 1984.
    const CDateTimeBytes time = CDateTimeBytes::FromTime({45296789u, 7000});
    // 12:34:56.789 is (12 × 3600 + 34 × 60 + 56) × 1000 + 789 = 45296789 ms, which is the
    // milliseconds field passed to FromTime.
    EXPECT_EQ(WireOf(time), (std::vector<std::uint8_t>{0x02, 0xB3, 0x2C, 0x95, 0x1B, 0x58}));
    EXPECT_EQ(time.Kind(), EDateTimeKind::Time);
    // The value is read back through a new Time value made from the stored double, which shows
    // that the stored form carries both span fields.
    const CDateTimeBytes::SSpan span = CDateTimeBytes(EDateTimeKind::Time, time.Stored()).Span();
    EXPECT_EQ(span.milliseconds, 45296789u);
    EXPECT_EQ(span.days, 7000);

    const CDateTimeBytes duration = CDateTimeBytes::FromDuration({1500u, 2});
    EXPECT_EQ(duration.Kind(), EDateTimeKind::Duration);
    EXPECT_EQ(WireOf(duration), (std::vector<std::uint8_t>{0x00, 0x00, 0x05, 0xDC, 0x00, 0x02}));
    EXPECT_EQ(CDateTimeBytes(EDateTimeKind::Duration, duration.Stored()).Span().milliseconds, 1500u);

    // -32 travels as its eight-byte two's complement, most significant byte first.
    const CDateTimeBytes negative = CDateTimeBytes::FromTimeValue(-32);
    EXPECT_EQ(WireOf(negative), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0}));
    EXPECT_EQ(CDateTimeBytes(EDateTimeKind::TimeValue, negative.Stored()).TimeValueTicks(), -32);
}

TEST(DateTimeBytes, KindsOfVariableTypesAndWeekdayNames)
{
    // Type numbers 14, 16 and 18 map to kinds; 13, 19 and a negative number give none.
    EXPECT_EQ(CDateTimeBytes::KindOfType(14), EDateTimeKind::Date);
    EXPECT_EQ(CDateTimeBytes::KindOfType(16), EDateTimeKind::DateAndTime);
    EXPECT_EQ(CDateTimeBytes::KindOfType(18), EDateTimeKind::TimeValue);
    EXPECT_FALSE(CDateTimeBytes::KindOfType(13).has_value());
    EXPECT_FALSE(CDateTimeBytes::KindOfType(19).has_value());
    EXPECT_FALSE(CDateTimeBytes::KindOfType(-1).has_value());

    // Index 0, and any day outside 1 to 7, gives the empty string.
    const char* expected[] = {"", "mon", "thue", "wed", "thur", "fra", "sat", "sun"};
    for (int day = 0; day < 8; ++day)
        EXPECT_STREQ(CDateTimeBytes::WeekdayName(day), expected[day]);
    EXPECT_STREQ(CDateTimeBytes::WeekdayName(8), "");
    EXPECT_STREQ(CDateTimeBytes::WeekdayName(-1), "");
}
