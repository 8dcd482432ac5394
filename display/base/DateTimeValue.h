#pragma once
// CDateTimeValue: a calendar date, a time of day or a time span of one of
// the five date and time data types, decoded from the packed integer the
// SDK manager delivers, written as text in the user's date and time
// pictures, read back from such text, and compared.
//
// The packed forms are the PROFIBUS wire bytes read as one big-endian
// number:
//   20 Date         VT_UI4: day (bits 16-23), month (8-15), year - 1900 (0-7)
//   21 Time         VT_UI8: milliseconds since midnight (bits 16-43), days
//                   since 1 January 1984 (0-15; 0: no date)
//   22 DateAndTime  VT_UI8: milliseconds within the minute (40-55), minute
//                   (32-37), hour (24-28), day (16-20), month (8-13),
//                   year - 1900 (0-7)
//   23 TimeValue    VT_I8: 1/32 milliseconds; since 1 January 1972 when the
//                   upper 32 bits are not zero, else a time span
//   43 Duration     VT_UI8: milliseconds (bits 16-43), days (0-15)
// Every routine answers by its result; no input throws.
#include "platform/com/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace display {

enum EDateTimeType : LONG {
    kDateType = 20,
    kTimeType = 21,
    kDateAndTimeType = 22,
    kTimeValueType = 23,
    kDurationType = 43,
};

class CDateTimeValue {
public:
    // Day numbers of 1 January 1972 and 1 January 1984.
    static constexpr std::int64_t kDay1972 = 720258;
    static constexpr std::int64_t kDay1984 = 724641;

    std::int32_t year = 0;
    // 0-based.
    std::int32_t month = 0;
    // 0-based day of the month; for a span without date its day count.
    std::int32_t day = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    // In 1/32 milliseconds, 0 to 31999.
    std::int32_t fraction = 0;
    bool hasDate = false;

    static bool IsDateTimeType(LONG dataType);

    void Clear() { *this = CDateTimeValue(); }
    // The year at most 999999, the month and day within the calendar; else
    // everything is cleared and the answer is false.
    bool Validate();
    // -1, 0 or 1: year, month, day, hour, minute, second and fraction in turn.
    int Compare(const CDateTimeValue& other) const;
    friend bool operator<=(const CDateTimeValue& left, const CDateTimeValue& right)
    {
        return left.Compare(right) <= 0;
    }

    // Days since 1 January of year 0 (Gregorian leap years; a month outside
    // 0 to 11 counts no days).
    std::int64_t ToDayNumber() const;
    // The date of a day number; numbers outside the years 0 to 999999 are
    // taken to the nearer end.
    void FromDayNumber(std::int64_t dayNumber);

    // Decodes a packed value of the data type: 20 takes anything convertible
    // to VT_UI4; 21, 22 and 43 must be VT_UI8, 23 VT_I8. False for another
    // type or another VARIANT type (the value is then cleared).
    bool FromVariant(LONG dataType, const VARIANT& value);

    // The value in the short date picture and the time picture (Windows
    // syntax: d M y; H h m s t), with the day count of a span before the
    // time ("1.00:00:01") and milliseconds after the seconds where the type
    // shows them ("11:59:58.250 PM"). A span (a duration, a time value
    // without date) shows no designator and its hours on the 24-hour clock.
    // Empty for a type that is no date or time.
    std::u16string Format(LONG dataType, std::u16string_view shortDate, std::u16string_view timeFormat,
                          std::u16string_view am, std::u16string_view pm) const;

    // Reads a text written in those pictures (everything Format writes, and
    // a time without designator on the 24-hour clock) and checks the
    // type's limits.
    bool Parse(LONG dataType, std::u16string_view text, std::u16string_view shortDate,
               std::u16string_view timeFormat, std::u16string_view timeSeparator, std::u16string_view am,
               std::u16string_view pm);
    bool ParseDate(std::u16string_view text, std::u16string_view pattern);
    bool ParseDateTime(std::u16string_view text, std::u16string_view datePattern, std::u16string_view timePattern,
                       std::u16string_view timeSeparator, std::u16string_view am, std::u16string_view pm);
    // The pattern in upper case: D a day count, H, M, S, F (fraction digits)
    // fields, a blank any run of blanks, anything else itself.
    bool ParseTime(std::u16string_view text, std::u16string_view pattern);

private:
    std::u16string FormatDate(std::u16string_view pattern) const;
    std::u16string FormatTime(std::u16string_view pattern, bool noFraction, bool fractionIfSet,
                              std::u16string_view am, std::u16string_view pm) const;
    // The picture's fields without milliseconds.
    std::u16string FormatClock(std::u16string_view pattern, std::u16string_view am, std::u16string_view pm) const;
    std::u16string FormatDateTime(bool noFraction, bool fractionIfSet, bool dateHidesFraction,
                                  std::u16string_view shortDate, std::u16string_view timeFormat,
                                  std::u16string_view am, std::u16string_view pm) const;
    void SetTimeOfDay(std::uint64_t milliseconds);
};

} // namespace display
