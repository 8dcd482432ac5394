/*
 * Carries texts and typed values across the automation boundary as BSTRs and VARIANTs. Texts go
 * through the platform's ANSI conversion, and the Latin-1 pair then patches every byte from 0x80
 * up so that it maps to the code unit of the same value. Toward automation, AsVariant picks one
 * VARIANT type for each kind of value. Back from automation, ConvertedType picks the VARTYPE for
 * the requested kind, ConvertedOrZero coerces the source to it (or gives a zero of it), and a
 * switch reads the matching field of the union.
 */
#include "core/automation/AutomationConversions.h"

#include "platform/com/Bstr.h"

#include <algorithm>
#include <string>

BSTR TextToBSTR(const CStrPP& text)
{
    return plat::AllocBstrFromAnsi(static_cast<const char*>(text));
}

CStrPP BSTRToText(BSTR text)
{
    return CStrPP(plat::BstrToAnsi(text).c_str());
}

BSTR TextToBSTRLatin1(const CStrPP& text)
{
    // The bytes are taken as a view, so the loop below compares each code unit with the byte it
    // came from.
    const std::string_view bytes(static_cast<const char*>(text));
    BSTR converted = plat::AllocBstrFromAnsi(bytes);
    if (!converted)
        return nullptr;
    // The shorter of the two lengths bounds the loop, so neither string is read past its end when
    // the code page conversion changes the length.
    const std::size_t length = std::min<std::size_t>(SysStringLen(converted), bytes.size());
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Only bytes from 0x80 up are replaced; for example, byte 0xB0 becomes unit 0x00B0,
        // whatever unit the code page gave it.
        if (byte >= 0x80)
            converted[i] = static_cast<OLECHAR>(byte);
    }
    return converted;
}

CStrPP BSTRLatin1ToText(BSTR text)
{
    std::string bytes;
    for (const char16_t unit : plat::BstrView(text)) {
        // One unit outside Latin-1 (for example 0x20AC) shows the BSTR was not made by
        // TextToBSTRLatin1, so the whole text falls back to the code page.
        if (unit >= 0x100)
            return BSTRToText(text);
        bytes += static_cast<char>(unit);
    }
    return CStrPP(bytes.c_str());
}

HRESULT StoreText(BSTR* slot, const CStrPP& text)
{
    // A null slot fails before anything is allocated or freed.
    if (!slot)
        return E_FAIL;
    BSTR converted = TextToBSTR(text);
    SysFreeString(*slot);
    *slot = converted;
    return S_OK;
}

namespace {

plat::CVariant AsVariant(const CDDCommonVariant& value)
{
    // Kinds that are not listed give an empty VARIANT.
    switch (static_cast<i_enumVariantType>(value.getVariantType())) {
    case i_vtBoolean:
        return plat::CVariant(value.getBool());
    case i_vtInteger:
        return plat::CVariant(static_cast<INT>(value.getInt()));
    case i_vtLong:
        return plat::CVariant(static_cast<INT>(value.getLong()));
    case i_vtFloat:
        return plat::CVariant(value.getFloat());
    case i_vtDouble:
        return plat::CVariant(value.getDouble());
    case i_vtCurrency:
        return plat::CVariant(static_cast<DOUBLE>(value.getCurrency()));
    case i_vtDateTime:
        // The count is cut to 32 bits first and then widened, so only its integral part reaches
        // the VT_R8.
        return plat::CVariant(static_cast<DOUBLE>(static_cast<std::int32_t>(value.getDateTime())));
    case i_vtString: {
        plat::CVariant text;
        text.vt = VT_BSTR;
        text.bstrVal = TextToBSTR(value.getString());
        return text;
    }
    case i_vtByte:
        // The byte is read as signed, so 200 becomes -56 in a VT_I4.
        return plat::CVariant(static_cast<INT>(static_cast<signed char>(value.getByte())));
    case i_vtUnsignedLong:
    case i_vtUnsignedInteger:
        // The 32 bits are kept and read as signed, so 4294967295 becomes -1.
        return plat::CVariant(static_cast<INT>(static_cast<std::int32_t>(value.getUnsignedLong())));
    default:
        return plat::CVariant();
    }
}

VARTYPE ConvertedType(i_enumVariantType type)
{
    switch (type) {
    case i_vtBoolean:
        return VT_BOOL;
    case i_vtInteger:
    case i_vtLong:
        return VT_I4;
    case i_vtFloat:
        return VT_R4;
    case i_vtDouble:
    case i_vtCurrency:
    case i_vtDateTime:
        return VT_R8;
    case i_vtString:
        return VT_BSTR;
    case i_vtByte:
        return VT_UI1;
    case i_vtUnsignedLong:
    case i_vtUnsignedInteger:
        return VT_UI4;
    default:
        return VT_EMPTY;
    }
}

// The source as `vt`, or a zero of `vt` when it cannot be converted.
plat::CVariant ConvertedOrZero(const VARIANT& source, VARTYPE vt)
{
    plat::CVariant converted;
    // A success is used only if the result really has the requested type.
    if (SUCCEEDED(VariantChangeType(&converted, &source, 0, vt)) && converted.vt == vt)
        return converted;
    converted.Clear();
    converted.vt = vt;
    // Zeroing ullVal clears all eight bytes of the union, so every numeric field read afterwards
    // is zero.
    converted.ullVal = 0;
    if (vt == VT_BSTR)
        converted.bstrVal = SysAllocString(u"");
    return converted;
}

} // namespace

HRESULT CommonVariantToVariant(const CDDCommonVariant& value, VARIANT* destination)
{
    if (!destination)
        return E_FAIL;
    // The value is converted before the destination is cleared, so a getter that throws leaves the
    // destination as it was.
    plat::CVariant converted = AsVariant(value);
    const HRESULT hr = VariantClear(destination);
    if (FAILED(hr))
        return hr;
    converted.Detach(destination);
    return S_OK;
}

CDDCommonVariant VariantToCommonVariant(const VARIANT& source, i_enumVariantType type)
{
    const VARTYPE vt = ConvertedType(type);
    // Null and unknown kinds never look at the source.
    if (vt == VT_EMPTY)
        return CDDCommonVariant();
    try {
        const plat::CVariant converted = ConvertedOrZero(source, vt);
        switch (type) {
        case i_vtBoolean:
            return CDDCommonVariant(converted.boolVal != 0);
        case i_vtInteger:
        case i_vtLong:
            return CDDCommonVariant(static_cast<long>(converted.lVal));
        case i_vtFloat:
            return CDDCommonVariant(converted.fltVal);
        case i_vtDouble:
        case i_vtDateTime:
            return CDDCommonVariant(converted.dblVal);
        case i_vtCurrency:
            // Currency comes back through the double, so it has a double's precision.
            return CDDCommonVariant(static_cast<long double>(converted.dblVal));
        case i_vtString:
            return CDDCommonVariant(BSTRToText(converted.bstrVal));
        case i_vtByte:
            return CDDCommonVariant(static_cast<int>(converted.bVal));
        default:
            // Only UnsignedLong and UnsignedInteger reach this branch, the kinds that
            // ConvertedType maps to VT_UI4.
            return CDDCommonVariant(static_cast<unsigned long>(converted.ulVal));
        }
    } catch (...) {
        // Any exception thrown during conversion gives a Null value instead of leaving this
        // function.
        return CDDCommonVariant();
    }
}
