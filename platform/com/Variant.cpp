/*
 * Implements the VARIANT functions and CVariant. IsValidType gates every clear and copy,
 * VariantClear frees what a value owns, and VariantCopy builds a full copy before releasing the
 * old contents of dest. VariantCopyInd follows a reference and then copies the value it reaches.
 * CVariant keeps one VARIANT that it clears on destruction, and its constructors, moves, Take and
 * Detach pass ownership along so that each string, array or reference is freed once.
 */
#include "platform/com/Variant.h"

#include "platform/com/Dispatch.h"
#include "platform/com/SafeArray.h"
#include "platform/com/VariantReference.h"

#include <cstring>

namespace {

bool IsKnownScalarType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_BSTR: case VT_DISPATCH: case VT_ERROR: case VT_BOOL: case VT_UNKNOWN: case VT_DECIMAL: case VT_I1:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

// Only the type mask bits plus the array and by-reference flags are accepted. A plain type must be
// listed in IsKnownScalarType; with either flag, VT_VARIANT is also allowed while VT_EMPTY and
// VT_NULL are not. Example: VT_ARRAY | VT_BSTR passes, VT_VARIANT alone fails, and VT_BYREF |
// VT_NULL fails.
bool IsValidType(VARTYPE vt)
{
    if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF))
        return false;
    const VARTYPE base = vt & VT_TYPEMASK;
    if (vt & (VT_ARRAY | VT_BYREF))
        return base == VT_VARIANT ? true : IsKnownScalarType(base) && base != VT_EMPTY && base != VT_NULL;
    return IsKnownScalarType(base);
}

// This overwrites dest without freeing it, so callers clear it first.
void SetError(VARIANT* dest, HRESULT code)
{
    VariantInit(dest);
    dest->vt = VT_ERROR;
    dest->scode = code;
}

} // namespace

void VariantInit(VARIANT* value)
{
    std::memset(value, 0, sizeof *value);
    value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    if (!IsValidType(value->vt))
        return DISP_E_BADVARTYPE;
    if (!(value->vt & VT_BYREF)) {
        if (value->vt & VT_ARRAY) {
            // A locked array fails to destroy, and the error returns before VariantInit, so the
            // variant keeps its array.
            const HRESULT hr = SafeArrayDestroy(value->parray);
            if (FAILED(hr))
                return hr;
        } else if (value->vt == VT_BSTR) {
            SysFreeString(value->bstrVal);
        } else if ((value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH) && value->punkVal) {
            // IDispatch extends IUnknown: the same pointer releases either.
            value->vt == VT_DISPATCH ? value->pdispVal->Release() : value->punkVal->Release();
        }
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source)
{
    if (!dest || !source)
        return E_INVALIDARG;
    if (dest == source)
        return S_OK;
    if (!IsValidType(source->vt)) {
        VariantClear(dest);
        SetError(dest, DISP_E_BADVARTYPE);
        return DISP_E_BADVARTYPE;
    }
    // The copy starts as a bitwise copy, then takes its own string, array copy or reference, all
    // before dest is cleared.
    VARIANT copy = *source;
    HRESULT hr = S_OK;
    if (!(source->vt & VT_BYREF)) {
        if (source->vt & VT_ARRAY) {
            copy.parray = nullptr;
            hr = source->parray ? SafeArrayCopy(source->parray, &copy.parray) : S_OK;
        } else if (source->vt == VT_BSTR && source->bstrVal) {
            copy.bstrVal = plat::AllocBstr(plat::BstrView(source->bstrVal));
            if (!copy.bstrVal)
                hr = E_OUTOFMEMORY;
        } else if (source->vt == VT_DISPATCH && source->pdispVal) {
            source->pdispVal->AddRef();
        } else if (source->vt == VT_UNKNOWN && source->punkVal) {
            source->punkVal->AddRef();
        }
    }
    const HRESULT cleared = VariantClear(dest);
    if (FAILED(hr) || FAILED(cleared)) {
        const HRESULT failure = FAILED(hr) ? hr : cleared;
        // When only the clearing of dest failed, the finished copy is released again so that
        // nothing it acquired leaks.
        if (SUCCEEDED(hr))
            VariantClear(&copy);
        SetError(dest, failure);
        return failure;
    }
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source)
{
    if (!dest || !source)
        return E_INVALIDARG;
    if (!(source->vt & VT_BYREF))
        return VariantCopy(dest, source);
    const HRESULT unreadable = !IsValidType(source->vt) ? DISP_E_BADVARTYPE : !source->byref ? E_INVALIDARG : S_OK;
    if (FAILED(unreadable)) {
        VariantClear(dest);
        SetError(dest, unreadable);
        return unreadable;
    }
    VARIANT value;
    // A variant held by reference may itself be by reference, so the call recurses until it
    // reaches a value.
    if (source->vt == (VT_BYREF | VT_VARIANT)) {
        value = *source->pvarVal;
        if (value.vt & VT_BYREF)
            return VariantCopyInd(dest, &value);
    } else {
        value = plat::ReferencedValue(*source);
    }
    VARIANT copy;
    VariantInit(&copy);
    // The value is copied into a local first, so dest is replaced only once the copy has
    // succeeded.
    const HRESULT hr = VariantCopy(&copy, &value);
    if (FAILED(hr)) {
        VariantClear(dest);
        SetError(dest, hr);
        return hr;
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE vt)
{
    return VariantChangeTypeEx(dest, source, LOCALE_USER_DEFAULT, flags, vt);
}

namespace plat {

CVariant::CVariant(const VARIANT& other)
{
    // VariantCopy clears its destination, so this object must first hold a valid empty variant
    // rather than uninitialised memory.
    VariantInit(this);
    VariantCopy(this, &other);
}

CVariant::CVariant(CVariant&& other) noexcept
{
    *static_cast<VARIANT*>(this) = other;
    VariantInit(&other);
}

CVariant& CVariant::operator=(const CVariant& other)
{
    // Self-assignment is handled inside VariantCopy, which returns at once when dest equals
    // source.
    VariantCopy(this, &other);
    return *this;
}

CVariant& CVariant::operator=(CVariant&& other) noexcept
{
    if (this != &other) {
        VariantClear(this);
        *static_cast<VARIANT*>(this) = other;
        VariantInit(&other);
    }
    return *this;
}

CVariant::CVariant(bool value) : CVariant() { vt = VT_BOOL; boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
CVariant::CVariant(BYTE value) : CVariant() { vt = VT_UI1; bVal = value; }
CVariant::CVariant(SHORT value) : CVariant() { vt = VT_I2; iVal = value; }
CVariant::CVariant(INT value) : CVariant() { vt = VT_I4; lVal = value; }
CVariant::CVariant(LONGLONG value) : CVariant() { vt = VT_I8; llVal = value; }
CVariant::CVariant(ULONG value) : CVariant() { vt = VT_UI4; ulVal = value; }
CVariant::CVariant(ULONGLONG value) : CVariant() { vt = VT_UI8; ullVal = value; }
CVariant::CVariant(FLOAT value) : CVariant() { vt = VT_R4; fltVal = value; }
CVariant::CVariant(DOUBLE value) : CVariant() { vt = VT_R8; dblVal = value; }
CVariant::CVariant(CY value) : CVariant() { vt = VT_CY; cyVal = value; }
CVariant::CVariant(const DECIMAL& value) : CVariant() { decVal = value; vt = VT_DECIMAL; }
CVariant::CVariant(std::u16string_view text) : CVariant() { vt = VT_BSTR; bstrVal = AllocBstr(text); }
CVariant::CVariant(const char16_t* text) : CVariant() { vt = VT_BSTR; bstrVal = SysAllocString(text); }

CVariant::CVariant(IDispatch* object) : CVariant()
{
    vt = VT_DISPATCH;
    pdispVal = object;
    if (object)
        object->AddRef();
}

CVariant::CVariant(IUnknown* object) : CVariant()
{
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object)
        object->AddRef();
}

CVariant CVariant::Null()
{
    CVariant value;
    value.vt = VT_NULL;
    return value;
}

CVariant CVariant::Date(DATE date)
{
    CVariant value;
    value.vt = VT_DATE;
    value.date = date;
    return value;
}

CVariant CVariant::Error(SCODE code)
{
    CVariant value;
    value.vt = VT_ERROR;
    value.scode = code;
    return value;
}

CVariant CVariant::Array(VARTYPE elementType, SAFEARRAY* array)
{
    CVariant value;
    // The element type is not checked, and the variant's destructor later destroys the array.
    value.vt = VT_ARRAY | elementType;
    value.parray = array;
    return value;
}

CVariant CVariant::Take(VARIANT& source)
{
    CVariant value;
    *static_cast<VARIANT*>(&value) = source;
    // source is reset without being cleared, since its contents now belong to value.
    VariantInit(&source);
    return value;
}

void CVariant::Detach(VARIANT* dest)
{
    // dest is cleared first, so it must already hold a valid variant; this object is left
    // VT_EMPTY.
    VariantClear(dest);
    *dest = *this;
    VariantInit(this);
}

HRESULT CVariant::ChangeType(VARTYPE type, const VARIANT* source)
{
    // A null source converts the value in place, which VariantChangeType allows because dest may
    // be the same as source.
    return VariantChangeType(this, source ? source : this, 0, type);
}

} // namespace plat
