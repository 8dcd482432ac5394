// Date and time values: day numbers, decoding of the packed forms (checked
// against the core's wire bytes), text in the user's pictures and reading
// it back within each type's limits.
#include "core/values/DateTimeBytes.h"
#include "display/base/DateTimeValue.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using display::CDateTimeValue;

constexpr const char16_t* kGermanDate = u"dd.MM.yyyy";
constexpr const char16_t* kGermanTime = u"HH:mm:ss";
constexpr const char16_t* kUsDate = u"M/d/yyyy";
constexpr const char16_t* kUsTime = u"h:mm:ss tt";

// Turns each char16_t into a char, enough for the ASCII texts this file prints in its messages.
std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// Month and day are kept counting from zero, so Date(1972, 1, 1) stores month 0 and day 0; the
// year is kept as given.
CDateTimeValue Date(std::int32_t year, std::int32_t month, std::int32_t day)
{
    CDateTimeValue value;
    value.year = year;
    value.month = month - 1;
    value.day = day - 1;
    return value;
}

// The wire bytes read as one big-endian number: the packed form the SDK
// manager delivers.
std::uint64_t Packed(const CDateTimeBytes& bytes)
{
    // Shifts each byte in from the right, so the bytes 1F 0C 63 give 0x1F0C63.
    std::uint64_t packed = 0;
    for (const std::uint8_t byte : bytes.Wire())
        packed = packed << 8 | byte;
    return packed;
}

plat::CVariant PackedVariant(const CDateTimeBytes& bytes)
{
    // A date goes in a VT_UI4 and a time value in a VT_I8; every other kind goes in a VT_UI8.
    switch (bytes.Kind()) {
    case EDateTimeKind::Date:
        return plat::CVariant(static_cast<ULONG>(Packed(bytes)));
    case EDateTimeKind::TimeValue:
        return plat::CVariant(static_cast<LONGLONG>(Packed(bytes)));
    default:
        return plat::CVariant(static_cast<ULONGLONG>(Packed(bytes)));
    }
}

plat::CVariant Span(std::uint64_t days, std::uint64_t milliseconds)
{
    // The milliseconds go from bit 16 up and the days into the low 16 bits. The days must stay
    // below 65536, or they would run into the milliseconds.
    return plat::CVariant(static_cast<ULONGLONG>(milliseconds << 16 | days));
}

std::u16string Shown(LONG type, const VARIANT& packed, const char16_t* date = kGermanDate,
                     const char16_t* time = kGermanTime)
{
    CDateTimeValue value;
    // "<refused>" marks a value that FromVariant would not take, so the table cases can compare
    // texts.
    if (!value.FromVariant(type, packed))
        return u"<refused>";
    return value.Format(type, date, time, u"AM", u"PM");
}

TEST(DateTimeValueTest, DayNumbersCountFromYearZeroWithGregorianLeapYears)
{
    // Day 0 is 1 January of year 0. 720258 is 1 January 1972 and 724641 is 1 January 1984; the
    // time value and time types count from these days.
    EXPECT_EQ(Date(1972, 1, 1).ToDayNumber(), 720258) << "1 January 1972";
    EXPECT_EQ(Date(1984, 1, 1).ToDayNumber(), 724641) << "1 January 1984";
    EXPECT_EQ(Date(0, 1, 1).ToDayNumber(), 0) << "day 0";
    EXPECT_EQ(Date(2000, 3, 1).ToDayNumber() - Date(2000, 2, 28).ToDayNumber(), 2) << "2000 is a leap year";
    EXPECT_EQ(Date(1900, 3, 1).ToDayNumber() - Date(1900, 2, 28).ToDayNumber(), 1) << "1900 is none";

    // Each date, out to the last day of year 999999, comes back unchanged through its day number.
    for (const CDateTimeValue& date : {Date(0, 1, 1), Date(1972, 1, 1), Date(2000, 2, 29), Date(2004, 12, 31),
                                       Date(1900, 3, 1), Date(999999, 12, 31)}) {
        CDateTimeValue back;
        back.FromDayNumber(date.ToDayNumber());
        EXPECT_EQ(back.Compare(date), 0) << "day " << date.ToDayNumber() << " comes back as its date";
    }
    CDateTimeValue clamped;
    // Negative day numbers, down to the smallest int64, are raised to day 0.
    for (const std::int64_t number : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}}) {
        clamped.FromDayNumber(number);
        EXPECT_EQ(clamped.ToDayNumber(), 0) << number << " is taken to day 0";
    }
    // The largest int64 is lowered to 31 December 999999.
    clamped.FromDayNumber(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(clamped.Compare(Date(999999, 12, 31)), 0) << "the largest number is the last day of year 999999";
}

TEST(DateTimeValueTest, ValidationClearsAnImpossibleDateAndCompareGoesFieldByField)
{
    CDateTimeValue value = Date(2001, 2, 29);
    value.hour = 5;
    // A failed check resets every field, the hour as well, so the value equals a default-made one.
    EXPECT_FALSE(value.Validate()) << "29 February 2001";
    EXPECT_EQ(value.Compare(CDateTimeValue()), 0) << "everything cleared";
    EXPECT_TRUE(Date(2000, 2, 29).Validate()) << "29 February 2000";
    EXPECT_FALSE(Date(1000000, 1, 1).Validate()) << "year above 999999";

    CDateTimeValue earlier = Date(2000, 1, 1);
    CDateTimeValue later = earlier;
    later.fraction = 1;
    // Compare answers -1, 0 or 1, going from the year down to the fraction.
    EXPECT_EQ(earlier.Compare(later), -1) << "the fraction decides last";
    EXPECT_EQ(later.Compare(earlier), 1) << "the other way";
    later = Date(1999, 12, 31);
    later.hour = 23;
    EXPECT_EQ(earlier.Compare(later), 1) << "the year decides first";
}

TEST(DateTimeValueTest, PackedValuesShowInTheUsersPictures)
{
    struct SCase {
        const char* what;
        LONG type;
        plat::CVariant packed;
        const char16_t* date;
        const char16_t* time;
        const char16_t* shown;
    };
    // day2004 counts days from 1 January 1984. units2000 counts 1/32000 seconds from 1 January
    // 1972: whole days times 86400 times 32000, plus 5 seconds times 32000.
    const std::uint64_t day2004 = static_cast<std::uint64_t>(Date(2004, 1, 15).ToDayNumber() - 724641);
    const std::int64_t units2000 = (Date(2000, 3, 1).ToDayNumber() - 720258) * 86400LL * 32000 + 5 * 32000;
    // A date packs as day << 16 | month << 8 | year - 1900, so 2, 3, 120 shows 02.03.2020. Even
    // under "yy" the shown year has four digits. The impossible 31 February 2000 shows as the
    // cleared value 01.01.0000. A time shows its fraction only when it has no date. A time value
    // of one day and one second, 2764800000 + 32000 units, shows as the span 1.00:00:01.
    const SCase cases[] = {
        {"date", 20, plat::CVariant(ULONG{2 << 16 | 3 << 8 | 120}), kGermanDate, kGermanTime, u"02.03.2020"},
        {"date, short year", 20, plat::CVariant(ULONG{2 << 16 | 3 << 8 | 120}), u"d/M/yy", kGermanTime,
         u"2/3/2020"},
        {"date as VT_I4", 20, plat::CVariant(INT{31 << 16 | 12 << 8 | 99}), kGermanDate, kGermanTime, u"31.12.1999"},
        {"impossible date", 20, plat::CVariant(ULONG{31 << 16 | 2 << 8 | 100}), kGermanDate, kGermanTime,
         u"01.01.0000"},
        {"time without date", 21, Span(0, 45296789), kGermanDate, kGermanTime, u"12:34:56.789"},
        {"time, whole seconds", 21, Span(0, 45296000), kGermanDate, kGermanTime, u"12:34:56"},
        {"time with date hides the fraction", 21, Span(day2004, 47107250), kGermanDate, kGermanTime,
         u"15.01.2004 13:05:07"},
        {"time, 12-hour clock", 21, Span(0, 47107000), kUsDate, kUsTime, u"1:05:07 PM"},
        {"time at midnight", 21, Span(0, 0), kUsDate, u"h:mm tt", u"12:00 AM"},
        {"date and time never shows a fraction", 22, plat::CVariant(ULONGLONG{0x01F41E0C2F0667}), kGermanDate,
         kGermanTime, u"15.06.2003 12:30:00"},
        {"time value span", 23, plat::CVariant(LONGLONG{2764800000LL + 32000}), kGermanDate, kGermanTime,
         u"1.00:00:01"},
        {"time value date", 23, plat::CVariant(LONGLONG{units2000}), kGermanDate, kGermanTime,
         u"01.03.2000 00:00:05"},
        {"time value, one second before 1972", 23, plat::CVariant(LONGLONG{-32000}), kGermanDate, kGermanTime,
         u"01.01.1972 00:00:01"},
        {"duration", 43, Span(5, 3723500), kGermanDate, kGermanTime, u"5.01:02:03.500"},
        {"duration without days", 43, Span(0, 1000), kGermanDate, kGermanTime, u"00:00:01"},
    };
    // Each case compares the text Shown gives with the expected one; cases with a 12-hour picture
    // use the designators AM and PM.
    for (const SCase& c : cases)
        EXPECT_EQ(Shown(c.type, c.packed, c.date, c.time), c.shown) << c.what;
}

TEST(DateTimeValueTest, OtherTypesAndWrongVariantTypesAreRefused)
{
    struct SCase {
        const char* what;
        LONG type;
        plat::CVariant packed;
    };
    // A type that is not a date type is refused, and so is a date type given in the wrong variant
    // type or in a value over 32 bits.
    const SCase cases[] = {
        {"not a date type", 12, plat::CVariant(ULONG{1})},
        {"date from a text that is no number", 20, plat::CVariant(u"date")},
        {"date above 32 bits", 20, plat::CVariant(ULONGLONG{1} << 40)},
        {"time as VT_I8", 21, plat::CVariant(LONGLONG{1})},
        {"date and time as VT_UI4", 22, plat::CVariant(ULONG{1})},
        {"time value as VT_UI8", 23, plat::CVariant(ULONGLONG{1})},
        {"duration as VT_R8", 43, plat::CVariant(1.0)},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Shown(c.type, c.packed), u"<refused>") << c.what;
    EXPECT_EQ(CDateTimeValue().Format(12, kGermanDate, kGermanTime, u"AM", u"PM"), u"") << "format of type 12";
    // The extreme VT_I8 values and a VT_UI8 with all bits set still give some text.
    for (const LONGLONG extreme : {std::numeric_limits<LONGLONG>::min(), std::numeric_limits<LONGLONG>::max()})
        EXPECT_FALSE(Shown(23, plat::CVariant(extreme)).empty()) << "time value " << extreme;
    EXPECT_FALSE(Shown(22, plat::CVariant(std::numeric_limits<ULONGLONG>::max())).empty()) << "all bits set";
}

TEST(DateTimeValueTest, PackedNumbersOfTheCoresWireBytesShowTheirDates)
{
    const std::uint8_t dateWire[] = {0x1F, 0x0C, 0x63};
    const std::optional<CDateTimeBytes> date = CDateTimeBytes::FromWire(EDateTimeKind::Date, dateWire);
    ASSERT_TRUE(date.has_value());
    // The packed number is the wire bytes in order, as Packed builds it.
    EXPECT_EQ(Packed(*date), 0x1F0C63u) << "the date's packed number";
    EXPECT_EQ(Shown(20, PackedVariant(*date)), u"31.12.1999") << "date wire 1F 0C 63";

    const CDateTimeBytes dateAndTime(EDateTimeKind::DateAndTime, std::bit_cast<double>(0x00EA601E0C2F0667ull));
    EXPECT_EQ(Packed(dateAndTime), 0x00EA601E0C2F0667u) << "date and time: the packed number is the stored bits";
    // 60000 milliseconds are carried into the minute, so the time shows 12:31:00.
    EXPECT_EQ(Shown(22, PackedVariant(dateAndTime)), u"15.06.2003 12:31:00")
        << "60000 milliseconds carry into the minute";

    const CDateTimeBytes time = CDateTimeBytes::FromTime({.milliseconds = 45296789, .days = 7321});
    // Day 7321 after 1 January 1984 is 17 January 2004.
    EXPECT_EQ(Shown(21, PackedVariant(time)), u"17.01.2004 12:34:56") << "time since 1984";
    const CDateTimeBytes duration = CDateTimeBytes::FromDuration({.milliseconds = 3723500, .days = 5});
    EXPECT_EQ(Shown(43, PackedVariant(duration)), u"5.01:02:03.500") << "duration";
    const CDateTimeBytes timeValue = CDateTimeBytes::FromTimeValue(2764800000LL + 32000);
    EXPECT_EQ(Shown(23, PackedVariant(timeValue)), u"1.00:00:01") << "time value";
}

struct SParseCase {
    const char* what;
    LONG type;
    const char16_t* text;
    bool parsed;
};

// Every case reads with ":" as the time separator and AM and PM as designators.
void ExpectParses(const std::vector<SParseCase>& cases, const char16_t* date = kGermanDate,
                  const char16_t* time = kGermanTime)
{
    for (const SParseCase& c : cases) {
        CDateTimeValue value;
        EXPECT_EQ(value.Parse(c.type, c.text, date, time, u":", u"AM", u"PM"), c.parsed) << c.what;
    }
}

TEST(DateTimeValueTest, ReadingKeepsEachTypesLimits)
{
    // Date years run from 1900 to 2155. Times run from 1 January 1984 to 65535 days later, on
    // 06.06.2163. Time values start on 1 January 1972, and durations have at most 65535 days. A
    // minus sign, hour 24 or minute 60 are refused. A designator is refused when the picture has
    // no t.
    ExpectParses({
        {"date in 2155", 20, u"31.12.2155", true},
        {"date in 2156", 20, u"01.01.2156", false},
        {"date in 1899", 20, u"31.12.1899", false},
        {"date with blanks around", 20, u"  1.2.2000 ", true},
        {"date with a negative day", 20, u"-1.1.2000", false},
        {"date and time", 22, u"15.06.2003 12:31:00", true},
        {"date and time in 2156", 22, u"15.06.2156 12:31:00", false},
        {"date and time with a minus", 22, u"15.06.2003 -12:31:00", false},
        {"time with a minus", 21, u"-1:00:00", false},
        {"time value with a minus", 23, u"1.1.2000 1:00:00-", false},
        {"duration with a minus", 43, u"-1.00:00:00", false},
        {"time of day", 21, u"23:59:59", true},
        {"hour 24", 21, u"24:00:00", false},
        {"minute 60", 21, u"12:60:00", false},
        {"time in 1983", 21, u"31.12.1983 12:00:00", false},
        {"time on 1 January 1984", 21, u"01.01.1984 12:00:00", true},
        {"time 65535 days later", 21, u"06.06.2163 12:00:00", true},
        {"time 65536 days later", 21, u"07.06.2163 12:00:00", false},
        {"time value before 1972", 23, u"31.12.1971 12:00:00", false},
        {"time value in 1972", 23, u"01.01.1972 00:00:00", true},
        {"duration of 65535 days", 43, u"65535.23:59:59", true},
        {"duration of 65536 days", 43, u"65536.00:00:00", false},
        {"a date only", 22, u"15.06.2003", true},
        {"an empty text", 21, u"", false},
        {"two dates", 22, u"15.06.2003 16.06.2003", false},
        {"four words", 22, u"15.06.2003 12:00:00 12:00:00 x", false},
        {"a designator without t in the picture", 21, u"1:00:00 PM", false},
        {"nineteen digits", 43, u"1234567890123456789.00:00:00", false},
        {"not a date type", 12, u"1", false},
    });
}

TEST(DateTimeValueTest, TimeFieldsReadByThePictureLettersWithFractionsAndDayCounts)
{
    CDateTimeValue value;
    // The picture letters H and M read 1 and 5 without leading zeros.
    EXPECT_TRUE(value.Parse(21, u"1:5", kGermanDate, u"H:M", u":", u"AM", u"PM")) << "H:M";
    EXPECT_EQ(value.Format(21, kGermanDate, kGermanTime, u"AM", u"PM"), u"01:05:00") << "1:5";

    EXPECT_TRUE(value.ParseTime(u"1:05:00.5", u"H:M:S.F")) << ".F";
    // The fraction is kept in 1/32000 seconds, so 0.5 gives 16000.
    EXPECT_EQ(value.fraction, 16000) << "half a second";
    EXPECT_TRUE(value.ParseTime(u"1:05:00.1234567", u"H:M:S.F")) << "seven fraction digits";
    // Only six digits are taken: 0.123456 * 32000 = 3950.59, kept as 3950.
    EXPECT_EQ(value.fraction, 3950) << "six places taken: 0.123456 s";
    EXPECT_FALSE(value.ParseTime(u"1:05:", u"H:M:S")) << "a field without digits";
    // The text ends while the pattern still has ":S" left, so the read fails.
    EXPECT_FALSE(value.ParseTime(u"1:05", u"H:M:S")) << "a pattern not consumed";
    EXPECT_FALSE(value.ParseTime(u"", u"H")) << "an empty text";

    EXPECT_TRUE(value.Parse(43, u"3.04:05:06.007", kGermanDate, kGermanTime, u":", u"AM", u"PM")) << "D.";
    // A duration's day count is kept as the day number, 3 here.
    EXPECT_EQ(value.ToDayNumber(), 3) << "day count";
    EXPECT_EQ(value.Format(43, kGermanDate, kGermanTime, u"AM", u"PM"), u"3.04:05:06.007") << "as shown";

    EXPECT_TRUE(value.Parse(21, u"12:00:00 AM", kGermanDate, u"hh:mm:ss tt", u":", u"AM", u"PM")) << "AM";
    // 12 AM reads as hour 0; PM with 1 gives 13, and the designator may come before the time.
    EXPECT_EQ(value.hour, 0) << "12 AM is midnight";
    EXPECT_TRUE(value.Parse(21, u"PM 1:00:00", kGermanDate, u"hh:mm:ss tt", u":", u"AM", u"PM")) << "PM first";
    EXPECT_EQ(value.hour, 13) << "1 PM";
}

TEST(DateTimeValueTest, ReadingTheShownTextGivesTheValueBack)
{
    const std::uint64_t day2004 = static_cast<std::uint64_t>(Date(2004, 1, 15).ToDayNumber() - 724641);
    const std::int64_t units2000 =
        ((Date(2000, 3, 1).ToDayNumber() - 720258) * 86400LL + 8 * 3600 + 5) * 32000;
    struct SCase {
        const char* what;
        LONG type;
        plat::CVariant packed;
    };
    const SCase cases[] = {
        {"date", 20, plat::CVariant(ULONG{31 << 16 | 12 << 8 | 99})},
        {"time with date", 21, Span(day2004, 47107000)},
        {"time without date", 21, Span(0, 47107000)},
        {"time with fraction", 21, Span(0, 47107250)},
        {"date and time", 22, plat::CVariant(ULONGLONG{0x00EA601E0C2F0667})},
        {"time value date", 23, plat::CVariant(LONGLONG{units2000})},
        {"time value span with fraction", 23, plat::CVariant(LONGLONG{(13 * 3600 + 1) * 32000LL + 16000})},
        {"duration", 43, Span(5, 3723000)},
        {"duration with fraction", 43, Span(5, 3723500)},
    };
    struct SPictures {
        const char* name;
        const char16_t* date;
        const char16_t* time;
    };
    // Every case is formatted and read back under both the German and the US pictures.
    for (const SPictures pictures : {SPictures{"German", kGermanDate, kGermanTime}, SPictures{"US", kUsDate, kUsTime}}) {
        for (const SCase& c : cases) {
            CDateTimeValue shown;
            ASSERT_TRUE(shown.FromVariant(c.type, c.packed)) << c.what;
            const std::u16string text = shown.Format(c.type, pictures.date, pictures.time, u"AM", u"PM");
            CDateTimeValue read;
            EXPECT_TRUE(read.Parse(c.type, text, pictures.date, pictures.time, u":", u"AM", u"PM"))
                << pictures.name << ", " << c.what << ": " << Narrow(text);
            EXPECT_EQ(read.Compare(shown), 0) << pictures.name << ", " << c.what << ": " << Narrow(text);
            // hasDate is compared for every type but the date type.
            if (c.type != display::kDateType) {
                EXPECT_EQ(read.hasDate, shown.hasDate) << pictures.name << ", " << c.what;
            }
        }
    }
}

// The milliseconds stand after the seconds, before a designator; spans
// show none. Every text shown reads back to what it shows, in either clock.
TEST(DateTimeValueTest, MillisecondsStandBeforeTheDesignatorAndSpansShowNone)
{
    const std::uint64_t day2004 = static_cast<std::uint64_t>(Date(2004, 1, 15).ToDayNumber() - 724641);
    struct SCase {
        const char* what;
        LONG type;
        plat::CVariant packed;
        const char16_t* us;
        const char16_t* german;
        // The text shows every field of the value.
        bool whole;
    };
    // The whole flag is false where the shown text hides a field, the milliseconds. There the
    // value read back can differ, and only its text is checked.
    const SCase cases[] = {
        {"time, milliseconds", 21, Span(0, 86398250), u"11:59:58.250 PM", u"23:59:58.250", true},
        {"time, whole seconds", 21, Span(0, 86398000), u"11:59:58 PM", u"23:59:58", true},
        {"time after midnight, milliseconds", 21, Span(0, 500), u"12:00:00.500 AM", u"00:00:00.500", true},
        {"time with date hides milliseconds", 21, Span(day2004, 47107250), u"1/15/2004 1:05:07 PM",
         u"15.01.2004 13:05:07", false},
        {"duration, milliseconds", 43, Span(2, 3600500), u"2.1:00:00.500", u"2.01:00:00.500", true},
        {"duration, afternoon hours", 43, Span(0, 46800000), u"13:00:00", u"13:00:00", true},
        {"date and time, milliseconds not shown", 22, plat::CVariant(ULONGLONG{0x01F41E0C2F0667}),
         u"6/15/2003 12:30:00 PM", u"15.06.2003 12:30:00", false},
        {"date and time, whole minute", 22, plat::CVariant(ULONGLONG{0x00001E0C2F0667}), u"6/15/2003 12:30:00 PM",
         u"15.06.2003 12:30:00", true},
        {"time value span, milliseconds", 23, plat::CVariant(LONGLONG{(13 * 3600 + 1) * 32000LL + 16000}),
         u"13:00:01.500", u"13:00:01.500", true},
    };
    for (const SCase& c : cases) {
        for (const bool us : {true, false}) {
            const char16_t* date = us ? kUsDate : kGermanDate;
            const char16_t* time = us ? kUsTime : kGermanTime;
            const std::string label = std::string(c.what) + (us ? ", 12-hour" : ", 24-hour");
            CDateTimeValue shown;
            ASSERT_TRUE(shown.FromVariant(c.type, c.packed)) << label;
            const std::u16string text = shown.Format(c.type, date, time, u"AM", u"PM");
            EXPECT_EQ(Narrow(text), Narrow(us ? c.us : c.german)) << label << ": shown";
            CDateTimeValue read;
            ASSERT_TRUE(read.Parse(c.type, text, date, time, u":", u"AM", u"PM")) << label << ": read back";
            // Formatting the value read back gives the same text again, even where milliseconds
            // were hidden.
            EXPECT_EQ(Narrow(read.Format(c.type, date, time, u"AM", u"PM")), Narrow(text)) << label << ": shown again";
            if (c.whole) {
                EXPECT_EQ(read.Compare(shown), 0) << label << ": the same value";
            }
        }
    }
}

TEST(DateTimeValueTest, ATimeOnTheTwentyFourHourClockReadsUnderATwelveHourPicture)
{
    struct SCase {
        const char* what;
        const char16_t* text;
        bool parsed;
        std::int32_t hour;
    };
    // A 24-hour time reads under the 12-hour picture. Milliseconds are read before a designator or
    // after a leading one, but not after a trailing designator.
    const SCase cases[] = {
        {"afternoon without designator", u"13:05:07", true, 13},
        {"milliseconds before the designator", u"1:05:07.250 PM", true, 13},
        {"designator first", u"PM 1:05:07.250", true, 13},
        {"milliseconds after the designator", u"1:05:07 PM.250", false, 0},
    };
    for (const SCase& c : cases) {
        CDateTimeValue value;
        EXPECT_EQ(value.Parse(21, c.text, kUsDate, kUsTime, u":", u"AM", u"PM"), c.parsed) << c.what;
        if (c.parsed) {
            EXPECT_EQ(value.hour, c.hour) << c.what;
        }
    }
}

} // namespace
