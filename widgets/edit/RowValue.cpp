/*
 * Converts between a parameter row's value control and variant values. Read turns the control's
 * content into a value of the row's type, or into a text, and runs the text and range checks with
 * the reason for any failure. Show puts a given value into the control. Both branch on the
 * control's ValueType. Show stores m_LastValue and sets the baseline m_OrigValue to what the
 * control took, and Changed and TakeContentAsBaseline later compare the content against that
 * baseline through Content and Differs. Conversion failures are raised as run-time error numbers
 * with the row as their source. Read's steps catch them inside Handled and keep only the first
 * reason.
 */
#include "widgets/edit/RowValue.h"

#include "platform/com/AutomationError.h"
#include "platform/com/ComErrors.h"
#include "platform/com/VbConvert.h"
#include "widgets/edit/HexUtil.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/KVXHelpers.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr char16_t kSource[] = u"KVXEdit";
// 28 is the largest scale a DECIMAL has. Every fraction is widened to it so that two decimals of
// different scale can be compared digit for digit.
constexpr BYTE kLargestDecimalScale = 28;

bool IsNumber(VARTYPE type)
{
    switch (type) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8:
    // VT_BOOL counts as a number here, so a Boolean passes IsNumeric and the range check.
    case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_CY: case VT_DECIMAL: case VT_BOOL:
        return true;
    default:
        return false;
    }
}

bool IsOverflow(HRESULT code)
{
    return code == DISP_E_OVERFLOW || code == VbError(kVbOverflow);
}

bool IsTypeMismatch(HRESULT code)
{
    return code == DISP_E_TYPEMISMATCH || code == VbError(kVbTypeMismatch);
}

// The number a conversion's failure stands for in the run time's counting.
std::int32_t NumberOf(HRESULT code)
{
    if (IsTypeMismatch(code))
        return static_cast<std::int32_t>(kVbTypeMismatch);
    if (IsOverflow(code))
        return static_cast<std::int32_t>(kVbOverflow);
    // Any other failure keeps the number the platform maps it to.
    return plat::RuntimeErrorNumber(code);
}

[[noreturn]] void RaiseConversionError(HRESULT code)
{
    KVXErrors_RaiseError(NumberOf(code), plat::CVariant(kSource));
}

plat::CVariant Converted(const VARIANT& value, VARTYPE type)
{
    return CRowValue::Converted(value, type);
}

plat::CVariant ConvertedText(std::u16string_view text, VARTYPE type)
{
    return CRowValue::Converted(plat::CVariant(text), type);
}

std::optional<plat::CVariant> TryConverted(std::u16string_view text, VARTYPE type)
{
    plat::CVariant converted;
    const plat::CVariant source(text);
    // Unlike Converted, a failure here gives no value and raises nothing, so the caller can fall
    // back.
    if (FAILED(VariantChangeType(&converted, &source, 0, type)))
        return std::nullopt;
    return converted;
}

// The text of a value, as CStr gives it; Null is an invalid use of Null.
std::u16string TextOf(const VARIANT& value)
{
    // Null is refused before VbCStr is called.
    if (value.vt == VT_NULL)
        KVXErrors_RaiseError(static_cast<std::int32_t>(kVbInvalidUseOfNull), plat::CVariant(kSource));
    std::u16string text;
    if (const HRESULT hr = plat::VbCStr(value, text); FAILED(hr))
        RaiseConversionError(hr);
    return text;
}

// IsNumeric: a number, or a text that reads as one.
bool IsNumeric(const VARIANT& value)
{
    plat::CVariant plain;
    // VariantCopyInd resolves a by-reference variant so that its real type is tested, and Empty
    // counts as numeric.
    VariantCopyInd(&plain, &value);
    if (IsNumber(plain.vt) || plain.vt == VT_EMPTY)
        return true;
    // A text is numeric only when it converts to a double under the current locale.
    return plain.vt == VT_BSTR && TryConverted(plat::BstrView(plain.bstrVal), VT_R8).has_value();
}

double AsDouble(const VARIANT& value)
{
    return Converted(value, VT_R8).dblVal;
}

// The reason a step's error gives, as the row's conversion reports it.
kvxErrorCode ErrorCodeOf(HRESULT code)
{
    if (IsOverflow(code))
        return kvxErrorRange;
    if (IsTypeMismatch(code))
        return kvxErrorTypeMismatch;
    return kvxErrorUnknown;
}

// One step of the conversion under its error handler: an error the step
// raises sets the reason (unless one is set) and the step is left.
template <typename Step>
void Handled(kvxErrorCode& error, Step&& step)
{
    // TryStep runs the step and yields its failure code. A reason the step has already set itself,
    // such as kvxErrorLength from ValidateText, is kept. A raise with no reason set becomes range,
    // type mismatch or unknown.
    const HRESULT hr = plat::TryStep(std::forward<Step>(step));
    if (FAILED(hr) && error == kvxErrorNone)
        error = ErrorCodeOf(hr);
}

// Whether the content (a text or a number) differs from the baseline as
// comparing a typed value with a variant tells: texts exactly (Empty as
// ""), numbers by value (a text read as a number against a number). No
// answer when the comparison fails: a Null baseline, or a text that is no
// number against a number.
std::optional<bool> Differs(const VARIANT& content, const VARIANT& baseline)
{
    if (baseline.vt == VT_NULL)
        return std::nullopt;
    const bool baselineText = baseline.vt == VT_BSTR || baseline.vt == VT_EMPTY;
    // Two texts are compared exactly, so a content of "1.0" differs from a baseline of "1".
    if (content.vt == VT_BSTR && baselineText) {
        const std::u16string_view right = baseline.vt == VT_BSTR ? plat::BstrView(baseline.bstrVal) : u"";
        return plat::BstrView(content.bstrVal) != right;
    }
    plat::CVariant left, right;
    // Every other pair is compared as doubles, so a text content of "1.0" against a numeric
    // baseline of 1 is no difference.
    if (FAILED(VariantChangeType(&left, &content, 0, VT_R8)) || FAILED(VariantChangeType(&right, &baseline, 0, VT_R8)))
        return std::nullopt;
    return left.dblVal != right.dblVal;
}

// A decimal split into its whole part and its fraction at 28 places, for comparing.
struct SDecimalParts {
    bool negative;
    unsigned __int128 whole;
    unsigned __int128 fraction;
};

unsigned __int128 PowerOfTen(int exponent)
{
    unsigned __int128 power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

SDecimalParts PartsOf(const DECIMAL& value)
{
    // The 96-bit mantissa is built from Hi32 and Lo64. For example, 12345 at scale 2 splits into
    // whole 123 and fraction 45×10^26. The value 0.45 written at scale 5 (45000) gives
    // 45000×10^23, the same fraction.
    const unsigned __int128 mantissa = (static_cast<unsigned __int128>(value.Hi32) << 64) | value.Lo64;
    const int scale = std::min<int>(value.scale, kLargestDecimalScale);
    const unsigned __int128 unit = PowerOfTen(scale);
    // A zero mantissa is never negative, so -0 and 0 compare equal.
    return {(value.sign & DECIMAL_NEG) != 0 && mantissa != 0, mantissa / unit,
            (mantissa % unit) * PowerOfTen(kLargestDecimalScale - scale)};
}

// -1, 0 or 1 as `left` is below, equal to or above `right`.
int Compare(const DECIMAL& left, const DECIMAL& right)
{
    const SDecimalParts a = PartsOf(left);
    const SDecimalParts b = PartsOf(right);
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int magnitude = 0;
    if (a.whole != b.whole)
        magnitude = a.whole < b.whole ? -1 : 1;
    else if (a.fraction != b.fraction)
        magnitude = a.fraction < b.fraction ? -1 : 1;
    // Between two negative values the larger magnitude is the smaller value, so the magnitude's
    // sign flips.
    return a.negative ? -magnitude : magnitude;
}

// Whether the value lies within the bounds (each inclusive, a missing one
// no limit); throws when a bound cannot be had in the value's kind.
bool WithinBounds(const VARIANT& value, std::optional<double> lower, std::optional<double> upper)
{
    if (value.vt == VT_DECIMAL) {
        // For a decimal value each bound is converted to DECIMAL and compared exactly, which keeps
        // digits that a double would lose. A bound outside the decimal range raises.
        const auto bound = [](double number) { return Converted(plat::CVariant(number), VT_DECIMAL).decVal; };
        return (!lower || Compare(value.decVal, bound(*lower)) >= 0) && (!upper || Compare(value.decVal, bound(*upper)) <= 0);
    }
    // Every other kind is compared as a double, and a text is read as a number through VT_R8.
    const double number = AsDouble(value);
    return (!lower || number >= *lower) && (!upper || number <= *upper);
}

// The hexadecimal digits of a number, upper case, no leading zeros; a
// negative number as its two's complement of four digits for a 16-bit
// value, else eight. Text is read as a number first.
std::u16string HexText(const VARIANT& value)
{
    plat::CVariant number;
    VariantCopyInd(&number, &value);
    // Text and Empty become a double first, so the width test below sees a number type.
    if (number.vt == VT_BSTR || number.vt == VT_EMPTY)
        number = Converted(number, VT_R8);
    std::uint32_t bits = 0;
    // As examples, a double -1 goes through a 32-bit integer and gives "FFFFFFFF", a 16-bit -1
    // gives "FFFF", and 26 gives "1A".
    if (number.vt == VT_I2 || number.vt == VT_UI1 || number.vt == VT_I1 || number.vt == VT_BOOL)
        bits = static_cast<std::uint16_t>(Converted(number, VT_I2).iVal);
    else
        bits = static_cast<std::uint32_t>(Converted(number, VT_I4).lVal);
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    // The do-while writes at least one digit, so zero gives "0".
    do {
        text.insert(text.begin(), kDigits[bits % 16]);
        bits /= 16;
    } while (bits != 0);
    return text;
}

// The platform's text of an infinity or a not-a-number holds "1.#" (or
// "1,#"): the row shows one of its own special texts in its place.
std::u16string WithSpecialTexts(std::u16string text)
{
    if (text.find(u"1,#") == std::u16string::npos && text.find(u"1.#") == std::u16string::npos)
        return text;
    // A platform special text without "#INF" is taken as not-a-number. With "#INF", a leading
    // minus picks minus infinity.
    if (text.find(u"#INF") == std::u16string::npos)
        return CRowValue::kNotANumber;
    return !text.empty() && text.front() == u'-' ? CRowValue::kMinusInfinite : CRowValue::kPlusInfinite;
}

} // namespace

// Null is refused first. A failing HRESULT from VariantChangeType is raised through
// RaiseConversionError as its run-time number.
plat::CVariant CRowValue::Converted(const VARIANT& value, VARTYPE type)
{
    if (value.vt == VT_NULL)
        KVXErrors_RaiseError(static_cast<std::int32_t>(kVbInvalidUseOfNull), plat::CVariant(kSource));
    plat::CVariant converted;
    if (const HRESULT hr = VariantChangeType(&converted, &value, 0, type); FAILED(hr))
        RaiseConversionError(hr);
    return converted;
}

plat::CVariant CRowValue::Read(bool asText, kvxErrorCode& error) const
{
    // The reason starts clear. The result defaults to "" for a text and to Null for a value, so a
    // type without a case below, or a failed step, returns that default.
    error = kvxErrorNone;
    plat::CVariant result = asText ? plat::CVariant(u"") : plat::CVariant::Null();
    plat::CVariant working = plat::CVariant::Null();
    const auto text = [&] { return m_control.TextBox()->Text(); };
    const auto textResult = [&] { result = plat::CVariant(std::u16string_view(text())); };
    switch (m_control.ValueType()) {
    case kvxTypeString:
        // A text request returns the typed content unchecked, and the checks run only when a value
        // is asked for.
        if (asText) {
            textResult();
            break;
        }
        working = plat::CVariant(std::u16string_view(text()));
        Handled(error, [&] {
            if (ValidateText(working, error))
                result = working;
        });
        break;
    case kvxTypeInteger:
    case kvxTypeLong:
    case kvxTypeDecimal: {
        if (asText) {
            textResult();
            break;
        }
        const VARTYPE type = m_control.ValueType() == kvxTypeInteger ? VT_I2
                             : m_control.ValueType() == kvxTypeLong  ? VT_I4
                                                                     : VT_DECIMAL;
        const std::u16string typed = text();
        // Text that is no number of the type is read as far as it is one.
        working = TryConverted(typed, type).value_or(plat::CVariant(plat::VbVal(typed)));
        // ValidateRange also tests that the value is numeric, so a working value that is no number
        // ends as Null with kvxErrorTypeMismatch.
        if (ValidateRange(working, error))
            result = working;
        break;
    }
    case kvxTypeBoolean: {
        // A Boolean row never fails. A non-zero check box value means checked, and the text is
        // always "True" or "False".
        const bool checked = m_control.CheckBox()->Value() != 0;
        result = asText ? plat::CVariant(checked ? u"True" : u"False") : plat::CVariant(checked);
        break;
    }
    case kvxTypeDouble:
        if (asText) {
            textResult();
            break;
        }
        // A special text is no number under the locale, so it is recognised first and mapped to
        // its value without a range check.
        if (IsSpecialText(text())) {
            result = SpecialValue(text());
            break;
        }
        // When the text does not convert, working stays Null, and ValidateRange then returns false
        // without overwriting the reason set here.
        Handled(error, [&] { working = ConvertedText(text(), VT_R8); });
        if (ValidateRange(working, error))
            result = working;
        break;
    case kvxTypeDate:
        if (asText) {
            textResult();
            break;
        }
        // A date is converted twice. Its bare date number goes to the range check, whose bounds
        // are plain numbers, and the result is converted again as a date.
        Handled(error, [&] { working = plat::CVariant(ConvertedText(text(), VT_DATE).date); });
        if (ValidateRange(working, error))
            Handled(error, [&] { result = ConvertedText(text(), VT_DATE); });
        break;
    case kvxTypeCurrency:
        // Currency has no range check, so only a failed conversion sets a reason.
        if (asText)
            textResult();
        else
            Handled(error, [&] { result = ConvertedText(text(), VT_CY); });
        break;
    case kvxTypeList:
        // A list row's value is its ListIndex, as an INT.
        result = asText ? plat::CVariant(std::u16string_view(m_control.ComboBox()->Text()))
                        : plat::CVariant(static_cast<INT>(m_control.ComboBox()->ListIndex()));
        break;
    case kvxTypeBitfield:
        // A bit field answers its bit string for both text and value, with no validation.
        result = plat::CVariant(std::u16string_view(CheckedBits()));
        break;
    case kvxTypeArray:
        Handled(error, [&] {
            // Without an array holder CurrentArrayValue is Empty, and its text then comes from
            // CStr of Empty.
            result = asText ? plat::CVariant(std::u16string_view(TextOf(CurrentArrayValue()))) : CurrentArrayValue();
        });
        break;
    case kvxTypeHexadecimal:
        // A text that is no hexadecimal number reads as no number: neither
        // a lower-case letter nor an overflow may reach the device as one.
        Handled(error, [&] {
            const std::int32_t number = HexUtil_ParseHex(text());
            if (number == -1)
                RaiseConversionError(DISP_E_TYPEMISMATCH);
            // The text result is the decimal text of the parsed number, not the hexadecimal digits
            // that were typed.
            if (asText)
                result = plat::CVariant(std::u16string_view(TextOf(plat::CVariant(INT{number}))));
            else
                working = plat::CVariant(INT{number});
        });
        // Only a value goes through the range check.
        if (!asText && ValidateRange(working, error))
            result = working;
        break;
    default:
        break;
    }
    return result;
}

kvxErrorCode CRowValue::Error() const
{
    kvxErrorCode error = kvxErrorNone;
    // Error runs a full value read and keeps its first reason. A Null with no reason, as for a
    // type Read has no case for, still counts as an error.
    const plat::CVariant value = Read(false, error);
    if (error != kvxErrorNone)
        return error;
    return value.vt == VT_NULL ? kvxErrorUnknown : kvxErrorNone;
}

bool CRowValue::IsSpecialText(std::u16string_view text)
{
    return text == kNotANumber || text == kMinusInfinite || text == kPlusInfinite;
}

// The last value given answers for the special text it was shown as, and
// only for that one: another special text typed by hand stands for its own
// value.
plat::CVariant CRowValue::SpecialValue(std::u16string_view text) const
{
    plat::CVariant last;
    // For example, after Show with NaN the row shows kNotANumber, and reading that text back
    // returns the given NaN variant. Typing kPlusInfinite instead returns a fresh +infinity.
    if (SUCCEEDED(VariantChangeType(&last, &m_LastValue, 0, VT_R8))) {
        const double number = last.dblVal;
        const std::u16string_view shownAs = std::isnan(number) ? kNotANumber
                                            : std::isinf(number) ? (number < 0 ? kMinusInfinite : kPlusInfinite)
                                                                 : u"";
        if (shownAs == text)
            return m_LastValue;
    }
    if (text == kNotANumber)
        return plat::CVariant(std::numeric_limits<double>::quiet_NaN());
    return plat::CVariant(text == kMinusInfinite ? -std::numeric_limits<double>::infinity()
                                                 : std::numeric_limits<double>::infinity());
}

bool CRowValue::ValidateText(const VARIANT& value, kvxErrorCode& error) const
{
    // A Null value fails without a reason being set.
    if (value.vt == VT_NULL)
        return false;
    const std::u16string text = TextOf(value);
    const LONG maxLength = m_control.MaxLength();
    // A MaxLength below 1 means no limit. With 5, "abcdef" fails with kvxErrorLength, since length
    // counts UTF-16 units.
    if (maxLength >= 1 && text.size() > static_cast<std::size_t>(maxLength)) {
        error = kvxErrorLength;
        return false;
    }
    // A malformed pattern has no answer: the conversion reports it as an unknown error.
    const auto like = [](std::u16string_view subject, std::u16string_view pattern) {
        const std::optional<bool> matches = plat::VbLike(subject, pattern);
        if (!matches)
            KVXErrors_RaiseError(static_cast<std::int32_t>(kVbInvalidProcedureCall), plat::CVariant(kSource));
        return *matches;
    };
    if (!m_charSet.empty()) {
        // Each character is matched alone against a Like bracket class built from m_charSet, so
        // "0-9A-F" becomes "[0-9A-F]".
        const std::u16string oneOf = u"[" + m_charSet + u"]";
        for (const char16_t character : text)
            if (!like(std::u16string_view(&character, 1), oneOf)) {
                error = kvxErrorCharSet;
                return false;
            }
    }
    // The whole text must then match m_rule as a Like pattern. The character check runs first, so
    // kvxErrorCharSet wins over kvxErrorSyntax.
    if (!m_rule.empty() && !like(text, m_rule)) {
        error = kvxErrorSyntax;
        return false;
    }
    return true;
}

bool CRowValue::ValidateRange(const VARIANT& value, kvxErrorCode& error) const
{
    if (value.vt == VT_NULL)
        return false;
    if (!IsNumeric(value)) {
        error = kvxErrorTypeMismatch;
        return false;
    }
    // A rule without ".." sets no range, so any numeric value passes.
    if (m_rule.find(u"..") == std::u16string::npos)
        return true;
    std::u16string rest = m_rule;
    while (!rest.empty()) {
        // Tokens are separated by ';', each "low..high" with either side optional, and tokens
        // without ".." are skipped. For example, "0..10;20.." accepts 5 and 25 and rejects 15.
        const std::u16string token = KVXHelpers_SplitFirst(rest, u';');
        const std::size_t at = token.find(u"..");
        if (at == std::u16string::npos)
            continue;
        const std::u16string_view before = std::u16string_view(token).substr(0, at);
        const std::u16string_view after = std::u16string_view(token).substr(at + 2);
        std::optional<double> lower;
        std::optional<double> upper;
        if (!before.empty())
            lower = plat::VbVal(before);
        if (!after.empty())
            upper = plat::VbVal(after);
        bool within = false;
        // A bound that cannot be had in the value's kind leaves `within` false, so only that range
        // fails to match.
        plat::TryStep([&] { within = WithinBounds(value, lower, upper); });
        if (within)
            return true;
    }
    // No range matched the value.
    error = kvxErrorRange;
    return false;
}

std::u16string CRowValue::ShownText(const VARIANT& value) const
{
    if (m_format.empty())
        return TextOf(value);
    std::u16string text;
    if (const HRESULT hr = plat::VbFormat(value, m_format, text); FAILED(hr))
        RaiseConversionError(hr);
    return text;
}

void CRowValue::Show(const VARIANT& value)
{
    m_LastValue = plat::CVariant(value);
    switch (m_control.ValueType()) {
    case kvxTypeString: {
        std::u16string text = TextOf(value);
        m_OrigValue = plat::CVariant(std::u16string_view(text));
        m_control.TextBox()->SetText(std::move(text));
        break;
    }
    case kvxTypeInteger:
    case kvxTypeLong:
    case kvxTypeDouble:
    case kvxTypeDecimal:
    case kvxTypeDate:
    case kvxTypeCurrency: {
        // Number, date and currency rows show the formatted text, with NaN and the infinities
        // replaced by the row's special texts. The baseline is that shown text, because Content
        // compares the text box.
        std::u16string text = WithSpecialTexts(ShownText(value));
        m_OrigValue = plat::CVariant(std::u16string_view(text));
        m_control.TextBox()->SetText(std::move(text));
        break;
    }
    case kvxTypeBoolean:
        // The Boolean baseline is 0 or 1 as a 16-bit integer, the same form as Content's check box
        // value.
        m_OrigValue = plat::CVariant(static_cast<SHORT>(Converted(value, VT_BOOL).boolVal != VARIANT_FALSE ? 1 : 0));
        plat::ThrowIfFailed(m_control.CheckBox()->SetValue(m_OrigValue.iVal));
        break;
    case kvxTypeList:
        ShowList(value);
        break;
    case kvxTypeBitfield:
        ShowBits(value);
        break;
    case kvxTypeArray:
        m_OrigValue = plat::CVariant(std::u16string_view(ShownText(value)));
        SetCurrentArrayValue(m_OrigValue);
        break;
    case kvxTypeHexadecimal:
        ShowHexadecimal(value);
        break;
    default:
        break;
    }
}

void CRowValue::ShowList(const VARIANT& value)
{
    plat::CComboBox& list = *m_control.ComboBox();
    // A numeric value is the list index itself, and any other value is looked up by its text among
    // the list's entries.
    if (IsNumeric(value))
        m_OrigValue = Converted(value, VT_I4);
    else
        m_OrigValue = plat::CVariant(KVXHelpers_FindListIndex(list, TextOf(value)));
    plat::ThrowIfFailed(list.SetListIndex(Converted(m_OrigValue, VT_I4).lVal));
}

void CRowValue::ShowBits(const VARIANT& value)
{
    plat::CCheckListBox& list = *m_control.ListBox();
    // The baseline starts from the current checks. It is updated after each differing entry,
    // before that entry's check is changed.
    std::u16string bits = CheckedBits();
    m_OrigValue = plat::CVariant(std::u16string_view(bits));
    const std::u16string wanted = TextOf(value);
    for (LONG entry = 0; entry < list.ListCount(); ++entry) {
        bool checked = false;
        list.Selected(entry, &checked);
        const bool set = KVXHelpers_IsBitSet(wanted, entry);
        if (checked == set)
            continue;
        KVXHelpers_SetBit(bits, entry, set);
        m_OrigValue = plat::CVariant(std::u16string_view(bits));
        list.SetSelected(entry, set);
    }
    // ListIndex -1 leaves no entry current once the checks are set.
    list.SetListIndex(-1);
}

void CRowValue::ShowHexadecimal(const VARIANT& value)
{
    // Without a format the given value itself is the baseline. With one, the formatted text is,
    // and HexText reads it back as a number.
    m_OrigValue = m_format.empty() ? plat::CVariant(value) : plat::CVariant(std::u16string_view(ShownText(value)));
    m_control.TextBox()->SetText(HexText(m_OrigValue));
}

std::u16string CRowValue::CheckedBits() const
{
    const plat::CCheckListBox& list = *m_control.ListBox();
    std::u16string bits;
    for (LONG entry = 0; entry < list.ListCount(); ++entry) {
        bool checked = false;
        list.Selected(entry, &checked);
        KVXHelpers_SetBit(bits, entry, checked);
    }
    return bits;
}

plat::CVariant CRowValue::Content() const
{
    switch (m_control.ValueType()) {
    case kvxTypeList:
        return plat::CVariant(static_cast<INT>(m_control.ComboBox()->ListIndex()));
    case kvxTypeBoolean:
        return plat::CVariant(static_cast<SHORT>(m_control.CheckBox()->Value()));
    case kvxTypeString:
    case kvxTypeInteger:
    case kvxTypeLong:
    case kvxTypeDouble:
    case kvxTypeDecimal:
    case kvxTypeDate:
    case kvxTypeCurrency:
        return plat::CVariant(std::u16string_view(m_control.TextBox()->Text()));
    case kvxTypeHexadecimal:
        // Hexadecimal content is compared as its parsed number, which is -1 for unreadable text.
        return plat::CVariant(INT{HexUtil_ParseHex(m_control.TextBox()->Text())});
    default:
        // Bit field, array and other types have no content form, and Changed and
        // TakeContentAsBaseline call Content only inside TryStep.
        throw plat::EAutomationError(E_UNEXPECTED, kSource, u"The row's type has no content to compare.");
    }
}

bool CRowValue::ChecksDifferFrom(std::u16string_view bits) const
{
    const plat::CCheckListBox& list = *m_control.ListBox();
    for (LONG entry = 0; entry < list.ListCount(); ++entry) {
        bool checked = false;
        list.Selected(entry, &checked);
        if (checked != KVXHelpers_IsBitSet(bits, entry))
            return true;
    }
    return false;
}

std::u16string CRowValue::ChecksOver(std::u16string bits) const
{
    const plat::CCheckListBox& list = *m_control.ListBox();
    for (LONG entry = 0; entry < list.ListCount(); ++entry) {
        bool checked = false;
        list.Selected(entry, &checked);
        if (checked != KVXHelpers_IsBitSet(bits, entry))
            KVXHelpers_SetBit(bits, entry, checked);
    }
    return bits;
}

bool CRowValue::Changed() const
{
    // Changed defaults to true, so a failure before an answer, or no answer from Differs, counts
    // as a change.
    bool changed = true;
    plat::TryStep([&] {
        if (m_control.ValueType() == kvxTypeBitfield) {
            // For a bit field the answer drops to false before the comparison, so a failing
            // comparison there reports no change.
            changed = false;
            changed = ChecksDifferFrom(TextOf(m_OrigValue));
        } else if (const std::optional<bool> differs = Differs(Content(), m_OrigValue)) {
            changed = *differs;
        }
    });
    return changed;
}

bool CRowValue::TakeContentAsBaseline()
{
    bool taken = false;
    plat::TryStep([&] {
        if (m_control.ValueType() == kvxTypeArray)
            return;
        // For a bit field the new baseline keeps the old bit string and overwrites only the bits
        // whose check differs, so bits beyond the list's entries survive.
        plat::CVariant content = m_control.ValueType() == kvxTypeBitfield
                                     ? plat::CVariant(std::u16string_view(ChecksOver(TextOf(m_OrigValue))))
                                     : Content();
        // A comparison that gives no answer counts as unchanged, so the baseline stays and false
        // is returned.
        if (Differs(content, m_OrigValue).value_or(false)) {
            m_OrigValue = std::move(content);
            taken = true;
        }
    });
    return taken;
}

void CRowValue::SetBaselineToContent()
{
    m_OrigValue = Content();
}

clsKVXArray& CRowValue::EnsureArray()
{
    // The holder is created on first need and then kept. A failed creation throws std::bad_alloc.
    if (!m_Array)
        m_Array = plat::CreateComObject<clsKVXArray>();
    if (!m_Array)
        throw std::bad_alloc();
    return *m_Array;
}

plat::CVariant CRowValue::CurrentArrayValue() const
{
    return m_Array ? m_Array->CurrentArrayValue() : plat::CVariant();
}

void CRowValue::SetCurrentArrayValue(const VARIANT& value)
{
    if (m_Array)
        m_Array->SetCurrentArrayValue(value);
}
