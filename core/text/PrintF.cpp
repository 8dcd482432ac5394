/*
 * Implements PrintF in three steps. The format's last character picks one of four value kinds, and
 * the value is converted to that kind with VariantChangeType. CPrintfFormat then tries the format
 * on the converted value. A refused format shows that converted value's own text form, so the
 * caller sees the value after conversion rather than the raw input. The result is cut at its first
 * NUL and at kMaxPrintFLength characters, and an empty outcome becomes E_FAIL.
 */
#include "core/text/PrintF.h"

#include "platform/base/PrintfFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace {

enum class EKind { Signed, Unsigned, Real, Text };

// Any character not listed, such as 'n', 'p' or '%', gives nullopt, which PrintF turns into
// E_FAIL.
std::optional<EKind> KindOf(char conversion)
{
    switch (conversion) {
    case 'c':
    case 'C':
    case 'd':
    case 'i':
        return EKind::Signed;
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        return EKind::Unsigned;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        return EKind::Real;
    case 's':
    case 'S':
        return EKind::Text;
    default:
        return std::nullopt;
    }
}

// Converts into a fresh variant with no flags. A value that cannot take the type, such as "abc" to
// an integer, gives nullopt, which callers read as 0 or the empty text.
std::optional<plat::CVariant> Converted(const VARIANT& value, VARTYPE type)
{
    plat::CVariant out;
    if (FAILED(VariantChangeType(&out, &value, 0, type)))
        return std::nullopt;
    return out;
}

// The low 32 bits of the two's complement of the integer part.
std::uint32_t LowBitsOfIntegerPart(double value)
{
    constexpr double kTwoToThe32 = 4294967296.0;
    if (!std::isfinite(value))
        return 0;
    // Example: -2.7 truncates to -2, fmod keeps -2, and adding 2^32 gives 4294967294 (0xFFFFFFFE).
    // 4294967301.0 gives 5.
    double bits = std::fmod(std::trunc(value), kTwoToThe32);
    if (bits < 0)
        bits += kTwoToThe32;
    return static_cast<std::uint32_t>(bits);
}

std::uint32_t AsUnsigned(const VARIANT& value)
{
    // A direct conversion wins when the value fits. Only a Float or Double falls back to its low
    // bits, so the text "-1" gives 0 while -1.0 gives 4294967295.
    if (const auto converted = Converted(value, VT_UI4))
        return converted->ulVal;
    if (value.vt == VT_R4)
        return LowBitsOfIntegerPart(value.fltVal);
    if (value.vt == VT_R8)
        return LowBitsOfIntegerPart(value.dblVal);
    return 0;
}

// The converted value's own text form, the way automation clients show it.
std::string TextForm(plat::CVariant value)
{
    if (FAILED(value.ChangeType(VT_BSTR)))
        return {};
    return plat::BstrToAnsi(value.bstrVal);
}

// The formatted value, or its own text form when the format does not fit.
std::string Format(const char* format, EKind kind, const VARIANT& value)
{
    std::optional<std::string> formatted;
    plat::CVariant plain;
    switch (kind) {
    case EKind::Signed: {
        const auto converted = Converted(value, VT_I4);
        const std::int32_t number = converted ? converted->lVal : 0;
        formatted = CPrintfFormat::TryInteger(format, number);
        // plain keeps the converted number for the fallback, so a refused "%x%x" on -1.0 shows
        // 4294967295 rather than -1.
        plain = plat::CVariant(number);
        break;
    }
    case EKind::Unsigned: {
        const std::uint32_t number = AsUnsigned(value);
        formatted = CPrintfFormat::TryUnsigned(format, number);
        plain = plat::CVariant(number);
        break;
    }
    case EKind::Real: {
        const auto converted = Converted(value, VT_R8);
        const double number = converted ? converted->dblVal : 0.0;
        formatted = CPrintfFormat::TryReal(format, number);
        plain = plat::CVariant(number);
        break;
    }
    case EKind::Text: {
        const auto converted = Converted(value, VT_BSTR);
        const std::string text = converted ? plat::BstrToAnsi(converted->bstrVal) : std::string();
        formatted = CPrintfFormat::TryText(format, text.c_str());
        // Text needs no second conversion: a refused format gives the already converted text.
        return formatted ? std::move(*formatted) : text;
    }
    }
    return formatted ? std::move(*formatted) : TextForm(std::move(plain));
}

// What a C buffer of kMaxPrintFLength + 1 bytes would hold.
std::string AsBoundedCText(std::string text)
{
    // strlen stops at an embedded NUL, so "%c" of 0 leaves nothing and PrintF returns E_FAIL.
    text.resize(std::min(std::strlen(text.c_str()), kMaxPrintFLength));
    return text;
}

} // namespace

HRESULT PrintF(BSTR format, const VARIANT& value, BSTR* result)
{
    if (!result)
        return E_POINTER;
    const std::string narrowFormat = plat::BstrToAnsi(format);
    // A null format also ends here, since it comes out as an empty narrow text.
    if (narrowFormat.empty())
        return E_FAIL;
    const auto kind = KindOf(narrowFormat.back());
    if (!kind)
        return E_FAIL;
    const std::string text = AsBoundedCText(Format(narrowFormat.c_str(), *kind, value));
    if (text.empty())
        return E_FAIL;
    *result = plat::AllocBstrFromAnsi(text);
    return S_OK;
}
