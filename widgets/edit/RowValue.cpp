#include "widgets/edit/RowValue.h"

#include "platform/com/AutomationError.h"
#include "platform/com/ComErrors.h"
#include "platform/com/VbConvert.h"
#include "widgets/edit/KVXErrors.h"

#include <optional>

namespace {

constexpr char16_t kSource[] = u"KVXEdit";

bool IsNumber(VARTYPE type)
{
    switch (type) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8:
    case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_CY: case VT_DECIMAL: case VT_DATE: case VT_BOOL:
        return true;
    default:
        return false;
    }
}

// The number a conversion's failure stands for in the run time's counting.
std::int32_t NumberOf(HRESULT code)
{
    if (code == DISP_E_TYPEMISMATCH)
        return static_cast<std::int32_t>(kVbTypeMismatch);
    if (code == DISP_E_OVERFLOW)
        return static_cast<std::int32_t>(kVbOverflow);
    return plat::RuntimeErrorNumber(code);
}

[[noreturn]] void RaiseConversionError(HRESULT code)
{
    KVXErrors_RaiseError(NumberOf(code), plat::CVariant(kSource));
}

// The text of a value, as CStr gives it; Null is an invalid use of Null.
std::u16string TextOf(const VARIANT& value)
{
    if (value.vt == VT_NULL)
        KVXErrors_RaiseError(static_cast<std::int32_t>(kVbInvalidUseOfNull), plat::CVariant(kSource));
    std::u16string text;
    if (const HRESULT hr = plat::VbCStr(value, text); FAILED(hr))
        RaiseConversionError(hr);
    return text;
}

// Whether two values differ as the <> of two variants tells: numbers by
// value, texts exactly, Empty as 0 or ""; a number never equals a text.
// No answer when either is Null.
std::optional<bool> Differs(const VARIANT& left, const VARIANT& right)
{
    if (left.vt == VT_NULL || right.vt == VT_NULL)
        return std::nullopt;
    const bool leftText = left.vt == VT_BSTR || left.vt == VT_EMPTY;
    const bool rightText = right.vt == VT_BSTR || right.vt == VT_EMPTY;
    if (leftText && rightText) {
        const auto text = [](const VARIANT& v) { return v.vt == VT_BSTR ? plat::BstrView(v.bstrVal) : std::u16string_view(); };
        return text(left) != text(right);
    }
    if ((IsNumber(left.vt) || left.vt == VT_EMPTY) && (IsNumber(right.vt) || right.vt == VT_EMPTY)) {
        plat::CVariant a, b;
        if (FAILED(VariantChangeType(&a, &left, 0, VT_R8)) || FAILED(VariantChangeType(&b, &right, 0, VT_R8)))
            return std::nullopt;
        return a.dblVal != b.dblVal;
    }
    return true;
}

} // namespace

plat::CVariant CRowValue::Read(bool asText, kvxErrorCode& error) const
{
    error = kvxErrorNone;
    switch (m_control.ValueType()) {
    case kvxTypeString:
        return plat::CVariant(std::u16string_view(m_control.TextBox()->Text()));
    case kvxTypeInteger:
    case kvxTypeLong:
    case kvxTypeDouble:
    case kvxTypeDecimal:
    case kvxTypeDate:
    case kvxTypeCurrency:
        return asText ? plat::CVariant(std::u16string_view(m_control.TextBox()->Text())) : plat::CVariant::Null();
    case kvxTypeArray:
        if (asText) {
            std::u16string text;
            return SUCCEEDED(plat::VbCStr(CurrentArrayValue(), text)) ? plat::CVariant(std::u16string_view(text))
                                                                      : plat::CVariant(u"");
        }
        return CurrentArrayValue();
    default:
        return asText ? plat::CVariant(u"") : plat::CVariant::Null();
    }
}

kvxErrorCode CRowValue::Error() const
{
    kvxErrorCode error = kvxErrorNone;
    const plat::CVariant value = Read(false, error);
    if (error != kvxErrorNone)
        return error;
    return value.vt == VT_NULL ? kvxErrorUnknown : kvxErrorNone;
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
        std::u16string text = ShownText(value);
        m_OrigValue = plat::CVariant(std::u16string_view(text));
        m_control.TextBox()->SetText(std::move(text));
        break;
    }
    case kvxTypeArray:
        m_OrigValue = plat::CVariant(std::u16string_view(ShownText(value)));
        SetCurrentArrayValue(m_OrigValue);
        break;
    default:
        break;
    }
}

plat::CVariant CRowValue::Content() const
{
    switch (m_control.ValueType()) {
    case kvxTypeString:
    case kvxTypeInteger:
    case kvxTypeLong:
    case kvxTypeDouble:
    case kvxTypeDecimal:
    case kvxTypeDate:
    case kvxTypeCurrency:
        return plat::CVariant(std::u16string_view(m_control.TextBox()->Text()));
    default:
        throw plat::EAutomationError(E_UNEXPECTED, kSource, u"The row's type has no content to compare.");
    }
}

bool CRowValue::Changed() const
{
    bool changed = true;
    plat::TryStep([&] {
        if (const std::optional<bool> differs = Differs(Content(), m_OrigValue))
            changed = *differs;
    });
    return changed;
}

bool CRowValue::TakeContentAsBaseline()
{
    bool taken = false;
    plat::TryStep([&] {
        plat::CVariant content = Content();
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
