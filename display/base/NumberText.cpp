/*
 * Converts between number texts and values for the display controls. For reading, user input is
 * trimmed, stripped of thousands separators and checked against a sign, digits, decimal and
 * exponent grammar. Its user decimal character is then swapped for the C library's, and it is read
 * either loosely (the leading number) or strictly (the whole text). Integers are read as decimal,
 * then as hexadecimal. For writing, a double goes through the item's printf format, or through a
 * default form built from significant digits and a smallest exponent; exponents take the
 * three-digit form, and the C library's point is then replaced by the user's decimal character.
 */
#include "display/base/NumberText.h"

#include "platform/base/CodePage.h"
#include "platform/base/PrintfFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace display {

namespace {

constexpr std::size_t kNone = std::u16string::npos;

// The defaults of the value item and the bounds that keep any caller's
// digits and exponent from asking for unbounded output.
constexpr LONG kMaxSignificantDigits = 40;
constexpr LONG kMaxSmallestExponent = 400;

// Longer fixed-point results of "f" switch to exponent form.
constexpr std::size_t kLongestFixedPoint = 16;

template <typename Char>
bool IsSpace(Char c)
{
    // Space, tab, newline, vertical tab, form feed and carriage return: the set isspace takes in
    // the C locale.
    return c == Char(' ') || (c >= Char('\t') && c <= Char('\r'));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

void Trim(std::u16string& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsSpace<char16_t>);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsSpace<char16_t>).base();
    // An all-blank text leaves first past last, so it becomes empty.
    text = first < last ? std::u16string(first, last) : std::u16string();
}

void Normalize(std::u16string& text, char16_t decimal, char16_t thousands)
{
    Trim(text);
    const std::size_t decimalAt = text.find(decimal);
    std::size_t exponentAt = text.find(u'e');
    if (exponentAt == kNone)
        exponentAt = text.find(u'E');
    // "1,234.5" splits at 5, and its head "1,234" becomes "1234" by the same rules, giving
    // "1234.5".
    const std::size_t split =
        exponentAt != kNone && (decimalAt == kNone || exponentAt < decimalAt) ? exponentAt : decimalAt;
    if (split != kNone) {
        std::u16string head = text.substr(0, split);
        Normalize(head, decimal, thousands);
        text.replace(0, split, head);
    }
    const std::ptrdiff_t length = static_cast<std::ptrdiff_t>(text.size());
    // Checks every fourth position from the end, where a separator falls between groups of three
    // digits. It runs right to left so that an erased character does not shift the positions still
    // to check: "1,234,567" loses the commas at 5 and 1, and "12,34" keeps its comma.
    for (std::ptrdiff_t at = length - 4; at > 0; at -= 4) {
        if (text[static_cast<std::size_t>(at)] == thousands)
            text.erase(static_cast<std::size_t>(at), 1);
    }
}

// Where the longest number at the start of an 8-bit text lies, as the C
// library's decimal reading takes it (no hexadecimal, infinity or NaN
// forms), after leading white space; `digits` counts its mantissa digits.
struct SNumberSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t digits = 0;
};

SNumberSpan ScanLeadingNumber(const std::string& text, char point)
{
    const std::size_t length = text.size();
    std::size_t at = 0;
    while (at < length && IsSpace(text[at]))
        ++at;
    SNumberSpan span{.start = at, .end = at, .digits = 0};
    // A sign is passed over here but only counts when digits follow: "-" or "-." reads nothing and
    // leaves end at start.
    if (at < length && (text[at] == '+' || text[at] == '-'))
        ++at;
    const auto skipDigits = [&](std::size_t from) {
        while (from < length && IsDigit(text[from]))
            ++from;
        return from;
    };
    const std::size_t integerEnd = skipDigits(at);
    span.digits = integerEnd - at;
    at = integerEnd;
    if (at < length && text[at] == point) {
        const std::size_t fractionEnd = skipDigits(at + 1);
        span.digits += fractionEnd - at - 1;
        at = fractionEnd;
    }
    if (span.digits == 0)
        return span;
    // An exponent is taken only with at least one digit, so "1e" and "1e+" end after the "1". "
    // -12.5e3x" gives start 2, end 9 and 3 digits.
    if (at < length && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < length && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t exponentEnd = skipDigits(exponent);
        if (exponentEnd > exponent)
            at = exponentEnd;
    }
    span.end = at;
    return span;
}

// The longest number at the start of an 8-bit text; 0 when nothing there
// reads as one.
double ReadLeadingNumber(const std::string& text, char point)
{
    const SNumberSpan span = ScanLeadingNumber(text, point);
    if (span.digits == 0)
        return 0.0;
    // strtod reads only the scanned span, so text after the number is ignored: "12abc" gives 12.
    return std::strtod(text.substr(span.start, span.end - span.start).c_str(), nullptr);
}

bool IsBlankOrTab(char16_t c)
{
    return c == u' ' || c == u'\t';
}

std::size_t SkipBlanks(std::u16string_view text, std::size_t at = 0)
{
    while (at < text.size() && IsBlankOrTab(text[at]))
        ++at;
    return at;
}

bool OnlyBlanksFrom(std::u16string_view text, std::size_t at)
{
    return SkipBlanks(text, at) == text.size();
}

// Whether the text, after leading blanks and tabs, begins with the digit 0
// (with `afterSign` also after a sign): only then does a zero count as read.
bool BeginsWithZero(std::u16string_view text, bool afterSign)
{
    std::size_t at = SkipBlanks(text);
    // With `afterSign`, " -0.5" begins with zero; without it, only texts such as "0" or " 0x1" do.
    if (afterSign && at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        ++at;
    return at < text.size() && text[at] == u'0';
}

int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    // 99 is beyond every base, so a non-digit ends the digit loop for base 10 and base 16 alike.
    return 99;
}

// An integer text as the C library's strtol reads it (blanks and tabs, a
// sign, base 16 with an optional "0x"), with nothing but blanks and tabs
// after it. The magnitude stops growing past 33 bits: callers only need to
// know that it does not fit 32.
struct SIntegerText {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

std::optional<SIntegerText> ReadIntegerText(std::u16string_view text, int base)
{
    constexpr std::uint64_t kBeyondAnyLimit = std::uint64_t{1} << 33;
    std::size_t at = SkipBlanks(text);
    SIntegerText read;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        read.negative = text[at++] == u'-';
    // The "0x" prefix is skipped only in base 16 and only when a hex digit follows, so "0x" alone
    // reads "0" and then fails on the "x".
    if (base == 16 && at + 2 < text.size() && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X')
        && DigitValue(text[at + 2]) < 16)
        at += 2;
    const std::size_t first = at;
    for (; at < text.size() && DigitValue(text[at]) < base; ++at) {
        const auto digit = static_cast<std::uint64_t>(DigitValue(text[at]));
        // Saturates: once the next step could pass 2^33, the magnitude is pinned at 2^33 and stays
        // there. That is still above every 32-bit limit, and the uint64 never overflows.
        read.magnitude = read.magnitude >= kBeyondAnyLimit / static_cast<std::uint64_t>(base)
                             ? kBeyondAnyLimit
                             : read.magnitude * static_cast<std::uint64_t>(base) + digit;
    }
    // No digits, or anything but blanks and tabs after them, rejects the text.
    if (at == first || !OnlyBlanksFrom(text, at))
        return std::nullopt;
    return read;
}

// Base 10 first; base 16 where that reads nothing, only a zero the text
// does not begin with, or leaves something behind.
std::optional<SIntegerText> ReadDecimalOrHexText(std::u16string_view text)
{
    // A base that reads 0 is accepted only when the text starts with the digit 0. "10" is ten,
    // while "ff" and "1a" fall through to base 16 (255 and 26). "-0" is rejected in both bases
    // because its zero follows a sign.
    const bool zeroCounts = BeginsWithZero(text, false);
    for (const int base : {10, 16}) {
        const std::optional<SIntegerText> read = ReadIntegerText(text, base);
        if (read && (read->magnitude != 0 || zeroCounts))
            return read;
    }
    return std::nullopt;
}

[[gnu::format(printf, 1, 2)]] std::string Printf(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    // vsnprintf consumes its va_list, so the measuring call gets a copy and the writing call gets
    // the original.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text;
    if (length > 0) {
        // One more byte for the terminator vsnprintf writes, cut off afterwards; a zero or
        // negative length leaves the text empty.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(arguments);
    return text;
}

// The exponent of the last "E" or "e" widened to three digits ("E+07" to
// "E+007"), the Windows run time's form.
std::string WithThreeDigitExponent(std::string text)
{
    const std::size_t letter = text.find_last_of("Ee");
    if (letter == std::string::npos || letter + 2 >= text.size()
        || (text[letter + 1] != '+' && text[letter + 1] != '-'))
        return text;
    // "1.5E+07" has 2 exponent digits, so one zero is inserted to give "1.5E+007"; three or more
    // digits stay as they are.
    const std::size_t digits = text.size() - letter - 2;
    if (digits < 3)
        text.insert(letter + 2, 3 - digits, '0');
    return text;
}

double PowerOfTen(int exponent)
{
    char text[16];
    // strtod reads the decimal text "1e<n>", giving the double nearest that power for the
    // comparisons in DecimalExponent.
    std::snprintf(text, sizeof text, "1e%d", exponent);
    return std::strtod(text, nullptr);
}

// log10 of a finite positive magnitude truncated towards zero, found by
// comparing with exact powers of ten (1000 gives 3, 0.001 gives -3).
int DecimalExponent(double magnitude)
{
    if (magnitude == 0.0)
        return 0;
    // log10 is only an estimate near powers of ten; the loops correct it by at most three steps
    // each way against PowerOfTen.
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    if (magnitude >= 1.0) {
        for (int step = 0; step < 3 && PowerOfTen(exponent + 1) <= magnitude; ++step)
            ++exponent;
        for (int step = 0; step < 3 && PowerOfTen(exponent) > magnitude; ++step)
            --exponent;
        return exponent;
    }
    // Below 1, the estimate is moved up by one and then pulled back down while the lower power
    // still reaches the magnitude, so 0.001 ends at -3 and 0.002 at -2.
    ++exponent;
    for (int step = 0; step < 3 && PowerOfTen(exponent - 1) >= magnitude; ++step)
        --exponent;
    for (int step = 0; step < 3 && PowerOfTen(exponent) < magnitude; ++step)
        ++exponent;
    return exponent;
}

std::string DefaultForm(double value, LONG digits, LONG smallestExponent)
{
    // Infinity and NaN take the C library's %f spelling; no exponent is computed for them.
    if (!std::isfinite(value))
        return Printf("%f", value);
    const int significant = static_cast<int>(std::clamp(digits, LONG{1}, kMaxSignificantDigits));
    const int smallest = static_cast<int>(std::clamp(smallestExponent, LONG{0}, kMaxSmallestExponent));
    const double magnitude = std::fabs(value);
    int exponent = DecimalExponent(magnitude);
    // Fixed form is used when the exponent lies strictly between -smallest and significant. With 7
    // digits and smallest 3, 1234.5 has exponent 3 and prints with 7-3-1 = 3 decimals as
    // "1234.500". 0.0005 has exponent -3 and goes to exponent form.
    if (-smallest < exponent && exponent < significant) {
        // With exponent 6 and 7 digits, 1234567.8 prints as "1234567.800000" and is cut at the
        // point to "1234567", dropping the fraction without rounding it.
        if (exponent == significant - 1) {
            std::string text = Printf("%1f", value);
            const std::size_t point = text.find(RuntimeDecimalPoint());
            if (point != std::string::npos)
                text.erase(point);
            return text;
        }
        // Below 1, one more decimal is given: 0.05 has exponent -1, which becomes -2, so it prints
        // with 8 decimals as "0.05000000". Zero skips this and prints with 6 decimals.
        if (exponent <= 0 && magnitude > 0.0 && magnitude < 1.0)
            --exponent;
        return Printf("%.*f", significant - exponent - 1, value);
    }
    // The exponent is widened to three digits and then loses one leading zero: 1.5e10 gives
    // "1.500000E+010" and then "1.500000E+10". A three-digit exponent such as E+100 stays.
    std::string text = WithThreeDigitExponent(Printf("%.6E", value));
    const std::size_t letter = text.find('E', 1);
    if (letter != std::string::npos && letter + 2 < text.size()
        && (text[letter + 1] == '+' || text[letter + 1] == '-') && text[letter + 2] == '0')
        text.erase(letter + 2, 1);
    return text;
}

std::string FormatDouble(double value, std::u16string_view format, LONG formatFlag, LONG digits,
                         LONG smallestExponent)
{
    std::u16string stripped;
    for (const char16_t c : format) {
        // Case is folded and every "%" dropped only for these comparisons, so "%G" and "g" both
        // take the default form.
        if (c != u'%')
            stripped.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
    }
    if (format.empty() || stripped == u"g")
        return DefaultForm(value, digits, smallestExponent);
    std::string printfFormat = plat::Utf16ToCp1252(format);
    if (printfFormat.front() != '%')
        printfFormat.insert(0, 1, '%');
    // A format TryReal refuses falls back to the default form rather than printing nothing.
    std::optional<std::string> text = CPrintfFormat::TryReal(printfFormat.c_str(), value);
    if (!text)
        return DefaultForm(value, digits, smallestExponent);
    // With flag 0 and a plain "f" format, results over 16 characters switch to "%E": 1e12
    // ("1000000000000.000000", 20 characters) shows as "1.000000E+012".
    if (formatFlag == 0 && text->size() > kLongestFixedPoint && stripped == u"f")
        return WithThreeDigitExponent(Printf("%E", value));
    return *text;
}

} // namespace

void NormalizeNumberText(std::u16string& text, const CLocaleSettings& settings)
{
    Normalize(text, settings.DecimalChar(), settings.ThousandsChar());
}

bool IsValidNumberText(std::u16string_view text, const CLocaleSettings& settings)
{
    std::u16string normalized(text);
    NormalizeNumberText(normalized, settings);
    const char16_t decimal = settings.DecimalChar();
    bool decimalSeen = false;
    bool exponentSeen = false;
    bool signAllowed = true;
    // A sign is allowed only as the first character or right after the exponent letter. The
    // exponent letter is refused as the first character and may appear only once, and the decimal
    // character only once. Normalization runs first, so "1,234.5e-3" with "," as the thousands
    // separator passes. An empty text passes.
    for (const char16_t c : normalized) {
        if (c >= u'0' && c <= u'9') {
            signAllowed = false;
        } else if (c == u'E' || c == u'e') {
            if (exponentSeen || signAllowed)
                return false;
            exponentSeen = true;
            signAllowed = true;
        } else if (c == u'+' || c == u'-') {
            if (!signAllowed)
                return false;
            signAllowed = false;
        } else if (c == decimal) {
            if (decimalSeen)
                return false;
            decimalSeen = true;
            signAllowed = false;
        } else {
            return false;
        }
    }
    return true;
}

void ToRuntimeDecimalPoint(std::u16string& text, const CLocaleSettings& settings)
{
    if (text.empty())
        return;
    NormalizeNumberText(text, settings);
    // Only the first decimal character is replaced; a second one stays.
    const std::size_t decimalAt = text.find(settings.DecimalChar());
    if (decimalAt != kNone)
        text[decimalAt] = static_cast<char16_t>(static_cast<unsigned char>(RuntimeDecimalPoint()));
}

bool ParseDoubleText(std::u16string_view text, double& value, const CLocaleSettings& settings)
{
    if (text.empty())
        return false;
    std::u16string runtime(text);
    ToRuntimeDecimalPoint(runtime, settings);
    // True for every non-empty text: one without a leading number reads as 0.
    value = ReadLeadingNumber(plat::Utf16ToCp1252(runtime), RuntimeDecimalPoint());
    return true;
}

bool ParseRangeDouble(std::u16string_view text, double& value)
{
    const std::string narrow = plat::Utf16ToCp1252(text);
    const SNumberSpan span = ScanLeadingNumber(narrow, RuntimeDecimalPoint());
    // Strict: the number must follow only leading blanks and tabs and be followed only by blanks
    // and tabs, so " 1.5 " passes while "1.5x" and "1e" fail.
    if (span.digits == 0 || span.start != SkipBlanks(text) || !OnlyBlanksFrom(text, span.end))
        return false;
    const double read = std::strtod(narrow.substr(span.start, span.end - span.start).c_str(), nullptr);
    // A zero result passes only when the text, after a sign, starts with the digit 0: "0.0" passes
    // and ".0" fails.
    if (read == 0.0 && !BeginsWithZero(text, true))
        return false;
    value = read;
    return true;
}

bool ParseSignedText(std::u16string_view text, LONG& value)
{
    const std::optional<SIntegerText> read = ReadDecimalOrHexText(text);
    if (!read)
        return false;
    // The magnitude is at most 2^33, so the negation cannot overflow int64. "-2147483648" fits;
    // "FFFFFFFF" (4294967295 in base 16) does not.
    const std::int64_t number = read->negative ? -static_cast<std::int64_t>(read->magnitude)
                                               : static_cast<std::int64_t>(read->magnitude);
    if (number < std::numeric_limits<LONG>::min() || number > std::numeric_limits<LONG>::max())
        return false;
    value = static_cast<LONG>(number);
    return true;
}

bool ParseUnsignedText(std::u16string_view text, ULONG& value)
{
    const std::optional<SIntegerText> read = ReadDecimalOrHexText(text);
    // A minus sign is refused even with magnitude 0, and "FFFFFFFF" gives 4294967295.
    if (!read || read->negative || read->magnitude > std::numeric_limits<ULONG>::max())
        return false;
    value = static_cast<ULONG>(read->magnitude);
    return true;
}

void FormatFloat(const VARIANT& value, std::u16string_view format, LONG formatFlag, LONG digits,
                 LONG smallestExponent, std::u16string& text, const CLocaleSettings& settings)
{
    plat::CVariant number;
    // A value that does not convert to VT_R8 leaves `text` as the caller passed it, still with its
    // point swapped below.
    if (SUCCEEDED(number.ChangeType(VT_R8, &value)))
        text = plat::Cp1252ToUtf16(FormatDouble(number.dblVal, format, formatFlag, digits, smallestExponent));
    if (settings.decimalSeparator.empty())
        return;
    const char16_t runtimePoint = static_cast<char16_t>(static_cast<unsigned char>(RuntimeDecimalPoint()));
    // Every C library point is swapped: with "." and a "," separator, "1234.500" becomes
    // "1234,500". An empty separator keeps the C library's point.
    std::replace(text.begin(), text.end(), runtimePoint, settings.DecimalChar());
}

} // namespace display
