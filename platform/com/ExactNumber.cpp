/*
 * Holds a sign, an unsigned 128-bit magnitude and a power-of-ten exponent. Each From function sets
 * the exponent from its source: currency gets -4, and DECIMAL gets minus its scale. The To
 * functions rescale to the target, multiplying with an overflow check or dividing with
 * half-to-even rounding. Doubles pass through decimal text in both directions.
 */
#include "platform/com/ExactNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace plat {

namespace {

using Mantissa = CExactNumber::Mantissa;

constexpr int kMaxDigits = 38;
// This is the largest magnitude a DECIMAL's 96-bit mantissa holds.
constexpr Mantissa kMax96 = (Mantissa(1) << 96) - 1;

Mantissa PowerOfTen(int n)
{
    Mantissa value = 1;
    for (int i = 0; i < n; ++i)
        value *= 10;
    return value;
}

// mantissa / 10^digits, rounded half to even.
Mantissa DivideRounded(Mantissa mantissa, int digits)
{
    // Any 128-bit mantissa is below half of 10^39, so dividing by more than 38 digits rounds to 0.
    // PowerOfTen(39) would also overflow.
    if (digits > kMaxDigits)
        return 0;
    const Mantissa divisor = PowerOfTen(digits);
    const Mantissa quotient = mantissa / divisor;
    const Mantissa remainder = mantissa % divisor;
    const Mantissa twice = remainder * 2;
    // Example: 125 at 1 digit gives quotient 12 and remainder 5. Twice 5 equals the divisor and 12
    // is even, so the result is 12. Likewise 135 gives 14.
    if (twice > divisor || (twice == divisor && (quotient & 1)))
        return quotient + 1;
    return quotient;
}

// mantissa × 10^digits; null when it exceeds 127 bits.
std::optional<Mantissa> MultiplyChecked(Mantissa mantissa, int digits)
{
    // Staying below 2^127 lets ToScaled negate the product as a signed __int128.
    constexpr Mantissa limit = std::numeric_limits<Mantissa>::max() >> 1;
    for (int i = 0; i < digits; ++i) {
        if (mantissa > limit / 10)
            return std::nullopt;
        mantissa *= 10;
    }
    return mantissa;
}

std::string Digits(Mantissa value)
{
    if (value == 0)
        return "0";
    std::string text;
    while (value) {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    }
    return text;
}

} // namespace

CExactNumber CExactNumber::FromSigned(LONGLONG value)
{
    const bool negative = value < 0;
    // Negating value + 1 avoids overflow for the smallest LONGLONG: -(-2^63 + 1) + 1 gives 2^63.
    const Mantissa magnitude = negative ? Mantissa(-(value + 1)) + 1 : Mantissa(value);
    return CExactNumber(negative, magnitude, 0);
}

CExactNumber CExactNumber::FromUnsigned(ULONGLONG value)
{
    return CExactNumber(false, value, 0);
}

CExactNumber CExactNumber::FromCurrency(CY value)
{
    CExactNumber number = FromSigned(value.int64);
    number.m_exponent = -4;
    return number;
}

CExactNumber CExactNumber::FromDecimal(const DECIMAL& value)
{
    const Mantissa mantissa = (Mantissa(value.Hi32) << 64) | value.Lo64;
    return CExactNumber((value.sign & DECIMAL_NEG) != 0, mantissa, -static_cast<int>(value.scale));
}

std::optional<CExactNumber> CExactNumber::FromDouble(double value, int digits)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char text[64];
    // Example: 0.1 at 15 digits prints as 1.00000000000000e-01. This gives mantissa 10^14 with 14
    // fraction digits and exponent -1, so 10^14 × 10^-15. Stripping the zeros then leaves 1 ×
    // 10^-1.
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    // d.ddddde±x
    const bool negative = text[0] == '-';
    const char* p = text + (negative ? 1 : 0);
    Mantissa mantissa = 0;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (; *p && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        if (afterPoint)
            ++fractionDigits;
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    CExactNumber number(negative, mantissa, exponent - fractionDigits);
    // Drop the trailing zeros the fixed digit count added.
    while (number.m_mantissa != 0 && number.m_mantissa % 10 == 0) {
        number.m_mantissa /= 10;
        ++number.m_exponent;
    }
    return number;
}

std::optional<__int128> CExactNumber::ToInteger() const
{
    return ToScaled(0);
}

std::optional<__int128> CExactNumber::ToScaled(int scale) const
{
    Mantissa magnitude;
    const int shift = m_exponent + scale;
    if (shift >= 0) {
        const auto product = MultiplyChecked(m_mantissa, shift);
        if (!product)
            return std::nullopt;
        magnitude = *product;
    } else {
        // Example: 12345 × 10^-3 at scale 2 has shift -1. The remainder 5 is a tie, so the result
        // rounds to the even 1234.
        magnitude = DivideRounded(m_mantissa, -shift);
    }
    const __int128 value = static_cast<__int128>(magnitude);
    return m_negative ? -value : value;
}

double CExactNumber::ToDouble() const
{
    // Digits and a decimal exponent only: strtod reads them exactly rounded
    // whatever the C locale's decimal point.
    const std::string text = (m_negative ? "-" : "") + Digits(m_mantissa) + "e" + std::to_string(m_exponent);
    return std::strtod(text.c_str(), nullptr);
}

bool CExactNumber::ToDecimal(DECIMAL& result) const
{
    Mantissa mantissa = m_mantissa;
    int scale = -m_exponent;
    if (scale < 0) {
        const auto product = MultiplyChecked(mantissa, -scale);
        if (!product)
            return false;
        mantissa = *product;
        scale = 0;
    }
    // DECIMAL allows scale 28 at most, so extra fraction digits are rounded away first. Digits are
    // then dropped one at a time until the magnitude fits in 96 bits.
    if (scale > 28) {
        mantissa = DivideRounded(mantissa, scale - 28);
        scale = 28;
    }
    while (mantissa > kMax96 && scale > 0) {
        mantissa = DivideRounded(mantissa, 1);
        --scale;
    }
    if (mantissa > kMax96)
        return false;
    result = DECIMAL{};
    result.scale = static_cast<BYTE>(scale);
    // A value rounded to zero gets no negative flag.
    result.sign = m_negative && mantissa != 0 ? DECIMAL_NEG : 0;
    result.Hi32 = static_cast<ULONG>(mantissa >> 64);
    result.Lo64 = static_cast<ULONGLONG>(mantissa);
    return true;
}

std::u16string CExactNumber::ToText(char16_t point) const
{
    std::string digits = Digits(m_mantissa);
    std::string text;
    if (m_exponent >= 0) {
        text = m_mantissa == 0 ? "0" : digits + std::string(static_cast<std::size_t>(m_exponent), '0');
    } else {
        const std::size_t fraction = static_cast<std::size_t>(-m_exponent);
        // Zeros are padded in front to leave at least one whole digit. Example: 5 × 10^-3 becomes
        // 0005, giving whole part 0 and fraction 005.
        if (digits.size() <= fraction)
            digits.insert(0, fraction - digits.size() + 1, '0');
        std::string whole = digits.substr(0, digits.size() - fraction);
        std::string part = digits.substr(digits.size() - fraction);
        while (!part.empty() && part.back() == '0')
            part.pop_back();
        // \x01 marks the separator so that widening each char can swap in the UTF-16 point.
        text = part.empty() ? whole : whole + '\x01' + part;
    }
    std::u16string result;
    if (m_negative && m_mantissa != 0)
        result.push_back(u'-');
    for (char c : text)
        result.push_back(c == '\x01' ? point : static_cast<char16_t>(c));
    return result;
}

} // namespace plat
