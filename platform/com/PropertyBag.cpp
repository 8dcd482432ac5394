/*
 * Implements an in-memory property bag searched by case-insensitive name. It also provides helpers
 * that skip writing values equal to their defaults and read missing values as their defaults. Read
 * converts a stored value to the caller's requested type, and SameSetting decides equality for
 * WriteProperty.
 */
#include "platform/com/PropertyBag.h"

#include "platform/base/CaseFold.h"

namespace plat {

namespace {

bool IsNumeric(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT: case VT_UINT:
    case VT_I8: case VT_UI8: case VT_R4: case VT_R8: case VT_CY: case VT_DECIMAL: case VT_BOOL: case VT_DATE:
        return true;
    default:
        return false;
    }
}

} // namespace

HRESULT CPropertyBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog*)
{
    if (!name || !value)
        return E_POINTER;
    // A linear search in which the first case-insensitive match wins.
    for (const auto& [key, stored] : m_entries) {
        if (!EqualNoCase(key, name))
            continue;
        const VARTYPE wanted = value->vt;
        if (wanted == VT_EMPTY || wanted == stored.vt)
            return VariantCopy(value, &stored);
        // A stored value that cannot become the requested type returns the conversion's failure,
        // not a default.
        return VariantChangeType(value, &stored, 0, wanted);
    }
    return E_INVALIDARG;
}

HRESULT CPropertyBag::Write(LPCOLESTR name, VARIANT* value)
{
    if (!name || !value)
        return E_POINTER;
    CVariant copy;
    // VariantCopyInd dereferences by-reference values, so the bag keeps no pointers into the
    // caller's data.
    const HRESULT hr = VariantCopyInd(&copy, value);
    if (FAILED(hr))
        return hr;
    for (auto& [key, stored] : m_entries) {
        if (EqualNoCase(key, name)) {
            // An existing name keeps its position and its first spelling; only the value is
            // replaced.
            stored = std::move(copy);
            return S_OK;
        }
    }
    m_entries.emplace_back(name, std::move(copy));
    return S_OK;
}

bool SameSetting(const VARIANT& left, const VARIANT& right)
{
    // Numbers, booleans and dates compare as doubles, so a VT_I2 holding 5 equals a VT_R8 holding
    // 5.0.
    if (IsNumeric(left.vt) && IsNumeric(right.vt)) {
        CVariant a, b;
        if (FAILED(VariantChangeType(&a, &left, 0, VT_R8)) || FAILED(VariantChangeType(&b, &right, 0, VT_R8)))
            return false;
        return a.dblVal == b.dblVal;
    }
    if (left.vt != right.vt)
        return false;
    switch (left.vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_BSTR: return BstrView(left.bstrVal) == BstrView(right.bstrVal);
    case VT_ERROR: return left.scode == right.scode;
    case VT_DISPATCH: case VT_UNKNOWN: return left.punkVal == right.punkVal;
    // Other types, arrays included, never count as equal, so WriteProperty always writes them.
    default: return false;
    }
}

HRESULT ReadProperty(IPropertyBag* bag, const char16_t* name, const VARIANT& defaultValue, VARIANT* value)
{
    if (!bag || !name || !value)
        return E_POINTER;
    CVariant read;
    // Setting vt asks Read for a value of the default's type.
    read.vt = defaultValue.vt;
    const HRESULT hr = bag->Read(name, &read, nullptr);
    if (hr == E_INVALIDARG)
        return VariantCopy(value, &defaultValue);
    if (FAILED(hr))
        return hr;
    read.Detach(value);
    return S_OK;
}

HRESULT WriteProperty(IPropertyBag* bag, const char16_t* name, const VARIANT& value, const VARIANT& defaultValue)
{
    if (!bag || !name)
        return E_POINTER;
    if (SameSetting(value, defaultValue))
        return S_OK;
    CVariant copy(value);
    return bag->Write(name, &copy);
}

} // namespace plat
