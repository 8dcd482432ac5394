#pragma once
// An exact decimal number, ±mantissa × 10^exponent, through which the
// conversions between text, integers, currency and DECIMAL pass without
// going through binary floating point.
#include "platform/com/WinTypes.h"

#include <optional>
#include <string>

namespace plat {

class CExactNumber {
public:
    using Mantissa = unsigned __int128;

    CExactNumber() = default;
    CExactNumber(bool negative, Mantissa mantissa, int exponent)
        : m_negative(negative && mantissa != 0), m_mantissa(mantissa), m_exponent(exponent) {}

    static CExactNumber FromSigned(LONGLONG value);
    static CExactNumber FromUnsigned(ULONGLONG value);
    static CExactNumber FromCurrency(CY value);
    static CExactNumber FromDecimal(const DECIMAL& value);
    // The double rounded to `digits` significant digits, as the platform
    // converts doubles to DECIMAL; null for infinities and NaN.
    static std::optional<CExactNumber> FromDouble(double value, int digits = 15);

    bool IsNegative() const { return m_negative; }
    bool IsZero() const { return m_mantissa == 0; }

    // Rounded half to even to a whole number; null when it exceeds 128 bits.
    std::optional<__int128> ToInteger() const;
    // Rounded half to even to `scale` decimal places, as a scaled integer.
    std::optional<__int128> ToScaled(int scale) const;
    double ToDouble() const;
    // False when the value does not fit (more than 96 bits at scale 0);
    // digits beyond scale 28 are rounded half to even.
    bool ToDecimal(DECIMAL& result) const;
    // Plain digits, `point` as the decimal separator, no trailing zeros after
    // it, a leading "-" when negative; "0" for zero.
    std::u16string ToText(char16_t point) const;

private:
    bool m_negative = false;
    Mantissa m_mantissa = 0;
    int m_exponent = 0;
};

} // namespace plat
