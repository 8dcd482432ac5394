/*
 * Checks FdtTimeText conversions between date texts and stored doubles whose bits carry date and
 * time bytes rather than a number, for each EDateTimeKind. One direction reads a stored value back
 * as an OLE DATE, and the other parses a text into a stored value or nothing. Bits and IsoDay turn
 * results into forms that exact comparisons and failure messages can use.
 */
#include "host/documents/FdtTimeText.h"

#include "platform/com/OleDate.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// Stored values are compared as bit patterns, because their bytes, not their numeric value, carry
// the date.
std::uint64_t Bits(double stored)
{
    return std::bit_cast<std::uint64_t>(stored);
}

std::string IsoDay(DATE date)
{
    plat::SDateFields fields;
    // A failed conversion prints a marker, so the failing case still shows a readable result.
    if (!plat::DateToFields(date, fields))
        return "(no date)";
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", fields.year, fields.month, fields.day);
    return text;
}

TEST(FdtTimeTextTest, StoredValuesGiveTheDateTheDocumentCarries)
{
    struct SCase {
        const char* label;
        EDateTimeKind kind;
        double stored;
        std::string expected;
    };
    // Zero bytes read as 1900-01-01, and 31 February rolls over into March. 86399999 ms is the
    // last millisecond of a day, so 7305 days (20 × 365 plus 5 leap days) after 1984-01-01 stays
    // on 2004-01-01, and a duration of 0 days lands on 1984-01-01.
    const SCase cases[] = {
        {"date", EDateTimeKind::Date, std::bit_cast<double>(std::uint64_t{0x630C1F}), "1999-12-31"},
        {"date of zero bytes", EDateTimeKind::Date, 0.0, "1900-01-01"},
        {"day beyond the month", EDateTimeKind::Date,
         CDateTimeBytes::FromDate({.day = 31, .month = 2, .year = 2001}).Stored(), "2001-03-03"},
        {"time of day", EDateTimeKind::Time,
         CDateTimeBytes::FromTime({.milliseconds = 86399999, .days = 7305}).Stored(), "2004-01-01"},
        {"duration", EDateTimeKind::Duration, CDateTimeBytes::FromDuration({.milliseconds = 5, .days = 0}).Stored(),
         "1984-01-01"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsoDay(FdtTimeText_DateOfStoredValue(c.kind, c.stored)), c.expected) << c.label;
}

TEST(FdtTimeTextTest, TimeTextsBecomeStoredValues)
{
    const std::optional<double> date = FdtTimeText_ToStoredValue(EDateTimeKind::Date, u"1999-12-31");
    ASSERT_TRUE(date);
    EXPECT_EQ(Bits(*date), 0x630C1Fu) << "wire 1F 0C 63";
    // A date kind drops a time part and stores the same bytes as the bare date.
    const std::optional<double> withTime = FdtTimeText_ToStoredValue(EDateTimeKind::Date, u"1999-12-31T10:00:00");
    ASSERT_TRUE(withTime);
    EXPECT_EQ(Bits(*withTime), 0x630C1Fu) << "a date keeps the day only";

    const std::optional<double> monday = FdtTimeText_ToStoredValue(EDateTimeKind::DateAndTime, u"1900-01-01T00:00:00");
    ASSERT_TRUE(monday);
    EXPECT_EQ(Bits(*monday), 0x210100u) << "Monday 1 January 1900";

    const std::optional<double> june =
        FdtTimeText_ToStoredValue(EDateTimeKind::DateAndTime, u"2003-06-15T12:31:07.250");
    ASSERT_TRUE(june);
    // The fraction of a second folds into the milliseconds field, so 7 s and .250 give 7250;
    // weekdays run from Monday as 1 to Sunday as 7.
    const CDateTimeBytes::SDateAndTime fields = CDateTimeBytes(EDateTimeKind::DateAndTime, *june).DateAndTime();
    EXPECT_EQ(fields.year, 2003);
    EXPECT_EQ(fields.month, 6);
    EXPECT_EQ(fields.day, 15);
    EXPECT_EQ(fields.weekday, 7) << "a Sunday";
    EXPECT_EQ(fields.hour, 12);
    EXPECT_EQ(fields.minute, 31);
    EXPECT_EQ(fields.milliseconds, 7250);
    EXPECT_FALSE(fields.invalid);
    EXPECT_FALSE(fields.summerTime);

    // A date-only text is accepted as midnight for a date-and-time value.
    const std::optional<double> midnight = FdtTimeText_ToStoredValue(EDateTimeKind::DateAndTime, u"2003-06-16");
    ASSERT_TRUE(midnight);
    EXPECT_EQ(CDateTimeBytes(EDateTimeKind::DateAndTime, *midnight).DateAndTime().weekday, 1) << "a Monday at midnight";
}

TEST(FdtTimeTextTest, TextsThatNameNoStorableDateGiveNothing)
{
    struct SCase {
        const char* label;
        EDateTimeKind kind;
        const char16_t* text;
    };
    // Texts are rejected for years outside 1900 to 2155, impossible days or hours, missing
    // seconds, trailing text, a blank instead of T, or a signed year; the Time and Duration kinds
    // are rejected because they are not read back.
    const SCase cases[] = {
        {"empty", EDateTimeKind::Date, u""},
        {"no day", EDateTimeKind::Date, u"1999-12"},
        {"30 February", EDateTimeKind::Date, u"2001-02-30"},
        {"month 13", EDateTimeKind::Date, u"2001-13-01"},
        {"before 1900", EDateTimeKind::Date, u"1899-12-31"},
        {"after 2155", EDateTimeKind::DateAndTime, u"2156-01-01T00:00:00"},
        {"hour 24", EDateTimeKind::DateAndTime, u"2001-01-01T24:00:00"},
        {"no seconds", EDateTimeKind::DateAndTime, u"2001-01-01T10:00"},
        {"text after the time", EDateTimeKind::DateAndTime, u"2001-01-01T10:00:00Z"},
        {"blank instead of T", EDateTimeKind::DateAndTime, u"2001-01-01 10:00:00"},
        {"signed year", EDateTimeKind::Date, u"+001-01-01"},
        {"time is not read back", EDateTimeKind::Time, u"2004-01-01"},
        {"duration is not read back", EDateTimeKind::Duration, u"1984-01-03"},
    };
    for (const SCase& c : cases)
        EXPECT_FALSE(FdtTimeText_ToStoredValue(c.kind, c.text)) << c.label;
}

} // namespace
