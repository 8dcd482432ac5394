/*
 * Converts date and time values between the packed integers of the five date and time types,
 * broken-down fields, and text in the user's date and time pictures. FromVariant unpacks into
 * year, month, day, hour, minute, second and a fraction in 1/32 milliseconds, turning day counts
 * into calendar dates through day numbers counted from 1 January of year 0. Format hands the
 * fields to FormatDate and FormatTime, which expand runs of picture letters and place milliseconds
 * right after the seconds. Parse goes the other way through ParseDateTime, which splits the text
 * into a date word and time words, tries a list of upper-case time patterns with ParseTime and
 * then checks each type's range. Parse and FromVariant clear the value first, so fields left from
 * an earlier call never reach their result.
 */
#include "display/base/DateTimeValue.h"

#include "display/base/WideText.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace display {

namespace {

// The upper year limit that Validate checks and FromDayNumber clamps to.
constexpr std::int32_t kMaxYear = 999999;
// The year byte's range: 1900 plus 0 to 255.
constexpr std::int32_t kFirstPackedYear = 1900;
constexpr std::int32_t kLastPackedYear = 2155;
// A Time's day field is 16 bits wide, so it names at most 65535 days after 1 January 1984; a
// duration's day count has the same width.
constexpr std::int64_t kLastTimeDay = CDateTimeValue::kDay1984 + 65535;
constexpr std::int64_t kLongestDuration = 65535;
// The fraction unit is 1/32 millisecond, so one second is 32000 units and 250 ms is 8000.
constexpr std::int64_t kUnitsPerMillisecond = 32;
constexpr std::int64_t kUnitsPerSecond = 32000;
constexpr std::int64_t kMillisecondsPerHour = 3600000;
// Longer digit runs could not be held in 64 bits.
constexpr std::size_t kMaxDigits = 18;
// Digits of a fraction: millionths of a second.
constexpr std::size_t kFractionDigits = 6;

// Indexed by 0-based month; MonthLength adds February's leap day.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool IsLeapYear(std::int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int MonthLength(std::int64_t year, int month)
{
    return month == 1 && IsLeapYear(year) ? 29 : kMonthDays[month];
}

// Days from 1 January of year 0 to 1 January of `year`, with year 0 counted as a leap year; for
// 1972: 719780 + 493 - 19 + 4 = 720258, which is kDay1972.
std::int64_t YearStart(std::int64_t year)
{
    return 365 * year + (year + 3) / 4 - (year - 1) / 100 + (year - 1) / 400;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Only ASCII a to z change, so pictures match their Latin field letters in either case.
std::u16string Upper(std::u16string_view text)
{
    std::u16string upper(text);
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return upper;
}

// An empty part never matches, so an empty designator or separator marks no word as a time.
bool Contains(std::u16string_view text, std::u16string_view part)
{
    return !part.empty() && text.find(part) != std::u16string_view::npos;
}

// A number printed zero-padded to at least `width` digits ("%%0%dd").
std::u16string Padded(std::int64_t number, std::size_t width)
{
    char digits[32];
    // The magnitude is printed first and the minus sign added afterwards, counting against the
    // width: Padded(7, 2) gives "07", Padded(-5, 3) gives "-05"; a width below the digit count
    // never shortens the number.
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number < 0 ? -number : number));
    std::u16string text(digits, digits + std::char_traits<char>::length(digits));
    if (text.size() < width)
        text.insert(0, width - text.size() - (number < 0 ? 1 : 0), u'0');
    if (number < 0)
        text.insert(0, 1, u'-');
    return text;
}

// The digits at `at` (at least one, at most kMaxDigits), as a number;
// `at` moves past them.
std::optional<std::int64_t> ReadDigits(std::u16string_view text, std::size_t& at, std::u16string* digits = nullptr)
{
    const std::size_t start = at;
    std::int64_t value = 0;
    while (at < text.size() && IsDigit(text[at])) {
        // A nineteenth digit fails the read instead of overflowing; 18 digits stay below 2^63.
        if (at - start == kMaxDigits)
            return std::nullopt;
        value = value * 10 + (text[at] - u'0');
        ++at;
    }
    if (at == start)
        return std::nullopt;
    if (digits)
        digits->assign(text.substr(start, at - start));
    return value;
}

// Splits at runs of blanks.
std::vector<std::u16string_view> Words(std::u16string_view text)
{
    std::vector<std::u16string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        // Only the blank character separates; other white space stays inside a word.
        while (at < text.size() && text[at] == u' ')
            ++at;
        const std::size_t start = at;
        while (at < text.size() && text[at] != u' ')
            ++at;
        if (at > start)
            words.push_back(text.substr(start, at - start));
    }
    return words;
}

// Where the milliseconds stand in a time picture: right after the seconds,
// else after the last hour or minute field, else at its end; so that they
// come before a designator that ends the picture. Writer and reader both
// place them here.
std::size_t FractionPlace(std::u16string_view picture)
{
    // Example: for "h:mm:ss tt" the last s stands at 6, so milliseconds go at 7, before " tt"; for
    // "HH:mm" they go at the end.
    const std::size_t second = picture.find_last_of(u"Ss");
    if (second != std::u16string_view::npos)
        return second + 1;
    const std::size_t field = picture.find_last_of(u"HhMm");
    return field == std::u16string_view::npos ? picture.size() : field + 1;
}

// A time picture without its designator fields (and the blanks they leave
// at either end).
std::u16string WithoutDesignator(std::u16string_view picture)
{
    std::u16string rest(picture);
    // Example: "h:mm:ss tt" becomes "h:mm:ss ", and trimming removes the trailing blank.
    std::erase_if(rest, [](char16_t c) { return c == u'T' || c == u't'; });
    return std::u16string(Trimmed(rest));
}

// A span is no time of day: it shows no designator and counts its hours on
// the 24-hour clock.
std::u16string SpanPicture(std::u16string_view picture)
{
    std::u16string span = WithoutDesignator(picture);
    // Example: "h:mm:ss tt" becomes "H:mm:ss", so 13 hours print as 13 rather than 1 with a
    // designator.
    std::replace(span.begin(), span.end(), u'h', u'H');
    return span;
}

} // namespace

bool CDateTimeValue::IsDateTimeType(LONG dataType)
{
    return dataType == kDateType || dataType == kTimeType || dataType == kDateAndTimeType
           || dataType == kTimeValueType || dataType == kDurationType;
}

bool CDateTimeValue::Validate()
{
    // Only the date fields are checked; month 1 of a leap year accepts day 28, the 29th.
    if (year <= kMaxYear && month >= 0 && month <= 11 && day >= 0 && day < MonthLength(year, month))
        return true;
    Clear();
    return false;
}

int CDateTimeValue::Compare(const CDateTimeValue& other) const
{
    // Fields compare from most to least significant; hasDate takes no part, so a dated value and a
    // span with equal fields compare equal.
    const std::int32_t mine[] = {year, month, day, hour, minute, second, fraction};
    const std::int32_t theirs[] = {other.year, other.month, other.day, other.hour,
                                   other.minute, other.second, other.fraction};
    for (std::size_t field = 0; field < std::size(mine); ++field) {
        if (mine[field] != theirs[field])
            return mine[field] < theirs[field] ? -1 : 1;
    }
    return 0;
}

std::int64_t CDateTimeValue::ToDayNumber() const
{
    // A span without date has year 0 and month 0, so its day number is simply its day count;
    // FormatDateTime and Parse rely on that.
    std::int64_t number = YearStart(year) + day;
    if (month >= 0 && month <= 11) {
        for (int before = 0; before < month; ++before)
            number += MonthLength(year, before);
    }
    return number;
}

void CDateTimeValue::FromDayNumber(std::int64_t dayNumber)
{
    dayNumber = std::clamp<std::int64_t>(dayNumber, 0, YearStart(kMaxYear + 1) - 1);
    // Dividing by the mean Gregorian year length lands near the right year; the two loops then
    // step it until YearStart(year) <= dayNumber < YearStart(year + 1).
    std::int64_t estimate = static_cast<std::int64_t>(static_cast<double>(dayNumber) / 365.2425);
    estimate = std::clamp<std::int64_t>(estimate, 0, kMaxYear);
    while (estimate > 0 && YearStart(estimate) > dayNumber)
        --estimate;
    while (estimate < kMaxYear && YearStart(estimate + 1) <= dayNumber)
        ++estimate;
    std::int64_t rest = dayNumber - YearStart(estimate);
    int walked = 0;
    // The walk stops at December, so whatever days remain after eleven months belong to December.
    while (walked < 11 && rest >= MonthLength(estimate, walked))
        rest -= MonthLength(estimate, walked++);
    year = static_cast<std::int32_t>(estimate);
    month = walked;
    day = static_cast<std::int32_t>(rest);
}

void CDateTimeValue::SetTimeOfDay(std::uint64_t milliseconds)
{
    // Example: 45296250 ms gives fraction 250 * 32 = 8000, second 56, minute 34 and hour 12; hours
    // are not wrapped at 24.
    fraction = static_cast<std::int32_t>(milliseconds % 1000 * kUnitsPerMillisecond);
    second = static_cast<std::int32_t>(milliseconds / 1000 % 60);
    minute = static_cast<std::int32_t>(milliseconds / 60000 % 60);
    hour = static_cast<std::int32_t>(milliseconds / kMillisecondsPerHour);
}

bool CDateTimeValue::FromVariant(LONG dataType, const VARIANT& value)
{
    Clear();
    switch (dataType) {
    case kDateType: {
        plat::CVariant packed;
        // Any VARIANT that converts to a 32-bit unsigned number is accepted; its bytes hold year -
        // 1900, the 1-based month and the 1-based day, made 0-based here.
        if (FAILED(packed.ChangeType(VT_UI4, &value)))
            return false;
        year = static_cast<std::int32_t>(packed.ulVal & 0xFF) + kFirstPackedYear;
        month = static_cast<std::int32_t>(packed.ulVal >> 8 & 0xFF) - 1;
        day = static_cast<std::int32_t>(packed.ulVal >> 16 & 0xFF) - 1;
        Validate();
        hasDate = true;
        return true;
    }
    case kTimeType:
    case kDurationType: {
        if (value.vt != VT_UI8)
            return false;
        // The low 16 bits count days and the next 28 bits milliseconds; a Duration keeps the count
        // as its day field, while a Time treats 0 as no date and any other count as days after 1
        // January 1984, so 1 becomes 2 January 1984.
        const std::uint64_t days = value.ullVal & 0xFFFF;
        SetTimeOfDay(value.ullVal >> 16 & 0xFFFFFFF);
        if (dataType == kDurationType) {
            day = static_cast<std::int32_t>(days);
            return true;
        }
        hasDate = days != 0;
        if (hasDate)
            FromDayNumber(static_cast<std::int64_t>(days) + kDay1984);
        return true;
    }
    case kDateAndTimeType: {
        if (value.vt != VT_UI8)
            return false;
        const std::uint64_t packed = value.ullVal;
        // The masks take a 6-bit month, 5-bit day, 5-bit hour, 6-bit minute and 16-bit
        // milliseconds; e.g. minute 5 with 61500 ms becomes minute 6, second 1 and fraction 16000.
        year = static_cast<std::int32_t>(packed & 0xFF) + kFirstPackedYear;
        month = static_cast<std::int32_t>(packed >> 8 & 0x3F) - 1;
        day = static_cast<std::int32_t>(packed >> 16 & 0x1F) - 1;
        // Milliseconds of 60000 or more carry into the minute, as a clock
        // reading the wire bytes does.
        SetTimeOfDay((packed >> 24 & 0x1F) * kMillisecondsPerHour + (packed >> 32 & 0x3F) * 60000
                     + (packed >> 40 & 0xFFFF));
        Validate();
        hasDate = true;
        return true;
    }
    case kTimeValueType: {
        if (value.vt != VT_I8)
            return false;
        const std::int64_t units = value.llVal;
        // Negative counts are split with the sign multiplied back out so each clock field stays
        // non-negative; the day count keeps the sign of the division.
        const std::int64_t sign = units < 0 ? -1 : 1;
        fraction = static_cast<std::int32_t>(sign * (units % kUnitsPerSecond));
        second = static_cast<std::int32_t>(sign * (units / kUnitsPerSecond % 60));
        minute = static_cast<std::int32_t>(sign * (units / (kUnitsPerSecond * 60) % 60));
        hour = static_cast<std::int32_t>(sign * (units / (kUnitsPerSecond * 3600) % 24));
        const std::int64_t days = units / (kUnitsPerSecond * 86400);
        // Any set bit above the lower 32 makes the count a time since 1 January 1972; a
        // non-negative count below 2^32 units (about 1.55 days), such as 117152000, forms a span:
        // 1 hour, 1 minute, 1 second and 0 days.
        hasDate = (static_cast<std::uint64_t>(units) >> 32) != 0;
        if (hasDate)
            FromDayNumber(days + kDay1972);
        else
            day = static_cast<std::int32_t>(days);
        return true;
    }
    default:
        return false;
    }
}

std::u16string CDateTimeValue::Format(LONG dataType, std::u16string_view shortDate, std::u16string_view timeFormat,
                                      std::u16string_view am, std::u16string_view pm) const
{
    // Time and a dated TimeValue show milliseconds only when non-zero and no date is printed;
    // DateAndTime never shows them; a Duration shows them whenever non-zero; spans go through
    // SpanPicture and so print neither designator nor 12-hour hours.
    switch (dataType) {
    case kDateType:
        return FormatDate(shortDate);
    case kTimeType:
        return FormatDateTime(false, true, true, shortDate, timeFormat, am, pm);
    case kTimeValueType:
        if (hasDate)
            return FormatDateTime(false, true, true, shortDate, timeFormat, am, pm);
        return FormatDateTime(false, true, true, shortDate, SpanPicture(timeFormat), am, pm);
    case kDateAndTimeType:
        return FormatDateTime(true, true, true, shortDate, timeFormat, am, pm);
    case kDurationType:
        return FormatDateTime(false, true, false, shortDate, SpanPicture(timeFormat), am, pm);
    default:
        return {};
    }
}

std::u16string CDateTimeValue::FormatDateTime(bool noFraction, bool fractionIfSet, bool dateHidesFraction,
                                              std::u16string_view shortDate, std::u16string_view timeFormat,
                                              std::u16string_view am, std::u16string_view pm) const
{
    std::u16string text;
    if (hasDate) {
        // A date is printed in the short date picture followed by a blank; without a date, a
        // positive day count prefixes the time as "N.", e.g. one day and one second with
        // "HH:mm:ss" gives "1.00:00:01".
        text = FormatDate(shortDate) + u" ";
        noFraction = noFraction || dateHidesFraction;
    } else if (const std::int64_t days = ToDayNumber(); days > 0) {
        text = Padded(days, 0) + u".";
    }
    return text + FormatTime(timeFormat, noFraction, fractionIfSet, am, pm);
}

std::u16string CDateTimeValue::FormatDate(std::u16string_view pattern) const
{
    // Upper-casing makes d, m and y fields in either case, and letters outside fields come out in
    // upper case. A run's length is only the minimum width: with "dd.MM.yy", 5 March 2024 gives
    // "05.03.2024".
    const std::u16string upper = Upper(pattern);
    std::u16string text;
    for (std::size_t at = 0; at < upper.size();) {
        const char16_t letter = upper[at];
        std::size_t run = 1;
        while (at + run < upper.size() && upper[at + run] == letter)
            ++run;
        if (letter == u'D')
            text += Padded(std::int64_t{day} + 1, run);
        else if (letter == u'M')
            text += Padded(std::int64_t{month} + 1, run);
        else if (letter == u'Y')
            text += Padded(year, run);
        else
            text.append(run, letter);
        at += run;
    }
    return text;
}

std::u16string CDateTimeValue::FormatTime(std::u16string_view pattern, bool noFraction, bool fractionIfSet,
                                          std::u16string_view am, std::u16string_view pm) const
{
    const std::size_t place = FractionPlace(pattern);
    std::u16string text = FormatClock(pattern.substr(0, place), am, pm);
    // Milliseconds are rounded to nearest and held at 999: fraction 8000 gives 8016 / 32 = 250,
    // while 31999 would give 1000 and prints 999.
    if (!noFraction && (fraction != 0 || !fractionIfSet))
        text += u"." + Padded(std::min<std::int64_t>((std::int64_t{fraction} + 16) / kUnitsPerMillisecond, 999), 3);
    return text + FormatClock(pattern.substr(place), am, pm);
}

std::u16string CDateTimeValue::FormatClock(std::u16string_view pattern, std::u16string_view am,
                                           std::u16string_view pm) const
{
    std::u16string text;
    for (std::size_t at = 0; at < pattern.size();) {
        const char16_t letter = pattern[at];
        std::size_t run = 1;
        while (at + run < pattern.size() && pattern[at + run] == letter)
            ++run;
        switch (letter) {
        case u'H':
            text += Padded(hour, run);
            break;
        case u'h':
            // On the 12-hour clock hour 0 prints 12, 12 stays 12 and 13 prints 1.
            text += Padded(hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour), run);
            break;
        case u'M':
        case u'm':
            text += Padded(minute, run);
            break;
        case u'S':
        case u's':
            text += Padded(second, run);
            break;
        case u'T':
        case u't':
            // A run of designator letters writes the designator once; hours 0 to 11 count as
            // morning.
            text += hour <= 11 ? am : pm;
            break;
        default:
            // Any other letter, digit or separator is copied as often as its run repeats it.
            text.append(run, letter);
        }
        at += run;
    }
    return text;
}

bool CDateTimeValue::Parse(LONG dataType, std::u16string_view text, std::u16string_view shortDate,
                           std::u16string_view timeFormat, std::u16string_view timeSeparator, std::u16string_view am,
                           std::u16string_view pm)
{
    Clear();
    // The packed date and date-and-time forms store the year in one byte, so parsed years outside
    // 1900 to 2155 are refused.
    const auto packedYear = [this] { return year >= kFirstPackedYear && year <= kLastPackedYear; };
    switch (dataType) {
    case kDateType:
        return ParseDate(text, shortDate) && packedYear();
    case kDateAndTimeType:
        return ParseDateTime(text, shortDate, timeFormat, timeSeparator, am, pm) && packedYear();
    case kTimeType: {
        // A Time accepts no date (day number 0) or a date within the 65536 days its 16-bit field
        // can count from 1 January 1984.
        if (!ParseDateTime(text, shortDate, timeFormat, timeSeparator, am, pm) || hour > 23)
            return false;
        const std::int64_t days = ToDayNumber();
        return days == 0 || (days >= kDay1984 && days <= kLastTimeDay);
    }
    case kTimeValueType: {
        if (!ParseDateTime(text, shortDate, timeFormat, timeSeparator, am, pm))
            return false;
        // A dated TimeValue cannot precede 1 January 1972, where its count begins.
        const std::int64_t days = ToDayNumber();
        return days == 0 || days >= kDay1972;
    }
    case kDurationType: {
        if (!ParseDateTime(text, shortDate, timeFormat, timeSeparator, am, pm) || hour > 23)
            return false;
        // For a duration the day number is the day count, limited to the 16-bit field.
        const std::int64_t days = ToDayNumber();
        return days >= 0 && days <= kLongestDuration;
    }
    default:
        return false;
    }
}

bool CDateTimeValue::ParseDate(std::u16string_view text, std::u16string_view pattern)
{
    // Example: "05.03.2024" with "dd.MM.yyyy" reads 5, matches '.', reads 3, matches '.', reads
    // 2024, leaving day 4 and month 2 0-based.
    text = Trimmed(text);
    const std::u16string upper = Upper(Trimmed(pattern));
    bool yearRead = false;
    bool monthRead = false;
    bool dayRead = false;
    std::size_t at = 0;
    std::size_t next = 0;
    while (next < upper.size() && at < text.size()) {
        const char16_t letter = upper[next];
        if (letter != u'D' && letter != u'M' && letter != u'Y') {
            if (text[at] != letter)
                return false;
            ++next;
            ++at;
            continue;
        }
        // The number is read from the rest of the text; afterwards the text advances by one
        // character and any digits after it, and the pattern past the whole run of the field
        // letter.
        const std::optional<std::int32_t> number = ReadDecimalInteger(text.substr(at));
        if (!number)
            return false;
        if (letter == u'Y') {
            year = *number;
            yearRead = true;
        } else if (letter == u'M') {
            month = *number - 1;
            monthRead = true;
        } else {
            day = *number - 1;
            dayRead = true;
        }
        while (next < upper.size() && upper[next] == letter)
            ++next;
        ++at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
    }
    // Leftover text or a missing field fails; Validate then refuses and clears an impossible date
    // such as day 31 of April.
    return at >= text.size() && yearRead && monthRead && dayRead && Validate();
}

bool CDateTimeValue::ParseDateTime(std::u16string_view text, std::u16string_view datePattern,
                                   std::u16string_view timePattern, std::u16string_view timeSeparator,
                                   std::u16string_view am, std::u16string_view pm)
{
    text = Trimmed(text);
    // A minus sign anywhere rejects the text, so no negative field or span can be read.
    if (text.find(u'-') != std::u16string_view::npos)
        return false;
    const std::vector<std::u16string_view> words = Words(text);
    if (words.empty() || words.size() > 3)
        return false;
    std::optional<std::u16string_view> datePart;
    std::u16string timePart;
    for (const std::u16string_view word : words) {
        // A word holding the time separator or a designator belongs to the time and is joined with
        // single blanks; the one other word, if any, is the date, and a second such word fails.
        // Example: "05.03.2024 11:59:58.250 PM" gives date "05.03.2024" and time "11:59:58.250
        // PM".
        if (Contains(word, timeSeparator) || Contains(word, am) || Contains(word, pm)) {
            timePart += timePart.empty() ? std::u16string(word) : u" " + std::u16string(word);
        } else if (datePart) {
            return false;
        } else {
            datePart = word;
        }
    }
    if (datePart) {
        if (!ParseDate(*datePart, datePattern))
            return false;
        hasDate = true;
    }
    if (timePart.empty())
        return true;

    // A text without designator (a span, or a time written on the 24-hour
    // clock) reads the hours as they stand.
    const std::u16string upper = Upper(timePattern);
    const std::u16string pattern = WithoutDesignator(upper);
    // The morning designator is tested first, so a text holding both counts as morning; either one
    // is accepted only when the picture has a designator field.
    const bool morning = Contains(timePart, am);
    const bool afternoon = !morning && Contains(timePart, pm);
    if (morning || afternoon) {
        if (upper.find(u'T') == std::u16string::npos)
            return false;
        const std::u16string_view designator = morning ? am : pm;
        // Only the first occurrence is removed, and the blanks it leaves are trimmed.
        timePart.erase(timePart.find(designator), designator.size());
        timePart = Trimmed(timePart);
    }
    // For "h:mm:ss tt" the patterns are "H:MM:SS.F" and "H:MM:SS", preceded without a date by
    // "D.H:MM:SS.F" and "D.H:MM:SS"; the first that reads the whole text wins, so "1.00:00:01"
    // fails the first and is taken by the second.
    std::u16string withFraction = pattern;
    withFraction.insert(FractionPlace(withFraction), u".F");
    std::vector<std::u16string> attempts;
    if (!datePart) {
        attempts.push_back(u"D." + withFraction);
        attempts.push_back(u"D." + pattern);
    }
    attempts.push_back(withFraction);
    attempts.push_back(pattern);
    // Each attempt restarts from this copy, because a failed ParseTime leaves partial fields and a
    // D field moves the date.
    const CDateTimeValue before = *this;
    const auto parsed = std::find_if(attempts.begin(), attempts.end(), [&](const std::u16string& attempt) {
        *this = before;
        return ParseTime(timePart, attempt);
    });
    if (parsed == attempts.end())
        return false;
    // 12 AM becomes midnight and 1 to 11 PM add 12, while 12 PM stays noon; e.g. "11:59:58.250 PM"
    // reads 11 and becomes hour 23.
    if (morning && hour == 12)
        hour = 0;
    if (afternoon && hour < 12)
        hour += 12;
    // ParseTime takes any digits for a field, so this check rejects values such as 24 hours or 60
    // minutes.
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && fraction >= 0
           && fraction < kUnitsPerSecond;
}

bool CDateTimeValue::ParseTime(std::u16string_view text, std::u16string_view pattern)
{
    hour = minute = second = fraction = 0;
    if (text.empty() || pattern.empty())
        return false;
    std::size_t at = 0;
    std::size_t next = 0;
    while (next < pattern.size() && at < text.size()) {
        const char16_t letter = pattern[next];
        // A blank in the pattern matches any run of blanks in the text, including none.
        if (letter == u' ') {
            while (next < pattern.size() && pattern[next] == u' ')
                ++next;
            while (at < text.size() && text[at] == u' ')
                ++at;
            continue;
        }
        // Literal characters must match exactly; since the pattern is upper case, letters outside
        // fields must be upper case in the text too.
        if (letter != u'D' && letter != u'F' && letter != u'H' && letter != u'M' && letter != u'S') {
            if (text[at] != letter)
                return false;
            ++next;
            ++at;
            continue;
        }
        while (next < pattern.size() && pattern[next] == letter)
            ++next;
        std::u16string digits;
        const std::optional<std::int64_t> number = ReadDigits(text, at, &digits);
        if (!number)
            return false;
        if (letter == u'D') {
            // The count is added to the current day number: after a date it moves the date;
            // without one it becomes a date in year 0 whose day number equals the count. The round
            // trip fails when FromDayNumber had to clamp beyond year 999999.
            const std::int64_t dayNumber = ToDayNumber() + *number;
            FromDayNumber(dayNumber);
            if (ToDayNumber() != dayNumber)
                return false;
        } else if (letter == u'F') {
            // Fraction digits are padded or cut to six and rounded up to the next 1/32 ms: "250"
            // gives 250000 millionths and (8000000000 + 31999) / 1000000 = 8000 units.
            digits.resize(kFractionDigits, u'0');
            std::int64_t millionths = 0;
            for (const char16_t digit : digits)
                millionths = millionths * 10 + (digit - u'0');
            fraction = static_cast<std::int32_t>((millionths * kUnitsPerSecond + 31999) / 1000000);
        } else if (*number > std::numeric_limits<std::int32_t>::max()) {
            return false;
        } else {
            (letter == u'H' ? hour : letter == u'M' ? minute : second) = static_cast<std::int32_t>(*number);
        }
    }
    // Both pattern and text must be used up, so a missing field or trailing text fails this
    // attempt.
    return next == pattern.size() && at == text.size();
}

} // namespace display
