/*
 * Turns a run-time variable's value into display text, and turns user date and time pictures into
 * strftime formats. FormatVariableValue chooses a path by the type's kind. Numbers are scaled by
 * the type's factor, clamped, and passed through the type's display format, with a default text
 * when the format is rejected. Enumerators, bit enumerators and indexes are looked up in the
 * type's sets, and packed dates, date-times and durations are decoded from their bytes.
 * ConvertDatePattern and ConvertTimePattern share ConvertPicture; FormatLocaleDateTime joins their
 * results, rewrites the "%#" flag and calls strftime with a growing buffer.
 */
#include "core/processing/ValueTextFormatting.h"

#include "core/model/DDBitEnumeratorSet.h"
#include "core/model/DDElement.h"
#include "core/model/DDEnumeratorSet.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDType.h"
#include "core/model/DDVariable.h"
#include "core/values/CommonException.h"
#include "core/values/DateTimeBytes.h"
#include "platform/base/PrintfFormat.h"
#include "platform/base/UtcTime.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Error code and source of the exception that ThrowUnsupported raises.
constexpr std::uint32_t kUnsupportedType = 2100;
constexpr const char* kFormattingErrorSource = "Tessary.DLL";
// 24 h × 3600 s × 1000 ms; DurationText multiplies whole days by it.
constexpr std::int64_t kMillisecondsPerDay = 86400000;

// A product truncated toward zero into the range of T; NaN gives 0.
template <typename T>
T TruncateInto(double value)
{
    if (std::isnan(value))
        return 0;
    // Out-of-range products are clamped before truncation, so the cast never gets a value outside
    // T: 3e10 into int32_t gives 2147483647, -5.7 into uint32_t gives 0, and 7.9 gives 7.
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::trunc(value < low ? low : (value > high ? high : value)));
}

// Description formats may leave out their leading "%".
std::string DisplayFormat(const CDDType& type)
{
    const std::string format(type.getDisplayFormat());
    // "5.2f" becomes "%5.2f". An empty format stays empty, and callers read that as having no
    // display format.
    return format.empty() || format.front() == '%' ? format : "%" + format;
}

CStrPP FloatText(double value)
{
    // The number's default text, used when the display format is empty or rejected.
    return CStrPP(value, nullptr);
}

CStrPP RealText(const CDDType& type, double value)
{
    const std::string format = DisplayFormat(type);
    if (!format.empty()) {
        // TryReal gives nothing for a format that does not suit a real value, so a format such as
        // "%d" falls back to the default text.
        if (const std::optional<std::string> text = CPrintfFormat::TryReal(format.c_str(), value))
            return CStrPP(text->c_str());
    }
    return FloatText(value);
}

CStrPP IntText(const CDDType& type, std::int32_t value)
{
    const std::string format = DisplayFormat(type);
    if (!format.empty()) {
        if (const std::optional<std::string> text = CPrintfFormat::TryInteger(format.c_str(), value))
            return CStrPP(text->c_str());
    }
    // A missing or rejected format gives plain decimal text.
    return CStrPP(static_cast<int>(value));
}

// Without a format an unsigned value shows in the float format.
CStrPP UnsignedText(const CDDType& type, std::uint32_t value)
{
    const std::string format = DisplayFormat(type);
    if (!format.empty()) {
        if (const std::optional<std::string> text = CPrintfFormat::TryUnsigned(format.c_str(), value))
            return CStrPP(text->c_str());
    }
    return FloatText(static_cast<double>(value));
}

CStrPP EnumeratorText(const CDDType& type, const CDDCommonVariant& value)
{
    const CDDEnumeratorSet* enumerators = type.getcEnumeratorSet();
    // The value is narrowed to 32 bits for the lookup. With no enumerator set, or no entry for the
    // value, the text is empty.
    const CDDEnumerator* enumerator =
        enumerators ? enumerators->getcItem(static_cast<std::int32_t>(value.getLong())) : nullptr;
    return enumerator ? enumerator->getDescription() : CStrPP();
}

CStrPP BitEnumeratorText(const CDDType& type, const CDDCommonVariant& value)
{
    const CDDBitEnumeratorSet* enumerators = type.getcBitEnumeratorSet();
    if (!enumerators)
        return CStrPP();
    const auto bits = static_cast<std::uint32_t>(value.getLong());
    std::string text;
    // Gives one character per entry, in the set's iteration order: '1' only when every bit of the
    // entry's mask is set. Bits 0b101 with masks 1, 2 and 4 give "101", and a mask of 0 always
    // gives '1'.
    for (auto entry = enumerators->getcBegin(); entry != enumerators->getcEnd(); ++entry) {
        const auto mask = static_cast<std::uint32_t>(entry->second.getValue());
        text += (bits & mask) == mask ? '1' : '0';
    }
    return CStrPP(text.c_str());
}

CStrPP IndexText(const CDDType& type, const CDDCommonVariant& value)
{
    const CDDItemArray* items = type.getcArrayObject();
    // getInt is the position in the type's item array. With no array or no element there, the text
    // is empty.
    const CDDElement* element = items ? items->getcItem(value.getInt()) : nullptr;
    return element ? element->getDescription() : CStrPP();
}

CStrPP PasswordText(const CDDCommonVariant& value)
{
    // One '*' per character of the value, so only the password's length shows.
    return CStrPP('*', value.getString().Length());
}

CStrPP DayMonthYear(int day, int month, int year)
{
    char text[32];
    // Day and month are zero-padded to two digits and the year to four: day 5, month 3 and year
    // 987 give "05-03-0987".
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", day, month, year);
    return CStrPP(text);
}

// A packed date is decoded from its wire bytes; any other value holds
// seconds since 1970.
CStrPP DateText(const CDDCommonVariant& value)
{
    // vtDouble marks a packed value, whose bytes CDateTimeBytes decodes into fields.
    if (value.getVariantType() == vtDouble) {
        const CDateTimeBytes::SDate date = CDateTimeBytes(EDateTimeKind::Date, value.getDouble()).Date();
        return DayMonthYear(date.day, date.month, date.year);
    }
    return FormatDate(value.getDateTime());
}

std::tm BrokenDown(const CDDCommonVariant& value)
{
    // A value that is not packed comes already broken down from the variant.
    if (value.getVariantType() != vtDouble)
        return value.GetDateTime();
    const CDateTimeBytes::SDateAndTime fields =
        CDateTimeBytes(EDateTimeKind::DateAndTime, value.getDouble()).DateAndTime();
    std::tm broken{};
    // tm counts years from 1900 and months from 0, so both decoded fields are shifted; the day is
    // 1-based in both.
    broken.tm_year = fields.year - 1900;
    broken.tm_mon = fields.month - 1;
    broken.tm_mday = fields.day;
    // Brought into tm_wday's 0..6 range: 7 becomes 0.
    broken.tm_wday = fields.weekday % 7;
    broken.tm_hour = fields.hour;
    broken.tm_min = fields.minute;
    // Milliseconds within the minute become whole seconds: 59999 gives 59 and the remainder is
    // dropped.
    broken.tm_sec = fields.milliseconds / 1000;
    broken.tm_isdst = fields.summerTime ? 1 : 0;
    return broken;
}

// A packed duration shows as its whole span in milliseconds.
CStrPP DurationText(const CDDCommonVariant& value)
{
    if (value.getVariantType() != vtDouble)
        return CStrPP(static_cast<long>(value.getDateTime()));
    const CDateTimeBytes::SSpan span = CDateTimeBytes(EDateTimeKind::Duration, value.getDouble()).Span();
    // Widened to 64 bits before multiplying, since 32-bit milliseconds overflow past about 24.8
    // days: 3 days and 500 ms give 259200500.
    const std::int64_t milliseconds = std::int64_t{span.days} * kMillisecondsPerDay + span.milliseconds;
    return CStrPP(std::to_string(milliseconds).c_str());
}

[[noreturn]] void ThrowUnsupported(const CDDVariable& variable)
{
    const CDDType* type = variable.getcTypeInfo();
    CStrPP description("Variable \"");
    // The message names the variable and its type through ToString(1). A variable without a type
    // names an empty type.
    description << variable.ToString(1) << "\" is of unsupported type \"" << (type ? type->ToString(1) : CStrPP())
                << "\"!";
    throw ECommonException(kUnsupportedType, kFormattingErrorSource, description);
}

struct SPictureLetter {
    // Matched case-sensitively, so the date table's 'M' and the time table's 'm' are different
    // letters.
    char letter;
    // Conversions for runs of 1, 2, ... letters; the last is the longest.
    std::vector<const char*> conversions;
};

// Doubles every "%", then replaces each run of a picture letter by the
// conversions of its longest pieces, left to right.
CStrPP ConvertPicture(const CStrPP& picture, const std::vector<SPictureLetter>& letters)
{
    const std::string text(picture);
    std::string converted;
    // at moves on by one for a plain character and by the whole run for a picture letter.
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const SPictureLetter* letter = nullptr;
        for (const SPictureLetter& candidate : letters) {
            if (candidate.letter == c)
                letter = &candidate;
        }
        if (!letter) {
            // A literal '%' is doubled so strftime prints it instead of reading a conversion.
            converted += c == '%' ? "%%" : std::string(1, c);
            ++at;
            continue;
        }
        std::size_t run = 0;
        while (at + run < text.size() && text[at + run] == c)
            ++run;
        at += run;
        const std::size_t longest = letter->conversions.size();
        // A run longer than the table is split into longest pieces first: five 'y' give "%Y" then
        // "%#y", and "dd/MM/yyyy" gives "%d/%m/%Y".
        for (; run >= longest; run -= longest)
            converted += letter->conversions.back();
        if (run > 0)
            converted += letter->conversions[run - 1];
    }
    return CStrPP(converted.c_str());
}

// The Windows run time's "%#x" (no leading zeros) is glibc's "%-x".
std::string ForThisRuntime(const std::string& format)
{
    std::string result;
    for (std::size_t at = 0; at < format.size(); ++at) {
        result += format[at];
        if (format[at] != '%' || at + 1 >= format.size())
            continue;
        const char next = format[++at];
        // Only the character right after a '%' is changed, and it is stepped over. So "%#d"
        // becomes "%-d", while "%%#d" stays as it is.
        result += next == '#' ? '-' : next;
    }
    return result;
}

} // namespace

CStrPP FormatDate(std::int64_t seconds)
{
    // Broken down in UTC by the platform helper, so the local time zone never shifts the day.
    const plat::UtcFields fields = plat::BreakDownUtc(seconds);
    return DayMonthYear(fields.day, fields.month, fields.year);
}

CStrPP ConvertDatePattern(const CStrPP& picture)
{
    // Runs of one to four letters: "yy" is the two-digit year, "MMM" the short month name and
    // "dddd" the full weekday name.
    static const std::vector<SPictureLetter> kLetters = {
        {'y', {"%#y", "%y", "%#Y", "%Y"}},
        {'M', {"%#m", "%m", "%b", "%B"}},
        {'d', {"%#d", "%d", "%a", "%A"}},
    };
    return ConvertPicture(picture, kLetters);
}

CStrPP ConvertTimePattern(const CStrPP& picture)
{
    // 'h' selects the 12-hour clock, and 't' or "tt" both give the AM/PM marker.
    static const std::vector<SPictureLetter> kLetters = {
        {'H', {"%#H", "%H"}},
        {'h', {"%#I", "%I"}},
        {'m', {"%#M", "%M"}},
        {'s', {"%#S", "%S"}},
        {'t', {"%p", "%p"}},
    };
    return ConvertPicture(picture, kLetters);
}

CStrPP FormatLocaleDateTime(const std::tm& fields, const CStrPP& datePicture, const CStrPP& timePicture)
{
    const std::string format =
        std::string(ConvertDatePattern(datePicture)) + " " + std::string(ConvertTimePattern(timePicture));
    // The buffer grows 1000, 4000, 16000, then 64000 characters and stops there. An empty format
    // is tried only once.
    std::vector<char> buffer(1000);
    const std::string native = ForThisRuntime(format);
    // strftime reports 0 both for an empty result and for one that does not
    // fit; a longer buffer tells them apart.
    while (std::strftime(buffer.data(), buffer.size(), native.c_str(), &fields) == 0 && !native.empty()
           && buffer.size() < 64000)
        buffer.resize(buffer.size() * 4);
    return CStrPP(buffer.data());
}

CStrPP FormatVariableValue(const CDDVariable& variable)
{
    // A variable without a type uses a default-constructed type, so the switch still runs.
    static const CDDType kUndefinedType;
    const CDDType& type = variable.getcTypeInfo() ? *variable.getcTypeInfo() : kUndefinedType;
    const CDDCommonVariant& value = *variable.getcValue();
    // Applied to every numeric kind before formatting.
    const double scaling = type.getScalingFactor();
    switch (type.getKind()) {
    case ddvTFloat:
        return RealText(type, scaling * static_cast<double>(value.getFloat()));
    case ddvTDouble:
        return RealText(type, scaling * value.getDouble());
    case ddvTInt:
        // Truncated after scaling: 7 with factor 0.5 gives 3.5 and shows 3.
        return IntText(type, TruncateInto<std::int32_t>(scaling * value.getInt()));
    case ddvTUnsigned: {
        // Read as unsigned long and narrowed to 32 bits before scaling.
        const auto number = static_cast<std::uint32_t>(value.getUnsignedLong());
        return UnsignedText(type, TruncateInto<std::uint32_t>(scaling * static_cast<double>(number)));
    }
    case ddvTEnumerator:
        return EnumeratorText(type, value);
    case ddvTBitEnumerator:
        return BitEnumeratorText(type, value);
    case ddvTIndex:
        return IndexText(type, value);
    case ddvTASCII:
    case ddvTPackedASCII:
    case ddvTBitString:
    case ddvTEUC:
    case ddvTVisible:
        // Each of these string kinds shows the stored text unchanged.
        return value.getString();
    case ddvTPassword:
        return PasswordText(value);
    case ddvTDate:
        return DateText(value);
    case ddvTTime:
        // ThrowUnsupported never returns, so nothing falls into the next case.
        ThrowUnsupported(variable);
    case ddvTDateAndTime:
        // Uses the default pictures, so the strftime format is "%m/%d/%Y %H:%M:%S".
        return FormatLocaleDateTime(BrokenDown(value));
    case ddvTDuration:
        return DurationText(value);
    default:
        // Any other kind gives an empty text.
        return CStrPP();
    }
}
