#pragma once
// VARIANT: the self-describing value of OLE Automation, with the functions
// that initialise, clear, copy and convert it, and plat::CVariant, which
// owns one.
#include "platform/com/Bstr.h"
#include "platform/com/ComErrors.h"
#include "platform/com/WinTypes.h"

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_CY = 6;
constexpr VARTYPE VT_DATE = 7;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_ERROR = 10;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_DECIMAL = 14;
constexpr VARTYPE VT_I1 = 16;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_UI2 = 18;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_I8 = 20;
constexpr VARTYPE VT_UI8 = 21;
constexpr VARTYPE VT_INT = 22;
constexpr VARTYPE VT_UINT = 23;
constexpr VARTYPE VT_VOID = 24;
constexpr VARTYPE VT_HRESULT = 25;
constexpr VARTYPE VT_ARRAY = 0x2000;
constexpr VARTYPE VT_BYREF = 0x4000;
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        DECIMAL decVal;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        DECIMAL* pdecVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        void* byref;
    };
};
using VARIANTARG = VARIANT;

// Flags of VariantChangeType.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

void VariantInit(VARIANT* value);
// Frees what the variant owns (string, array, reference) and leaves it
// VT_EMPTY; by-reference variants own nothing. DISP_E_BADVARTYPE for an
// unknown type (the variant is left as it was).
HRESULT VariantClear(VARIANT* value);
// Clears `dest` and copies `source` into it (strings and arrays deep,
// references counted). A copy that fails leaves `dest` VT_ERROR holding the
// failure code, which is also returned.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);
// As VariantCopy, with a by-reference source copied as the value it refers to.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source);

// Converts `source` to type `vt` into `dest` (which may be `source`):
// DISP_E_TYPEMISMATCH when the value is not of that kind, DISP_E_OVERFLOW
// when it does not fit; numbers round half to even. Text forms follow the
// current plat::CComLocale (LOCALE_INVARIANT: the invariant one), never the
// process environment. On failure `dest` is left unchanged.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* source, LCID lcid, USHORT flags, VARTYPE vt);

namespace plat {

// Owns one VARIANT; usable wherever a VARIANT* is expected.
class CVariant : public VARIANT {
public:
    CVariant() { VariantInit(this); }
    CVariant(const VARIANT& other);
    CVariant(const CVariant& other) : CVariant(static_cast<const VARIANT&>(other)) {}
    CVariant(CVariant&& other) noexcept;
    ~CVariant() { VariantClear(this); }
    CVariant& operator=(const CVariant& other);
    CVariant& operator=(CVariant&& other) noexcept;

    CVariant(bool value);
    CVariant(BYTE value);
    CVariant(SHORT value);
    CVariant(INT value);
    CVariant(LONGLONG value);
    CVariant(ULONG value);
    CVariant(ULONGLONG value);
    CVariant(FLOAT value);
    CVariant(DOUBLE value);
    CVariant(CY value);
    CVariant(const DECIMAL& value);
    CVariant(std::u16string_view text);
    CVariant(const char16_t* text);
    // Adds a reference; a null pointer is still of that type.
    CVariant(IDispatch* object);
    CVariant(IUnknown* object);

    static CVariant Null();
    static CVariant Date(DATE value);
    static CVariant Error(SCODE code);
    // An omitted optional argument.
    static CVariant Missing() { return Error(DISP_E_PARAMNOTFOUND); }
    // Takes over the array.
    static CVariant Array(VARTYPE elementType, SAFEARRAY* array);
    // Takes over `value`, leaving it VT_EMPTY.
    static CVariant Take(VARIANT& value);

    // Hands the value to the caller (VT_EMPTY is left behind).
    void Detach(VARIANT* dest);
    HRESULT ChangeType(VARTYPE vt, const VARIANT* source = nullptr);
    void Clear() { VariantClear(this); }
};

} // namespace plat
