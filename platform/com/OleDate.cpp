/*
 * Converts automation dates between their double form, calendar fields and locale text.
 * DateToFields and FieldsToDate shift between the 1899-12-30 epoch and the Unix epoch so they can
 * reuse the UTC calendar routines. The time of day stays a forward fraction even for negative
 * days. DateToText formats fields with the locale's order, separators and clock. TextToDate
 * tokenizes text, matches a date pattern and then a time pattern, and hands the fields to
 * FieldsToDate for range checks.
 */
#include "platform/com/OleDate.h"

#include "platform/base/UtcTime.h"
#include "platform/base/CaseFold.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace plat {

namespace {

constexpr double kMinDate = -657434.0;       // 100-01-01
constexpr double kMaxDate = 2958465.999995;  // 9999-12-31 23:59:59
// Days between the automation epoch and the Unix epoch, so automation day 0 is Unix day -25569.
constexpr std::int64_t kDaysFrom1899To1970 = 25569;

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12; FieldsToDate checks it before calling here.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::u16string Ascii(const char* text)
{
    std::u16string result;
    // Widens each byte to one UTF-16 unit without decoding.
    for (; *text; ++text)
        result.push_back(static_cast<char16_t>(*text));
    return result;
}

// One lexical piece: a Number keeps its value and digit count, a Word its text, a Separator its
// single character.
struct SToken {
    enum Kind { Number, Word, Separator } kind;
    std::u16string text;
    int value = 0;
    int digits = 0;
};

std::vector<SToken> Tokenize(std::u16string_view text)
{
    std::vector<SToken> tokens;
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        // Blanks and commas only split tokens; they never reach the parser.
        if (c == u' ' || c == u'\t' || c == u',') {
            ++i;
        } else if (c >= u'0' && c <= u'9') {
            SToken token{SToken::Number, {}, 0, 0};
            for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
                // Only the first nine digits enter value so the int cannot overflow, while digits
                // counts them all: "12345678901" gives value 123456789 and digits 11.
                token.value = token.digits < 9 ? token.value * 10 + (text[i] - u'0') : token.value;
                ++token.digits;
            }
            tokens.push_back(token);
        } else if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0x80) {
            SToken token{SToken::Word, {}, 0, 0};
            for (; i < text.size() && ((text[i] >= u'A' && text[i] <= u'Z') || (text[i] >= u'a' && text[i] <= u'z') ||
                                       text[i] >= 0x80 || text[i] == u'.');
                 ++i)
                token.text.push_back(text[i]);
            tokens.push_back(token);
        } else {
            // Every other character becomes its own one-character separator, so text[0] always
            // exists for the separator tests.
            tokens.push_back({SToken::Separator, std::u16string(1, c), 0, 0});
            ++i;
        }
    }
    return tokens;
}

bool IsDateSeparator(const SToken& token, const CComLocale& locale)
{
    // Besides the locale's own separator, slash, hyphen and dot are always accepted.
    return token.kind == SToken::Separator &&
           (token.text[0] == locale.dateSeparator || token.text[0] == u'/' || token.text[0] == u'-' ||
            token.text[0] == u'.');
}

bool IsTimeSeparator(const SToken& token, const CComLocale& locale)
{
    return token.kind == SToken::Separator && (token.text[0] == locale.timeSeparator || token.text[0] == u':');
}

int FullYear(const SToken& token)
{
    // Years of one or two digits pivot at 30: 29 becomes 2029 and 30 becomes 1930. Longer years
    // are taken as written.
    if (token.digits <= 2)
        return token.value < 30 ? 2000 + token.value : 1900 + token.value;
    return token.value;
}

} // namespace

bool IsValidDate(DATE date)
{
    return date >= kMinDate && date <= kMaxDate;
}

bool DateToFields(DATE date, SDateFields& fields)
{
    if (!IsValidDate(date))
        return false;
    // The whole part is the day and the absolute fraction is the time of day, so -1.25 gives day
    // -1 and 21600 seconds (06:00).
    double wholeDays = std::trunc(date);
    long long seconds = std::llround(std::fabs(date - wholeDays) * 86400.0);
    // Rounding can reach a full day, as with fraction 0.999999999; the carry moves one day away
    // from zero, following the sign of the date.
    if (seconds >= 86400) {
        seconds -= 86400;
        wholeDays += date < 0 ? -1 : 1;
    }
    // Subtracting 25569 turns the automation day into a Unix day, which BreakDownUtc splits into
    // calendar fields.
    const UtcFields day = BreakDownUtc((static_cast<std::int64_t>(wholeDays) - kDaysFrom1899To1970) * 86400);
    fields.year = day.year;
    fields.month = day.month;
    fields.day = day.day;
    fields.weekday = day.weekday;
    fields.hour = static_cast<int>(seconds / 3600);
    fields.minute = static_cast<int>(seconds / 60 % 60);
    fields.second = static_cast<int>(seconds % 60);
    return true;
}

bool FieldsToDate(const SDateFields& fields, DATE& date)
{
    // The month is checked before DaysInMonth indexes its table; years 100 to 9999 match the valid
    // DATE range.
    if (fields.year < 100 || fields.year > 9999 || fields.month < 1 || fields.month > 12 || fields.day < 1 ||
        fields.day > DaysInMonth(fields.year, fields.month) || fields.hour < 0 || fields.hour > 23 ||
        fields.minute < 0 || fields.minute > 59 || fields.second < 0 || fields.second > 59)
        return false;
    UtcFields day;
    day.year = fields.year;
    day.month = fields.month;
    day.day = fields.day;
    // The UTC seconds for the day are divided into days, then shifted by 25569 onto the automation
    // epoch.
    const double days = static_cast<double>(UtcToSeconds(day) / 86400 + kDaysFrom1899To1970);
    const double time = (fields.hour * 3600 + fields.minute * 60 + fields.second) / 86400.0;
    // Before the epoch the time is subtracted so the fraction still counts forward from midnight:
    // day -1 at 06:00 becomes -1.25.
    date = days < 0 ? days - time : days + time;
    return true;
}

bool DateToText(DATE date, const CComLocale& locale, std::u16string& text)
{
    SDateFields fields;
    if (!DateToFields(date, fields))
        return false;
    char buffer[64];
    std::string result;
    // Midnight prints the date alone and day 0 with a time prints the time alone; 0.0 itself
    // prints the date.
    const bool hasTime = fields.hour || fields.minute || fields.second;
    const bool hasDate = std::trunc(date) != 0.0 || !hasTime;
    if (hasDate) {
        const char separator = static_cast<char>(locale.dateSeparator);
        switch (locale.dateOrder) {
        case EDateOrder::MonthDayYear:
            // Month-first output is unpadded, while the other orders zero-pad day and month.
            std::snprintf(buffer, sizeof buffer, "%d%c%d%c%d", fields.month, separator, fields.day, separator, fields.year);
            break;
        case EDateOrder::DayMonthYear:
            std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%d", fields.day, separator, fields.month, separator, fields.year);
            break;
        case EDateOrder::YearMonthDay:
            std::snprintf(buffer, sizeof buffer, "%04d%c%02d%c%02d", fields.year, separator, fields.month, separator, fields.day);
            break;
        }
        result = buffer;
    }
    text = Ascii(result.c_str());
    if (hasTime || !hasDate) {
        const char separator = static_cast<char>(locale.timeSeparator);
        if (locale.use24HourClock) {
            std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%02d", fields.hour, separator, fields.minute, separator, fields.second);
        } else {
            // The twelve-hour clock maps hour 0 to 12 and 13 to 1; the trailing space in the
            // format separates the designator appended below.
            const int hour = fields.hour % 12 == 0 ? 12 : fields.hour % 12;
            std::snprintf(buffer, sizeof buffer, "%d%c%02d%c%02d ", hour, separator, fields.minute, separator, fields.second);
        }
        if (!text.empty())
            text.push_back(u' ');
        text += Ascii(buffer);
        if (!locale.use24HourClock)
            text += fields.hour < 12 ? locale.amDesignator : locale.pmDesignator;
    }
    return true;
}

bool TextToDate(std::u16string_view text, const CComLocale& locale, DATE& date)
{
    const std::vector<SToken> tokens = Tokenize(text);
    SDateFields fields;
    bool hasDate = false;
    bool hasTime = false;
    std::size_t i = 0;
    // date: number sep number sep number
    if (tokens.size() >= 5 && tokens[0].kind == SToken::Number && IsDateSeparator(tokens[1], locale) &&
        tokens[2].kind == SToken::Number && IsDateSeparator(tokens[3], locale) && tokens[4].kind == SToken::Number) {
        const SToken& a = tokens[0];
        const SToken& b = tokens[2];
        const SToken& c = tokens[4];
        // A four-digit first number forces year-month-day whatever the locale; otherwise the
        // locale's order decides, month first by default. With DayMonthYear, "1/2/30" reads as day
        // 1, month 2, year 1930.
        if (a.digits == 4 || locale.dateOrder == EDateOrder::YearMonthDay) {
            fields.year = FullYear(a), fields.month = b.value, fields.day = c.value;
        } else if (locale.dateOrder == EDateOrder::DayMonthYear) {
            fields.day = a.value, fields.month = b.value, fields.year = FullYear(c);
        } else {
            fields.month = a.value, fields.day = b.value, fields.year = FullYear(c);
        }
        hasDate = true;
        i = 5;
    }
    // time: number sep number [sep number] [designator]
    if (i + 2 < tokens.size() + 0 && tokens[i].kind == SToken::Number && IsTimeSeparator(tokens[i + 1], locale) &&
        tokens[i + 2].kind == SToken::Number) {
        // Hours and minutes are not range-checked here; FieldsToDate rejects out-of-range values.
        fields.hour = tokens[i].value;
        fields.minute = tokens[i + 2].value;
        i += 3;
        if (i + 1 < tokens.size() && IsTimeSeparator(tokens[i], locale) && tokens[i + 1].kind == SToken::Number) {
            fields.second = tokens[i + 1].value;
            i += 2;
        }
        if (i < tokens.size() && tokens[i].kind == SToken::Word) {
            const std::u16string_view word = tokens[i].text;
            const bool am = EqualNoCase(word, locale.amDesignator) || EqualNoCase(word, u"AM");
            const bool pm = EqualNoCase(word, locale.pmDesignator) || EqualNoCase(word, u"PM");
            // A designator needs an hour from 1 to 12 and must match the locale's AM/PM text or
            // the English one, ignoring case.
            if ((!am && !pm) || fields.hour < 1 || fields.hour > 12)
                return false;
            // 12 AM becomes 0, 12 PM stays 12, and 3 PM becomes 15.
            fields.hour = fields.hour % 12 + (pm ? 12 : 0);
            ++i;
        }
        hasTime = true;
    }
    // Any leftover token, or text with neither a date nor a time, fails the parse.
    if (i != tokens.size() || (!hasDate && !hasTime))
        return false;
    if (!hasDate) {
        // A time alone goes on day 0, so the result is just the fraction of a day.
        fields.year = 1899, fields.month = 12, fields.day = 30;
    }
    return FieldsToDate(fields, date);
}

} // namespace plat
