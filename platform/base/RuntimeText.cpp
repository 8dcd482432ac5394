/*
 * Gives the run-time library's number and text functions fixed results. Integers come from
 * std::to_string, case-blind comparison folds ASCII only, and the number readers parse without the
 * process locale; AtoF passes its text to strtod_l with a "C" locale.
 */
#include "platform/base/RuntimeText.h"

#include <climits>
#include <cstdlib>
#include <clocale>
#include <locale.h>

namespace plat {

std::string LongToText(std::int32_t value)
{
    return std::to_string(value);
}

std::string ULongToText(std::uint32_t value)
{
    return std::to_string(value);
}

// std::to_string yields ASCII digits and "-" only, so widening each char to char16_t gives the
// same text.
std::u16string DecimalText(std::intmax_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

namespace {
int FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

int StrICmp(const char* left, const char* right)
{
    const auto* l = reinterpret_cast<const unsigned char*>(left);
    const auto* r = reinterpret_cast<const unsigned char*>(right);
    for (;; ++l, ++r) {
        const int a = FoldAscii(*l);
        const int b = FoldAscii(*r);
        // The loop ends at the first difference or when both texts end together; a prefix compares
        // lower, as "ab" against "abc" gives 0 - 'c'.
        if (a != b || a == 0)
            return a - b;
    }
}

std::int32_t AtoI(const char* text)
{
    if (!text)
        return 0;
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    std::int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        // Stopping just past 2^31 keeps the int64 from overflowing on long digit runs, while
        // "-2147483648" still ends exactly at INT32_MIN.
        if (magnitude > static_cast<std::int64_t>(INT32_MAX) + 1)
            break;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

double AtoF(const char* text)
{
    if (!text)
        return 0.0;
    // One "C" locale object, made on the first call, fixes "." as the decimal point whatever
    // setlocale has chosen.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    // The sign is skipped only for the hexadecimal check; strtod_l still reads from `text`, blanks
    // and sign included.
    if (*p == '+' || *p == '-')
        ++p;
    // The Windows run time reads no hexadecimal floats: "0x1A" is 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return 0.0;
    return strtod_l(text, nullptr, classic);
}

} // namespace plat
