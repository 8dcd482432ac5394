/*
 * Implements Basic-style conversions on top of the VARIANT coercions: half-to-even rounding for
 * CInt and CLng, Val's lenient parsing, Like pattern matching, Str, CStr, Format, and a test of
 * whether two values differ. Format first reads through references and gives Null and Empty fixed
 * results. It then takes the date path or the number path, and a value that does not convert falls
 * back to CStr. Named formats are mapped to pattern text, and a pattern is split into sections at
 * ';'. The chosen section is parsed into an SNumberSection, and its digits come from decimal
 * rounding in RoundedDigits. Month and day names are fixed English text.
 */
#include "platform/com/VbConvert.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComErrors.h"
#include "platform/com/ComLocale.h"
#include "platform/com/ExactNumber.h"
#include "platform/com/OleDate.h"
#include "platform/base/CaseFold.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace plat {

namespace {

std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The decimal digits of |value| rounded half away from zero to `decimals`
// places, as integer part and fraction part.
void RoundedDigits(double value, int decimals, std::string& whole, std::string& fraction)
{
    char text[400];
    // 15 significant digits first, as the platform's decimal conversion keeps them.
    std::snprintf(text, sizeof text, "%.15g", std::fabs(value));
    const double decimalValue = std::strtod(text, nullptr);
    std::snprintf(text, sizeof text, "%.*f", decimals + 3, decimalValue);
    std::string digits = text;
    const std::size_t point = digits.find('.');
    std::string intPart = digits.substr(0, point);
    std::string fracPart = point == std::string::npos ? "" : digits.substr(point + 1);
    // Only the digit after the last kept place decides. 2.345 prints as 2.34500 with decimals 2,
    // fracPart[2] is '5', and the result is whole "2" and fraction "35", although the double is
    // slightly below 2.345.
    const bool roundUp = fracPart.size() > static_cast<std::size_t>(decimals) && fracPart[decimals] >= '5';
    fracPart.resize(decimals);
    std::string all = intPart + fracPart;
    // The carry runs right to left through the joined digits. 9.996 with two places turns "999"
    // into "000" and gains a leading 1, so whole is "10" and fraction is "00".
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[i] == '9') {
                all[i] = '0';
            } else {
                ++all[i];
                break;
            }
        }
        if (i < 0)
            all.insert(all.begin(), '1');
    }
    whole = all.substr(0, all.size() - decimals);
    fraction = all.substr(all.size() - decimals);
    // Leading zeros are trimmed but one digit always stays, so 0.4 with no places gives "0", not
    // empty text.
    while (whole.size() > 1 && whole[0] == '0')
        whole.erase(0, 1);
}

// The parsed form of one format section: literal text before and after the digits, plus
// placeholder counts. A '#' before the point is not counted, because every whole digit is printed
// anyway. The '0' counts set minimum widths, and a '#' after the point adds an optional place.
struct SNumberSection {
    std::u16string prefix;
    std::u16string suffix;
    int wholeZeros = 0;     // '0' before the point
    bool hasPoint = false;
    int fractionZeros = 0;  // '0' after the point
    int fractionHashes = 0; // '#' after the point
    bool grouping = false;
    bool percent = false;
    bool scientific = false;
    bool exponentPlus = false;
    int exponentZeros = 0;
};

// Reads one section: literal text, then the placeholders, then literal text.
SNumberSection ParseNumberSection(std::u16string_view format)
{
    SNumberSection section;
    bool inPlaceholders = false;
    bool seenPlaceholder = false;
    bool afterPoint = false;
    std::u16string* literal = &section.prefix;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        // '.' and ',' act as placeholders only after a digit placeholder, or right before a 0 or
        // #. In "$#,##0.00" the prefix is "$", while a comma in leading text stays literal.
        const bool placeholder = c == u'0' || c == u'#' || ((c == u'.' || c == u',') && (seenPlaceholder ||
                                 (i + 1 < format.size() && (format[i + 1] == u'0' || format[i + 1] == u'#'))));
        // Once literal text follows the placeholders it becomes the suffix, and any later 0 or #
        // is copied as text. The same holds after an exponent.
        if (placeholder && !section.scientific && literal != &section.suffix) {
            inPlaceholders = seenPlaceholder = true;
            if (c == u'.') {
                afterPoint = section.hasPoint = true;
            } else if (c == u',') {
                section.grouping = !afterPoint;
            } else if (afterPoint) {
                (c == u'0' ? section.fractionZeros : section.fractionHashes)++;
            } else if (c == u'0') {
                ++section.wholeZeros;
            }
            continue;
        }
        // E+ or E- after a placeholder starts the exponent. Its 0s set the exponent's minimum
        // width, and '+' asks for a sign on positive exponents. The index is left on the last
        // exponent character for the loop's increment.
        if (inPlaceholders && (c == u'E' || c == u'e') && i + 1 < format.size() &&
            (format[i + 1] == u'+' || format[i + 1] == u'-')) {
            section.scientific = true;
            section.exponentPlus = format[i + 1] == u'+';
            i += 2;
            for (; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
                if (format[i] == u'0')
                    ++section.exponentZeros;
            --i;
            literal = &section.suffix;
            continue;
        }
        if (seenPlaceholder)
            literal = &section.suffix;
        // The percent sign is both a flag and literal text. "0.00%" gives wholeZeros 1, a point,
        // fractionZeros 2, percent set and suffix "%".
        if (c == u'%') {
            section.percent = true;
            literal->push_back(c);
        } else if (c == u'\\' && i + 1 < format.size()) {
            literal->push_back(format[++i]);
        } else if (c == u'"') {
            for (++i; i < format.size() && format[i] != u'"'; ++i)
                literal->push_back(format[i]);
        } else {
            literal->push_back(c);
        }
    }
    return section;
}

// Puts the separator before each digit whose distance from the end is a multiple of three, so
// "1234567" becomes "1,234,567" with ','. A zero separator adds nothing.
std::u16string Group(const std::string& whole, char16_t separator)
{
    std::u16string result;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0 && separator)
            result.push_back(separator);
        result.push_back(static_cast<char16_t>(whole[i]));
    }
    return result;
}

// Takes a non-negative value. In scientific form the exponent leaves as many whole digits as the
// section has zeros before the point, and at least one. 12345 with "0.00E+00" gets exponent 4 and
// mantissa 1.2345, giving digits "1" and "23" and the text "1.23E+04".
std::u16string FormatMagnitude(double value, const SNumberSection& section, const CComLocale& locale)
{
    int exponent = 0;
    if (section.scientific && value != 0.0) {
        exponent = static_cast<int>(std::floor(std::log10(value)));
        const int wholeDigits = section.wholeZeros > 0 ? section.wholeZeros : 1;
        exponent -= wholeDigits - 1;
        value /= std::pow(10.0, exponent);
    } else if (section.percent) {
        value *= 100.0;
    }
    const int decimals = section.fractionZeros + section.fractionHashes;
    std::string whole, fraction;
    RoundedDigits(value, decimals, whole, fraction);
    if (section.scientific && whole.size() > static_cast<std::size_t>(section.wholeZeros > 0 ? section.wholeZeros : 1)) {
        // Rounding carried into a new digit: 9.99E+00 becomes 1.00E+01.
        value /= 10.0;
        ++exponent;
        RoundedDigits(value, decimals, whole, fraction);
    }
    // With no 0 before the point, a zero whole part disappears, so 0.5 with "#.##" gives ".5".
    if (whole == "0" && section.wholeZeros == 0)
        whole.clear();
    while (whole.size() < static_cast<std::size_t>(section.wholeZeros))
        whole.insert(whole.begin(), '0');
    // Trailing fraction zeros are dropped down to the count of '0' places, which makes the '#'
    // places optional. 1.5 with "0.0#" gives "1.5" and 1.25 gives "1.25".
    while (fraction.size() > static_cast<std::size_t>(section.fractionZeros) && fraction.back() == '0')
        fraction.pop_back();
    std::u16string text = section.grouping ? Group(whole, locale.thousandsSeparator) : Widen(whole);
    if (section.hasPoint)
        text += locale.decimalSeparator + Widen(fraction);
    if (section.scientific) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%0*d", section.exponentZeros, std::abs(exponent));
        text += u"E";
        if (exponent < 0)
            text += u"-";
        else if (section.exponentPlus)
            text += u"+";
        text += Widen(digits);
    }
    return text;
}

// Splits at each ';' outside double quotes and skips any character after a backslash. The result
// always has at least one entry, which is empty for empty text.
std::vector<std::u16string_view> SplitSections(std::u16string_view format)
{
    std::vector<std::u16string_view> sections;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == u'"')
            quoted = !quoted;
        else if (format[i] == u'\\')
            ++i;
        else if (format[i] == u';' && !quoted) {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

// The first section serves all values unless a non-empty second section is given for negatives or
// a non-empty third one for zero. The second section gets no minus, so it supplies its own sign
// text. The minus is also dropped when no digit from 1 to 9 is printed, so -0.001 with "0.00"
// gives "0.00".
std::u16string FormatNumber(double value, std::u16string_view format, const CComLocale& locale)
{
    const auto sections = SplitSections(format);
    std::u16string_view chosen = sections[0];
    bool writeSign = value < 0;
    if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
        chosen = sections[1];
        writeSign = false;
    } else if (value == 0 && sections.size() > 2 && !sections[2].empty()) {
        chosen = sections[2];
    }
    const SNumberSection section = ParseNumberSection(chosen);
    std::u16string digits = FormatMagnitude(std::fabs(value), section, locale);
    const bool allZero = digits.find_first_of(u"123456789") == std::u16string::npos;
    return (writeSign && !allZero ? u"-" : u"") + section.prefix + digits + section.suffix;
}

const char16_t* const kMonthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                       u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const kDayNames[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

// Zero-pads to two digits only when `pad` is set. Values of three or more digits, such as a full
// year, print whole.
std::u16string TwoDigits(int value, bool pad)
{
    char text[16];
    std::snprintf(text, sizeof text, pad ? "%02d" : "%d", value);
    return Widen(text);
}

// Counts how often the character at `i` repeats from there, ignoring case, so "MMM" and "mMm" are
// both runs of three.
std::size_t RunLength(std::u16string_view format, std::size_t i)
{
    std::size_t n = 1;
    while (i + n < format.size() && FoldCase(format[i + n]) == FoldCase(format[i]))
        ++n;
    return n;
}

// Walks the format one token at a time, a token being a run of one letter. An 'm' or 'mm' right
// after an hour token means minutes; otherwise it means the month. lastWasHour survives '/', ':'
// and spaces because those branches skip its reset, so in "h:mm" the mm gives minutes.
std::u16string FormatDate(const SDateFields& fields, std::u16string_view format, const CComLocale& locale)
{
    std::u16string text;
    bool lastWasHour = false;
    // An AM/PM, am/pm or A/P marker anywhere in the format switches every hour to 12-hour form.
    // Hours 0 and 12 both print as 12, and 13 prints as 1.
    const bool twelveHour = format.find(u"AM/PM") != std::u16string_view::npos ||
                            format.find(u"am/pm") != std::u16string_view::npos ||
                            format.find(u"A/P") != std::u16string_view::npos;
    for (std::size_t i = 0; i < format.size();) {
        const char16_t c = FoldCase(format[i]);
        const std::size_t n = RunLength(format, i);
        if (format.substr(i, 5) == u"AM/PM" || format.substr(i, 5) == u"am/pm") {
            const bool upper = format[i] == u'A';
            text += fields.hour < 12 ? (upper ? u"AM" : u"am") : (upper ? u"PM" : u"pm");
            i += 5;
        } else if (format.substr(i, 3) == u"A/P" || format.substr(i, 3) == u"a/p") {
            const bool upper = format[i] == u'A';
            text += fields.hour < 12 ? (upper ? u"A" : u"a") : (upper ? u"P" : u"p");
            i += 3;
        } else if (c == u'Y') {
            // One or two y give the year's last two digits, zero-padded. Three or more give the
            // full year.
            text += n >= 3 ? TwoDigits(fields.year, false) : TwoDigits(fields.year % 100, true);
            i += n;
        } else if (c == u'M' && lastWasHour && n <= 2) {
            text += TwoDigits(fields.minute, n == 2);
            i += n;
        } else if (c == u'M') {
            // month is 1-based. Four or more m give the full name, three give its first three
            // letters, and one or two give the number.
            text += n >= 4 ? std::u16string(kMonthNames[fields.month - 1])
                    : n == 3 ? std::u16string(kMonthNames[fields.month - 1]).substr(0, 3)
                             : TwoDigits(fields.month, n == 2);
            i += n;
        } else if (c == u'D') {
            // Days use the same lengths, with weekday 0 naming Sunday.
            text += n >= 4 ? std::u16string(kDayNames[fields.weekday])
                    : n == 3 ? std::u16string(kDayNames[fields.weekday]).substr(0, 3)
                             : TwoDigits(fields.day, n == 2);
            i += n;
        } else if (c == u'H') {
            const int hour = twelveHour ? (fields.hour % 12 == 0 ? 12 : fields.hour % 12) : fields.hour;
            text += TwoDigits(hour, n >= 2);
            i += n;
            lastWasHour = true;
            continue;
        } else if (c == u'N') {
            text += TwoDigits(fields.minute, n >= 2);
            i += n;
        } else if (c == u'S') {
            text += TwoDigits(fields.second, n >= 2);
            i += n;
        } else if (format[i] == u'/') {
            text += locale.dateSeparator;
            ++i;
            continue;
        } else if (format[i] == u':') {
            text += locale.timeSeparator;
            ++i;
            continue;
        } else if (format[i] == u'\\' && i + 1 < format.size()) {
            text += format[i + 1];
            i += 2;
        } else if (format[i] == u'"') {
            // An unterminated quote runs to the end of the format.
            std::size_t end = format.find(u'"', i + 1);
            if (end == std::u16string_view::npos)
                end = format.size();
            text += format.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            text += format[i];
            ++i;
            if (format[i - 1] == u' ')
                continue;
        }
        lastWasHour = false;
    }
    return text;
}

// The first deciding character wins. A date or time letter before any 0 or # means a date format,
// so "0.00E+00" is numeric.
bool LooksLikeDateFormat(std::u16string_view format)
{
    for (char16_t c : format) {
        const char16_t f = FoldCase(c);
        if (f == u'D' || f == u'Y' || f == u'H' || f == u'N' || f == u'S' || f == u'M')
            return true;
        if (c == u'0' || c == u'#')
            return false;
    }
    return false;
}

// Maps the built-in number names, ignoring case, to pattern text. Empty text means the name is not
// one of them.
std::u16string NamedNumberFormat(std::u16string_view name)
{
    if (EqualNoCase(name, u"Fixed"))
        return u"0.00";
    if (EqualNoCase(name, u"Standard"))
        return u"#,##0.00";
    if (EqualNoCase(name, u"Percent"))
        return u"0.00%";
    if (EqualNoCase(name, u"Scientific"))
        return u"0.00E+00";
    return {};
}

// Does the same for named date and time formats. General Date and Short Date are handled in
// VbFormat instead.
std::u16string NamedDateFormat(std::u16string_view name)
{
    if (EqualNoCase(name, u"Long Date"))
        return u"dddd, mmmm d, yyyy";
    if (EqualNoCase(name, u"Medium Date"))
        return u"dd-mmm-yy";
    if (EqualNoCase(name, u"Long Time"))
        return u"h:nn:ss AM/PM";
    if (EqualNoCase(name, u"Medium Time"))
        return u"hh:nn AM/PM";
    if (EqualNoCase(name, u"Short Time"))
        return u"hh:nn";
    return {};
}

} // namespace

// Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3
// with a difference of 0.5, and the floor is odd, so the result is -2. Infinities and NaN pass
// through unchanged.
double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double difference = value - lower;
    if (difference > 0.5)
        return lower + 1.0;
    if (difference < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

HRESULT VbCInt(double value, SHORT& result)
{
    const double rounded = RoundHalfEven(value);
    // Written as the negation of an in-range test, so NaN, which fails every comparison, also
    // reports overflow. 32767.5 rounds to 32768 and overflows.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return VbError(kVbOverflow);
    result = static_cast<SHORT>(rounded);
    return S_OK;
}

HRESULT VbCLng(double value, LONG& result)
{
    const double rounded = RoundHalfEven(value);
    // NaN is handled as in VbCInt. -2147483648.5 rounds to -2147483648 and fits.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return VbError(kVbOverflow);
    result = static_cast<LONG>(rounded);
    return S_OK;
}

// Reads as much of a number as it can and returns 0 when there is none. Spaces, tabs and line
// feeds are removed anywhere, so "1 2 3" reads as 123. Reading stops at the first non-ASCII
// character.
double VbVal(std::u16string_view text)
{
    std::string compact;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        if (c > 0x7F)
            break;
        compact.push_back(static_cast<char>(c));
    }
    if (compact.size() >= 2 && compact[0] == '&') {
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(compact[1])));
        const int radix = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
        if (radix) {
            unsigned long long value = 0;
            std::size_t digits = 0;
            for (std::size_t i = 2; i < compact.size(); ++i, ++digits) {
                const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(compact[i])));
                const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
                // Reading stops at the first character that is not a digit of the radix, so "&H1G"
                // gives 1. It also stops once the value passes 2^60.
                if (digit >= radix || value > (1ULL << 60))
                    break;
                value = value * radix + static_cast<unsigned>(digit);
            }
            // The 16-bit form needs both a 16-bit value and at most 4 hex or 8 octal digits.
            // "&HFFFF" gives -1. "&H0FFFF" has five digits and gives 65535 as a 32-bit value.
            // "&HFFFFFFFF" gives -1 again.
            if (value <= 0xFFFF && digits <= 4 * (radix == 16 ? 1 : 2))
                return static_cast<SHORT>(static_cast<USHORT>(value));
            if (value <= 0xFFFFFFFF)
                return static_cast<LONG>(static_cast<ULONG>(value));
            return static_cast<double>(value);
        }
    }
    std::string number;
    std::size_t i = 0;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-'))
        number.push_back(compact[i++]);
    bool digits = false;
    bool point = false;
    for (; i < compact.size(); ++i) {
        const char c = compact[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            number.push_back(c);
        } else if (c == '.' && !point) {
            point = true;
            number.push_back(c);
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    // D is accepted like E. An exponent letter with no digits after it is ignored, and the
    // mantissa alone is read.
    if (i < compact.size() && (compact[i] == 'E' || compact[i] == 'e' || compact[i] == 'D' || compact[i] == 'd')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < compact.size() && (compact[j] == '+' || compact[j] == '-'))
            exponent.push_back(compact[j++]);
        const std::size_t start = j;
        for (; j < compact.size() && compact[j] >= '0' && compact[j] <= '9'; ++j)
            exponent.push_back(compact[j]);
        if (j > start)
            number += exponent;
    }
    // Digits, one point and an exponent: read the same in every C locale
    // once the point is replaced by the mantissa's scale.
    const std::size_t dot = number.find('.');
    // "-1.25" becomes "-125e-2", and "12.5e1" becomes "125e0".
    if (dot != std::string::npos) {
        const std::size_t e = number.find('e');
        const std::size_t fractionDigits = (e == std::string::npos ? number.size() : e) - dot - 1;
        int exponentValue = e == std::string::npos ? 0 : std::atoi(number.c_str() + e + 1);
        std::string mantissa = number.substr(0, dot) + number.substr(dot + 1, fractionDigits);
        number = mantissa + "e" + std::to_string(exponentValue - static_cast<int>(fractionDigits));
    }
    return std::strtod(number.c_str(), nullptr);
}

// Returns no value when a '[' has no closing ']'; otherwise it returns whether the whole text
// matches. '?' matches any one character, '#' one digit, '*' any run, and [...] a class. Other
// characters must match exactly, case included.
std::optional<bool> VbLike(std::u16string_view text, std::u16string_view pattern)
{
    // Malformed patterns fail whatever the text.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'[') {
            const std::size_t close = pattern.find(u']', i + 1);
            if (close == std::u16string_view::npos)
                return std::nullopt;
            i = close;
        }
    }
    // Matches one character against the class pattern[start, end) ("[...]" contents).
    auto inClass = [](char16_t c, std::u16string_view list) {
        bool negate = !list.empty() && list[0] == u'!';
        if (negate)
            list.remove_prefix(1);
        bool found = false;
        for (std::size_t k = 0; k < list.size(); ++k) {
            // A hyphen between two characters makes an inclusive range of code units. A hyphen
            // that comes first or last is literal.
            if (k + 2 < list.size() && list[k + 1] == u'-') {
                if (c >= list[k] && c <= list[k + 2])
                    found = true;
                k += 2;
            } else if (list[k] == c) {
                found = true;
            }
        }
        return found != negate;
    };
    // Iterative matching with backtracking to the last "*".
    std::size_t t = 0, p = 0;
    std::size_t starP = std::u16string_view::npos, starT = 0;
    while (t < text.size()) {
        bool matched = false;
        std::size_t next = p;
        if (p < pattern.size()) {
            const char16_t pc = pattern[p];
            // A '*' records where to resume. On a later mismatch the star takes one more text
            // character and matching restarts just after it. "a*c" against "abc" first fails 'c'
            // against 'b', then retries with the star covering "b" and succeeds.
            if (pc == u'*') {
                starP = p++;
                starT = t;
                continue;
            }
            if (pc == u'?') {
                matched = true;
                next = p + 1;
            } else if (pc == u'#') {
                matched = IsDigit(text[t]);
                next = p + 1;
            } else if (pc == u'[') {
                const std::size_t close = pattern.find(u']', p + 1);
                matched = inClass(text[t], pattern.substr(p + 1, close - p - 1));
                next = close + 1;
            } else {
                matched = pc == text[t];
                next = p + 1;
            }
        }
        if (matched) {
            p = next;
            ++t;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Once the text is used up, only stars may remain in the pattern, so "ab" matches "ab*" but
    // not "ab?".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

namespace {

// A non-negative result gets a leading space where a minus would go, and a lone leading zero is
// dropped: 0.5 gives " .5" and -0.5 gives "-.5". NaN always prints as -1.#IND, and positive
// infinity as " 1.#INF".
std::u16string StrOf(double value, int digits)
{
    if (std::isnan(value) || std::isinf(value)) {
        std::u16string special = std::isnan(value) ? u"-1.#IND" : (value < 0 ? u"-1.#INF" : u"1.#INF");
        return special[0] == u'-' ? special : u" " + special;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*G", digits, value);
    std::string result = text;
    if (result.rfind("0.", 0) == 0)
        result.erase(0, 1);
    else if (result.rfind("-0.", 0) == 0)
        result.erase(1, 1);
    if (result[0] != '-')
        result.insert(result.begin(), ' ');
    return Widen(result);
}

} // namespace

std::u16string VbStr(double value)
{
    return StrOf(value, 15);
}

std::u16string VbStrSingle(float value)
{
    return StrOf(value, 7);
}

// Integers get the same leading space when not negative, so 5 gives " 5".
std::u16string VbStr(LONGLONG value)
{
    return (value >= 0 ? u" " : u"") + Widen(std::to_string(value));
}

// VARIANT_ALPHABOOL makes a Boolean read True or False rather than -1 or 0.
HRESULT VbCStr(const VARIANT& value, std::u16string& text)
{
    CVariant converted;
    const HRESULT hr = VariantChangeType(&converted, &value, VARIANT_ALPHABOOL, VT_BSTR);
    if (FAILED(hr))
        return hr;
    text = BstrView(converted.bstrVal);
    return S_OK;
}

HRESULT VbFormat(const VARIANT& value, std::u16string_view format, std::u16string& text)
{
    const CComLocale& locale = CComLocale::Current();
    CVariant plain;
    HRESULT hr = VariantCopyInd(&plain, &value);
    if (FAILED(hr))
        return hr;
    // Null always gives empty text. Empty does too, unless the format looks numeric; then it is
    // formatted as 0, so "0.00" gives "0.00".
    if (plain.vt == VT_NULL || plain.vt == VT_EMPTY) {
        text.clear();
        if (plain.vt == VT_EMPTY && !format.empty() && !LooksLikeDateFormat(format))
            text = FormatNumber(0.0, format, locale);
        return S_OK;
    }
    if (format.empty())
        return VbCStr(plain, text);

    // Named number formats are recognised before the date test, because names such as "Yes/No"
    // contain letters that LooksLikeDateFormat takes for date codes.
    const bool numberNamed = !NamedNumberFormat(format).empty() || EqualNoCase(format, u"General Number") ||
                             EqualNoCase(format, u"Yes/No") || EqualNoCase(format, u"True/False") ||
                             EqualNoCase(format, u"On/Off");
    const std::u16string namedDate = NamedDateFormat(format);
    const bool dateNamed = !namedDate.empty() || EqualNoCase(format, u"General Date") || EqualNoCase(format, u"Short Date");
    if (!numberNamed && (plain.vt == VT_DATE || dateNamed || LooksLikeDateFormat(format))) {
        CVariant date;
        // A value that cannot become a date is printed as CStr would print it, instead of failing.
        if (FAILED(VariantChangeType(&date, &plain, 0, VT_DATE)))
            return VbCStr(plain, text);
        if (EqualNoCase(format, u"General Date"))
            return DateToText(date.date, locale, text) ? S_OK : DISP_E_OVERFLOW;
        SDateFields fields;
        if (!DateToFields(date.date, fields))
            return DISP_E_OVERFLOW;
        if (EqualNoCase(format, u"Short Date")) {
            // Short Date prints only the whole-day part, dropping the time of day.
            DateToText(std::trunc(date.date), locale, text);
            return S_OK;
        }
        text = FormatDate(fields, namedDate.empty() ? format : std::u16string_view(namedDate), locale);
        return S_OK;
    }

    CVariant number;
    // Likewise, a value that cannot become a double, such as non-numeric text, falls back to CStr.
    if (FAILED(VariantChangeType(&number, &plain, 0, VT_R8)))
        return VbCStr(plain, text);
    const double x = number.dblVal;
    if (EqualNoCase(format, u"General Number")) {
        CVariant real(x);
        return VbCStr(real, text);
    }
    // Yes/No, True/False and On/Off test only whether the value is non-zero.
    if (EqualNoCase(format, u"Yes/No"))
        return text = x != 0 ? u"Yes" : u"No", S_OK;
    if (EqualNoCase(format, u"True/False"))
        return text = x != 0 ? u"True" : u"False", S_OK;
    if (EqualNoCase(format, u"On/Off"))
        return text = x != 0 ? u"On" : u"Off", S_OK;
    const std::u16string named = NamedNumberFormat(format);
    text = FormatNumber(x, named.empty() ? format : std::u16string_view(named), locale);
    return S_OK;
}

namespace {

enum class EVbCompareKind { Null, Empty, Number, Text, Other };

// Every numeric type, Boolean, date, currency and DECIMAL count as numbers. Objects, error codes,
// arrays and any other type fall to Other.
EVbCompareKind CompareKindOf(const VARIANT& value)
{
    switch (value.vt) {
    case VT_NULL:
        return EVbCompareKind::Null;
    case VT_EMPTY:
        return EVbCompareKind::Empty;
    case VT_BSTR:
        return EVbCompareKind::Text;
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_DATE:
    case VT_CY:
    case VT_DECIMAL:
        return EVbCompareKind::Number;
    default:
        return EVbCompareKind::Other;
    }
}

// The number as a long double, which holds every 64-bit integer exactly.
long double NumberOf(const VARIANT& value)
{
    // True counts as -1, and currency is divided back from ten-thousandths. DECIMAL goes through a
    // conversion to double, and a failed conversion reads as 0.
    switch (value.vt) {
    case VT_I1:
        return value.cVal;
    case VT_I2:
        return value.iVal;
    case VT_I4:
        return value.lVal;
    case VT_INT:
        return value.intVal;
    case VT_I8:
        return value.llVal;
    case VT_UI1:
        return value.bVal;
    case VT_UI2:
        return value.uiVal;
    case VT_UI4:
        return value.ulVal;
    case VT_UINT:
        return value.uintVal;
    case VT_UI8:
        return value.ullVal;
    case VT_R4:
        return value.fltVal;
    case VT_R8:
        return value.dblVal;
    case VT_DATE:
        return value.date;
    case VT_BOOL:
        return value.boolVal ? -1 : 0;
    case VT_CY:
        return static_cast<long double>(value.cyVal.int64) / 10000;
    default: {
        CVariant asDouble;
        VariantChangeType(&asDouble, &value, 0, VT_R8);
        return asDouble.vt == VT_R8 ? asDouble.dblVal : 0;
    }
    }
}

std::u16string_view TextOf(const VARIANT& value)
{
    // A null BSTR reads as empty text, so it equals "".
    return value.bstrVal ? std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal)) : std::u16string_view();
}

} // namespace

// Both values are read through references first. Text against a number always differs, with no
// conversion, so "1" and 1 differ. Empty is "" beside text and 0 beside a number.
HRESULT VbValuesDiffer(const VARIANT& left, const VARIANT& right, bool& differ)
{
    CVariant a;
    CVariant b;
    if (const HRESULT hr = VariantCopyInd(&a, &left); FAILED(hr))
        return hr;
    if (const HRESULT hr = VariantCopyInd(&b, &right); FAILED(hr))
        return hr;
    const EVbCompareKind kindA = CompareKindOf(a);
    const EVbCompareKind kindB = CompareKindOf(b);
    // Other is tested before Null, so Null beside an object is still a type mismatch. A Null
    // beside any other value reports no difference.
    if (kindA == EVbCompareKind::Other || kindB == EVbCompareKind::Other)
        return VbError(kVbTypeMismatch);
    if (kindA == EVbCompareKind::Null || kindB == EVbCompareKind::Null) {
        differ = false;
        return S_OK;
    }
    if (kindA == EVbCompareKind::Empty && kindB == EVbCompareKind::Empty) {
        differ = false;
        return S_OK;
    }
    if (kindA == EVbCompareKind::Text || kindB == EVbCompareKind::Text) {
        if (kindA == EVbCompareKind::Number || kindB == EVbCompareKind::Number) {
            differ = true;
            return S_OK;
        }
        // Text beside text or Empty ("").
        differ = (kindA == EVbCompareKind::Text ? TextOf(a) : std::u16string_view())
                 != (kindB == EVbCompareKind::Text ? TextOf(b) : std::u16string_view());
        return S_OK;
    }
    // Numbers, or a number beside Empty (0).
    const long double x = kindA == EVbCompareKind::Number ? NumberOf(a) : 0;
    const long double y = kindB == EVbCompareKind::Number ? NumberOf(b) : 0;
    differ = x != y;
    return S_OK;
}

} // namespace plat
