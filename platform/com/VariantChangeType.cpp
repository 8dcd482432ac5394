// The coercion rules of VariantChangeType: numbers, currency, DECIMAL,
// dates, booleans, text and objects, with overflow and type mismatch told
// apart and numbers rounded half to even.
#include "platform/com/ComLocale.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ExactNumber.h"
#include "platform/com/OleDate.h"
#include "platform/com/Variant.h"
#include "platform/base/CaseFold.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <variant>

namespace {

using plat::CComLocale;
using plat::CExactNumber;

// Inclusive bounds of an integer VARTYPE, held in 128 bits so that the UI8 maximum and the I8
// minimum both fit.
struct SRange {
    __int128 min;
    __int128 max;
};

// Fills `range` for the ten integer types and returns true. Any other type returns false, which
// Convert uses to choose the integer path before its switch. VT_INT and VT_UINT share the 32-bit
// bounds of VT_I4 and VT_UI4.
bool IntegerRange(VARTYPE vt, SRange& range)
{
    switch (vt) {
    case VT_I1: range = {-128, 127}; return true;
    case VT_UI1: range = {0, 255}; return true;
    case VT_I2: range = {-32768, 32767}; return true;
    case VT_UI2: range = {0, 65535}; return true;
    case VT_I4: case VT_INT: range = {INT32_MIN, INT32_MAX}; return true;
    case VT_UI4: case VT_UINT: range = {0, UINT32_MAX}; return true;
    case VT_I8: range = {INT64_MIN, INT64_MAX}; return true;
    case VT_UI8: range = {0, static_cast<__int128>(UINT64_MAX)}; return true;
    default: return false;
    }
}

// Narrows a value into the union member for `vt` with unchecked casts, so callers must test it
// against IntegerRange first. Any type not listed falls to the default and is written as UI8.
void StoreInteger(VARIANT& out, VARTYPE vt, __int128 value)
{
    out.vt = vt;
    switch (vt) {
    case VT_I1: out.cVal = static_cast<CHAR>(value); break;
    case VT_UI1: out.bVal = static_cast<BYTE>(value); break;
    case VT_I2: out.iVal = static_cast<SHORT>(value); break;
    case VT_UI2: out.uiVal = static_cast<USHORT>(value); break;
    case VT_I4: out.lVal = static_cast<LONG>(value); break;
    case VT_INT: out.intVal = static_cast<INT>(value); break;
    case VT_UI4: out.ulVal = static_cast<ULONG>(value); break;
    case VT_UINT: out.uintVal = static_cast<UINT>(value); break;
    case VT_I8: out.llVal = static_cast<LONGLONG>(value); break;
    default: out.ullVal = static_cast<ULONGLONG>(value); break;
    }
}

// A number on its way from one type to another: binary floating point for
// the real types, exact for everything else.
using Number = std::variant<double, CExactNumber>;

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Strips only space, tab, CR and LF from both ends. Any other blank counts as text and makes
// ParseNumber fail.
std::u16string_view TrimSpace(std::u16string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// &H and &O numbers: up to four digits read as a 16-bit signed value, up to
// eight as 32-bit, more as 64-bit, as Basic reads such literals.
bool ParseRadixNumber(std::u16string_view text, CExactNumber& number)
{
    // The caller has already seen '&' and at least two characters, so text[1] exists. The length
    // test below rejects a bare "&H".
    const char16_t kind = static_cast<char16_t>(plat::FoldCase(text[1]));
    const int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (!radix || text.size() < 3)
        return false;
    unsigned __int128 value = 0;
    for (char16_t c : text.substr(2)) {
        // A character that is not a digit gets 99, so it fails the digit >= radix test in either
        // radix, just as 8 and 9 do in octal.
        int digit = c >= u'0' && c <= u'9' ? c - u'0' : (plat::FoldCase(c) >= u'A' && plat::FoldCase(c) <= u'F') ? plat::FoldCase(c) - u'A' + 10 : 99;
        if (digit >= radix)
            return false;
        value = value * radix + static_cast<unsigned>(digit);
        // Text worth more than 64 bits is not a number at all, and the conversion reports type
        // mismatch.
        if (value > UINT64_MAX)
            return false;
    }
    LONGLONG signedValue;
    // The width is chosen by the value, not by the digit count. &HFFFF is 65535, fits 16 bits and
    // reads as -1. &H10000 is 65536 and stays positive as a 32-bit value. &HFFFFFFFF reads as -1
    // again.
    if (value <= 0xFFFF)
        signedValue = static_cast<SHORT>(static_cast<USHORT>(value));
    else if (value <= 0xFFFFFFFF)
        signedValue = static_cast<LONG>(static_cast<ULONG>(value));
    else
        signedValue = static_cast<LONGLONG>(static_cast<ULONGLONG>(value));
    number = CExactNumber::FromSigned(signedValue);
    return true;
}

// Text as a number in the locale's form: blanks around it, a sign, digits
// with thousands separators, one decimal separator, an exponent after E.
bool ParseNumber(std::u16string_view text, const CComLocale& locale, CExactNumber& number)
{
    text = TrimSpace(text);
    // After trimming, a leading '&' hands the whole text to the radix reader, so no sign may come
    // before &H or &O.
    if (text.size() >= 2 && text[0] == u'&')
        return ParseRadixNumber(text, number);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // The loop builds value = mantissa × 10^exponent. For "1,234.50", with '.' and ',' as the
    // locale's separators, it ends with mantissa 123450 and exponent -2.
    CExactNumber::Mantissa mantissa = 0;
    int exponent = 0;
    int digits = 0;
    int significant = 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            ++digits;
            // Only the first 38 significant digits are kept. Leading zeros do not count, because
            // significant rises only once the mantissa is non-zero.
            if (significant < 38) {
                mantissa = mantissa * 10 + static_cast<unsigned>(c - u'0');
                if (mantissa)
                    ++significant;
                if (afterPoint)
                    --exponent;
            } else if (!afterPoint) {
                ++exponent;
            }
        } else if (c == locale.decimalSeparator && !afterPoint) {
            afterPoint = true;
        } else if (c == locale.thousandsSeparator && locale.thousandsSeparator && !afterPoint) {
            continue;
        } else {
            break;
        }
    }
    // Digits counts every digit seen, so text made only of a sign, separators or a point fails
    // here.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        int value = 0;
        const std::size_t start = i;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            value = value < 100000 ? value * 10 + (text[i] - u'0') : value;
        if (i == start)
            return false;
        exponent += negativeExponent ? -value : value;
    }
    // Anything left after the number, such as a second point or trailing letters, makes the whole
    // text fail rather than being ignored.
    if (i != text.size())
        return false;
    number = CExactNumber(negative, mantissa, exponent);
    return true;
}

// Reads the object's default property (DISPID_VALUE) with a property get. A null object, a failed
// call, or a result that is itself an object all give type mismatch. The caller therefore never
// gets an object back, and Convert's recursion on the result goes only one level deep.
HRESULT DefaultValue(IDispatch* object, VARIANT& value)
{
    if (!object)
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS none;
    VariantInit(&value);
    const HRESULT hr = object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                      &value, nullptr, nullptr);
    if (FAILED(hr)) {
        VariantClear(&value);
        return DISP_E_TYPEMISMATCH;
    }
    if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) {
        VariantClear(&value);
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

// Boolean, currency, DECIMAL, parsed text and every integer type become exact. Single, double and
// date stay binary. Empty is an exact zero and a Boolean true counts as -1. Any other type, and
// text that does not parse, gives type mismatch.
HRESULT ToNumber(const VARIANT& source, const CComLocale& locale, Number& number)
{
    switch (source.vt) {
    case VT_EMPTY: number = CExactNumber(); return S_OK;
    case VT_BOOL: number = CExactNumber::FromSigned(source.boolVal ? -1 : 0); return S_OK;
    case VT_I1: number = CExactNumber::FromSigned(source.cVal); return S_OK;
    case VT_UI1: number = CExactNumber::FromSigned(source.bVal); return S_OK;
    case VT_I2: number = CExactNumber::FromSigned(source.iVal); return S_OK;
    case VT_UI2: number = CExactNumber::FromSigned(source.uiVal); return S_OK;
    case VT_I4: number = CExactNumber::FromSigned(source.lVal); return S_OK;
    case VT_INT: number = CExactNumber::FromSigned(source.intVal); return S_OK;
    case VT_UI4: number = CExactNumber::FromUnsigned(source.ulVal); return S_OK;
    case VT_UINT: number = CExactNumber::FromUnsigned(source.uintVal); return S_OK;
    case VT_I8: number = CExactNumber::FromSigned(source.llVal); return S_OK;
    case VT_UI8: number = CExactNumber::FromUnsigned(source.ullVal); return S_OK;
    case VT_CY: number = CExactNumber::FromCurrency(source.cyVal); return S_OK;
    case VT_DECIMAL: number = CExactNumber::FromDecimal(source.decVal); return S_OK;
    case VT_R4: number = static_cast<double>(source.fltVal); return S_OK;
    case VT_R8: number = source.dblVal; return S_OK;
    case VT_DATE: number = source.date; return S_OK;
    case VT_BSTR: {
        CExactNumber parsed;
        if (!ParseNumber(plat::BstrView(source.bstrVal), locale, parsed))
            return DISP_E_TYPEMISMATCH;
        number = parsed;
        return S_OK;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// `vt` must be one of IntegerRange's types. A real is rounded with nearbyint, which in the default
// rounding mode goes half to even: 2.5 becomes 2 and 3.5 becomes 4. NaN and values out of range
// give overflow.
HRESULT ToInteger(const Number& number, VARTYPE vt, VARIANT& out)
{
    SRange range;
    IntegerRange(vt, range);
    __int128 value;
    if (const double* real = std::get_if<double>(&number)) {
        if (std::isnan(*real))
            return DISP_E_OVERFLOW;
        const double rounded = std::nearbyint(*real);
        if (rounded < static_cast<double>(range.min) || rounded > static_cast<double>(range.max) ||
            std::fabs(rounded) >= 1e30)
            return DISP_E_OVERFLOW;
        value = static_cast<__int128>(rounded);
    } else {
        // Exact numbers convert through CExactNumber::ToInteger, and an empty result is reported
        // as overflow.
        const auto exact = std::get<CExactNumber>(number).ToInteger();
        if (!exact)
            return DISP_E_OVERFLOW;
        value = *exact;
    }
    // Both paths end with the same bounds test. Text such as "300" converted to VT_UI1 therefore
    // fails with overflow, not type mismatch.
    if (value < range.min || value > range.max)
        return DISP_E_OVERFLOW;
    StoreInteger(out, vt, value);
    return S_OK;
}

// Exact numbers are turned into double only here, for the real and date targets.
double AsDouble(const Number& number)
{
    if (const double* real = std::get_if<double>(&number))
        return *real;
    return std::get<CExactNumber>(number).ToDouble();
}

// Currency is a 64-bit count of ten-thousandths. 1.23456 times 10000 rounds to 12346, so it reads
// back as 1.2346.
HRESULT ToCurrency(const Number& number, CY& result)
{
    __int128 scaled;
    if (const double* real = std::get_if<double>(&number)) {
        const double value = std::nearbyint(*real * 10000.0);
        // The test is written negated so that NaN fails as well. The bound keeps the cast from
        // double to __int128 defined, before the exact int64 check below.
        if (!(std::fabs(value) < 9.3e18))
            return DISP_E_OVERFLOW;
        scaled = static_cast<__int128>(value);
    } else {
        const auto exact = std::get<CExactNumber>(number).ToScaled(4);
        if (!exact)
            return DISP_E_OVERFLOW;
        scaled = *exact;
    }
    if (scaled < INT64_MIN || scaled > INT64_MAX)
        return DISP_E_OVERFLOW;
    result.int64 = static_cast<LONGLONG>(scaled);
    return S_OK;
}

// A double goes through CExactNumber::FromDouble first. Failure there, or a value that ToDecimal
// cannot fit into a DECIMAL, is reported as overflow.
HRESULT ToDecimalValue(const Number& number, DECIMAL& result)
{
    std::optional<CExactNumber> exact;
    if (const double* real = std::get_if<double>(&number))
        exact = CExactNumber::FromDouble(*real);
    else
        exact = std::get<CExactNumber>(number);
    if (!exact || !exact->ToDecimal(result))
        return DISP_E_OVERFLOW;
    return S_OK;
}

// Real numbers as text: 15 (double) or 7 (single) significant digits, the
// exponent form beyond them, and the platform's forms of the special values.
std::u16string RealText(double value, int digits, const CComLocale& locale)
{
    // NaN is told apart by its sign bit: a negative NaN prints as -1.#IND and any other NaN as
    // 1.#QNAN.
    if (std::isnan(value))
        return std::signbit(value) ? u"-1.#IND" : u"1.#QNAN";
    if (std::isinf(value))
        return value < 0 ? u"-1.#INF" : u"1.#INF";
    char text[64];
    // %G keeps `digits` significant digits, drops trailing zeros, and switches to exponent form
    // when the exponent is below -4 or at least `digits`. With 15 digits, 0.1 gives "0.1" and 1e20
    // gives "1E+20". Only the '.' is then replaced by the locale's separator.
    std::snprintf(text, sizeof text, "%.*G", digits, value);
    std::u16string result;
    for (const char* p = text; *p; ++p)
        result.push_back(*p == '.' ? locale.decimalSeparator : static_cast<char16_t>(*p));
    return result;
}

bool MatchesWord(std::u16string_view text, std::u16string_view word)
{
    return plat::EqualNoCase(text, word);
}

// Text is first matched, ignoring case and outer blanks, against the locale's true and false words
// and the English True and False. Any other source must convert to a number, and non-zero means
// true, so "2.5" gives VARIANT_TRUE and "0" gives VARIANT_FALSE.
HRESULT ToBool(const VARIANT& source, const CComLocale& locale, VARIANT_BOOL& result)
{
    if (source.vt == VT_BSTR) {
        const std::u16string_view text = TrimSpace(plat::BstrView(source.bstrVal));
        if (MatchesWord(text, locale.trueText) || MatchesWord(text, u"True")) {
            result = VARIANT_TRUE;
            return S_OK;
        }
        if (MatchesWord(text, locale.falseText) || MatchesWord(text, u"False")) {
            result = VARIANT_FALSE;
            return S_OK;
        }
    }
    Number number;
    const HRESULT hr = ToNumber(source, locale, number);
    if (FAILED(hr))
        return hr;
    const bool isTrue = std::holds_alternative<double>(number) ? std::get<double>(number) != 0.0
                                                               : !std::get<CExactNumber>(number).IsZero();
    result = isTrue ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ToText(const VARIANT& source, USHORT flags, const CComLocale& locale, std::u16string& text)
{
    switch (source.vt) {
    case VT_EMPTY: text.clear(); return S_OK;
    case VT_BOOL:
        // With no flag a Boolean prints as -1 or 0. VARIANT_ALPHABOOL gives True or False.
        // VARIANT_LOCALBOOL gives the locale's words and wins when both flags are set.
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) {
            const bool local = (flags & VARIANT_LOCALBOOL) != 0;
            text = source.boolVal ? (local ? locale.trueText : u"True") : (local ? locale.falseText : u"False");
        } else {
            text = source.boolVal ? u"-1" : u"0";
        }
        return S_OK;
    case VT_R4: text = RealText(source.fltVal, 7, locale); return S_OK;
    case VT_R8: text = RealText(source.dblVal, 15, locale); return S_OK;
    case VT_DATE: return plat::DateToText(source.date, locale, text) ? S_OK : DISP_E_OVERFLOW;
    default: {
        Number number;
        const HRESULT hr = ToNumber(source, locale, number);
        if (FAILED(hr))
            return hr;
        // Single, double and date are handled above, and Convert copies text to text without
        // coming here. Every source that converts at this point is therefore an exact number,
        // printed with the locale's decimal separator.
        text = std::get<CExactNumber>(number).ToText(locale.decimalSeparator);
        return S_OK;
    }
    }
}

// Only object sources convert to VT_DISPATCH or VT_UNKNOWN. A null pointer passes through as a
// null of the target type. Otherwise QueryInterface yields a new reference of the requested
// interface, which `out` then owns.
HRESULT ToObject(const VARIANT& source, VARTYPE vt, VARIANT& out)
{
    if (source.vt != VT_DISPATCH && source.vt != VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    out.vt = vt;
    if (!source.punkVal) {
        out.punkVal = nullptr;
        return S_OK;
    }
    IUnknown* unknown = source.vt == VT_DISPATCH ? static_cast<IUnknown*>(source.pdispVal) : source.punkVal;
    void* result = nullptr;
    if (FAILED(unknown->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &result)))
        return DISP_E_TYPEMISMATCH;
    out.punkVal = static_cast<IUnknown*>(result);
    return S_OK;
}

// Converts a value that is neither by reference nor an array.
HRESULT Convert(const VARIANT& source, VARTYPE vt, USHORT flags, const CComLocale& locale, VARIANT& out)
{
    VariantInit(&out);
    // An object converted to anything but an object is replaced by its default property, and that
    // result is converted again. VARIANT_NOVALUEPROP forbids this step.
    if (source.vt == VT_DISPATCH && vt != VT_DISPATCH && vt != VT_UNKNOWN) {
        if (flags & VARIANT_NOVALUEPROP)
            return DISP_E_TYPEMISMATCH;
        plat::CVariant value;
        const HRESULT hr = DefaultValue(source.pdispVal, value);
        return FAILED(hr) ? hr : Convert(value, vt, flags, locale, out);
    }
    // Null converts only to Null, and an error code only to an error code. The VT_NULL and
    // VT_ERROR cases below refuse the other direction.
    if (source.vt == VT_NULL)
        return vt == VT_NULL ? (out.vt = VT_NULL, S_OK) : DISP_E_TYPEMISMATCH;
    if (source.vt == VT_ERROR) {
        if (vt != VT_ERROR)
            return DISP_E_TYPEMISMATCH;
        // VT_ERROR carries only an SCODE, so copying the VARIANT's bits gives `out` nothing it
        // must free.
        out = source;
        return S_OK;
    }
    SRange range;
    if (IntegerRange(vt, range)) {
        Number number;
        const HRESULT hr = ToNumber(source, locale, number);
        return FAILED(hr) ? hr : ToInteger(number, vt, out);
    }
    switch (vt) {
    // `out` is already VT_EMPTY from VariantInit, so only an empty source succeeds.
    case VT_EMPTY:
        return source.vt == VT_EMPTY ? S_OK : DISP_E_TYPEMISMATCH;
    case VT_NULL:
    case VT_ERROR:
        return DISP_E_TYPEMISMATCH;
    case VT_R4:
    case VT_R8: {
        Number number;
        const HRESULT hr = ToNumber(source, locale, number);
        if (FAILED(hr))
            return hr;
        const double value = AsDouble(number);
        // A single rejects magnitudes beyond FLT_MAX as overflow rather than letting the narrowing
        // produce infinity.
        if (vt == VT_R4) {
            if (std::fabs(value) > FLT_MAX)
                return DISP_E_OVERFLOW;
            out.fltVal = static_cast<float>(value);
        } else {
            out.dblVal = value;
        }
        out.vt = vt;
        return S_OK;
    }
    case VT_DATE: {
        // Text is read by the date parser, not the number parser. Any other source becomes a
        // serial number that IsValidDate must accept.
        if (source.vt == VT_BSTR) {
            if (!plat::TextToDate(plat::BstrView(source.bstrVal), locale, out.date))
                return DISP_E_TYPEMISMATCH;
            out.vt = VT_DATE;
            return S_OK;
        }
        Number number;
        const HRESULT hr = ToNumber(source, locale, number);
        if (FAILED(hr))
            return hr;
        const double value = AsDouble(number);
        if (!plat::IsValidDate(value))
            return DISP_E_OVERFLOW;
        out.vt = VT_DATE;
        out.date = value;
        return S_OK;
    }
    // cyVal is written before vt is set, so on failure `out` still reads as VT_EMPTY.
    case VT_CY: {
        Number number;
        HRESULT hr = ToNumber(source, locale, number);
        if (SUCCEEDED(hr))
            hr = ToCurrency(number, out.cyVal);
        if (SUCCEEDED(hr))
            out.vt = VT_CY;
        return hr;
    }
    case VT_DECIMAL: {
        Number number;
        HRESULT hr = ToNumber(source, locale, number);
        DECIMAL value;
        if (SUCCEEDED(hr))
            hr = ToDecimalValue(number, value);
        if (SUCCEEDED(hr)) {
            out.decVal = value;
            out.vt = VT_DECIMAL;
        }
        return hr;
    }
    case VT_BOOL: {
        const HRESULT hr = ToBool(source, locale, out.boolVal);
        if (SUCCEEDED(hr))
            out.vt = VT_BOOL;
        return hr;
    }
    case VT_BSTR: {
        // Text to text is a plain VariantCopy, which duplicates the string.
        if (source.vt == VT_BSTR)
            return VariantCopy(&out, &source);
        std::u16string text;
        const HRESULT hr = ToText(source, flags, locale, text);
        if (FAILED(hr))
            return hr;
        out.bstrVal = plat::AllocBstr(text);
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return ToObject(source, vt, out);
    // A target with no case above, such as VT_VARIANT, is reported as a bad type rather than as a
    // mismatch.
    default:
        return DISP_E_BADVARTYPE;
    }
}

// Whether a value of type `vt` converts to the same type as an exact copy:
// the whole numbers, doubles and strings (a date is checked, a single
// overflows at infinity, a boolean is made canonical, below).
bool CopiesUnchanged(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_BSTR:
        return true;
    default:
        return false;
    }
}

} // namespace

// Converts `source` into `dest`, which may be the same VARIANT. Each path builds the result in a
// local before clearing `dest`, so the source is read before anything it owns is freed.
// By-reference targets are refused. By-reference sources are read through VariantCopyInd.
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* source, LCID lcid, USHORT flags, VARTYPE vt)
{
    if (!dest || !source)
        return E_INVALIDARG;
    if (vt & VT_BYREF)
        return DISP_E_BADVARTYPE;
    VARIANT converted;
    // A same-type copy of a CopiesUnchanged type skips conversion. If the copy fails, `dest` is
    // left untouched.
    if (source->vt == vt && CopiesUnchanged(vt)) {
        VariantInit(&converted);
        if (const HRESULT copied = VariantCopy(&converted, source); FAILED(copied))
            return copied;
        VariantClear(dest);
        *dest = converted;
        return S_OK;
    }
    // Any non-zero Boolean, 1 included, is rewritten as VARIANT_TRUE. It is read before
    // VariantClear in case `dest` is `source`.
    if (source->vt == VT_BOOL && vt == VT_BOOL) {
        const VARIANT_BOOL canonical = source->boolVal ? VARIANT_TRUE : VARIANT_FALSE;
        VariantClear(dest);
        dest->vt = VT_BOOL;
        dest->boolVal = canonical;
        return S_OK;
    }
    plat::CVariant value;
    HRESULT hr = VariantCopyInd(&value, source);
    if (FAILED(hr))
        return hr;
    // Arrays are not converted element by element. Source and target must have exactly the same
    // type, element type included, and are then copied.
    if ((value.vt & VT_ARRAY) || (vt & VT_ARRAY)) {
        if (value.vt != vt)
            return DISP_E_TYPEMISMATCH;
        VariantInit(&converted);
        hr = VariantCopy(&converted, &value);
    } else {
        // Only LOCALE_INVARIANT selects a different locale; every other LCID uses the current one.
        const CComLocale& locale = lcid == LOCALE_INVARIANT ? CComLocale::Invariant() : CComLocale::Current();
        hr = Convert(value, vt, flags, locale, converted);
    }
    if (FAILED(hr)) {
        VariantClear(&converted);
        return hr;
    }
    // The error return above comes before this point, so on any failure `dest` keeps its old
    // value.
    VariantClear(dest);
    *dest = converted;
    return S_OK;
}
