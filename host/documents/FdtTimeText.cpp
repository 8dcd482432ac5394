/*
 * Converts between PROFIBUS stored date values and the dates and time texts of FDT documents.
 * Parsing runs Parse through ThreeNumbers, Digits and Skip over one shared position, checks the
 * day by a round trip through a DATE, and only then builds wire bytes through CDateTimeBytes.
 * Writing reads the stored bytes back: a Date gives its own day, any other kind the day of 1
 * January 1984 plus its day count.
 */
#include "host/documents/FdtTimeText.h"

#include "host/documents/XmlTools.h"
#include "platform/com/OleDate.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kFirstYear = 1900;
// The last accepted year is 1900 plus 255; CalendarDay refuses years outside 1900 to 2155.
constexpr int kLastYear = 1900 + 255;
constexpr int kTimeEpochYear = 1984;

// The number of exactly `count` decimal digits at `position`, moving past them.
std::optional<int> Digits(std::u16string_view text, std::size_t& position, std::size_t count)
{
    // Too few characters left fails; the position only moves once all digits were read, so a
    // failure leaves it where it was.
    if (position + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t c = text[position + i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    position += count;
    return value;
}

bool Skip(std::u16string_view text, std::size_t& position, char16_t separator)
{
    if (position >= text.size() || text[position] != separator)
        return false;
    ++position;
    return true;
}

// Fields of a real calendar day of the years the wire bytes hold.
std::optional<plat::SDateFields> CalendarDay(int year, int month, int day)
{
    plat::SDateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    DATE date = 0;
    // Converting to a DATE and back refills the fields, including the weekday read later; a day
    // whose month or day differs after the round trip is refused below.
    if (year < kFirstYear || year > kLastYear || !plat::FieldsToDate(fields, date) || !plat::DateToFields(date, fields))
        return std::nullopt;
    if (fields.month != month || fields.day != day)
        return std::nullopt;
    return fields;
}

struct SParsed {
    plat::SDateFields date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Three numbers of the given widths joined by `separator` ("yyyy-mm-dd",
// "HH:mm:ss").
std::optional<std::array<int, 3>> ThreeNumbers(std::u16string_view text, std::size_t& position,
                                               std::array<std::size_t, 3> widths, char16_t separator)
{
    std::array<int, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0 && !Skip(text, position, separator))
            return std::nullopt;
        const std::optional<int> number = Digits(text, position, widths[i]);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    return numbers;
}

std::optional<SParsed> Parse(std::u16string_view text)
{
    std::size_t position = 0;
    // Widths are exact: "2023-1-05" fails because the month needs two digits.
    const std::optional<std::array<int, 3>> day = ThreeNumbers(text, position, {4, 2, 2}, u'-');
    const std::optional<plat::SDateFields> date = day ? CalendarDay((*day)[0], (*day)[1], (*day)[2]) : std::nullopt;
    if (!date)
        return std::nullopt;
    SParsed parsed{.date = *date};
    // A bare date is complete, and its time fields stay 0.
    if (position == text.size())
        return parsed;
    if (!Skip(text, position, u'T'))
        return std::nullopt;
    const std::optional<std::array<int, 3>> time = ThreeNumbers(text, position, {2, 2, 2}, u':');
    // Hour, minute and second are range-checked, so 24:00:00 and a second of 60 are refused.
    if (!time || (*time)[0] > 23 || (*time)[1] > 59 || (*time)[2] > 59)
        return std::nullopt;
    // Milliseconds default to 0; a "." must be followed by exactly three digits and nothing after
    // them, so "12:00:00.5" fails.
    std::optional<int> millisecond = 0;
    if (Skip(text, position, u'.'))
        millisecond = Digits(text, position, 3);
    if (!millisecond || position != text.size())
        return std::nullopt;
    parsed.hour = (*time)[0];
    parsed.minute = (*time)[1];
    parsed.second = (*time)[2];
    parsed.millisecond = *millisecond;
    return parsed;
}

} // namespace

DATE FdtTimeText_DateOfStoredValue(EDateTimeKind kind, double stored)
{
    const CDateTimeBytes value(kind, stored);
    if (kind == EDateTimeKind::Date) {
        const CDateTimeBytes::SDate date = value.Date();
        return xmlTools_ProfibusDay(date.year, date.month, date.day);
    }
    // Every kind but Date takes this path and uses only Span().days, so the time of day within the
    // span is dropped.
    return xmlTools_ProfibusDay(kTimeEpochYear, 1, 1) + value.Span().days;
}

std::optional<double> FdtTimeText_ToStoredValue(EDateTimeKind kind, std::u16string_view text)
{
    if (kind != EDateTimeKind::Date && kind != EDateTimeKind::DateAndTime)
        return std::nullopt;
    const std::optional<SParsed> parsed = Parse(text);
    if (!parsed)
        return std::nullopt;
    const plat::SDateFields& date = parsed->date;
    if (kind == EDateTimeKind::Date)
        return CDateTimeBytes::FromDate({.day = date.day, .month = date.month, .year = date.year}).Stored();
    CDateTimeBytes::SDateAndTime fields;
    // Seconds and milliseconds share one 16-bit field: 59 s and 999 ms give 59999, within its
    // range.
    fields.milliseconds = static_cast<std::uint16_t>(parsed->second * 1000 + parsed->millisecond);
    fields.minute = parsed->minute;
    fields.hour = parsed->hour;
    fields.day = date.day;
    // The date fields count Sunday as 0; the wire wants Monday 1 to Sunday 7, so Sunday becomes 7
    // and the other days keep their number.
    fields.weekday = date.weekday == 0 ? 7 : date.weekday;
    fields.month = date.month;
    fields.year = date.year;
    return CDateTimeBytes::FromDateAndTime(fields).Stored();
}
