/*
 * A named value kept in a property bag. Name and data hold the state. Load and Save hand the bag
 * to Class_ReadProperties and Class_WriteProperties, which read or write NAME, TYPE and DATA in
 * that order.
 */
#include "host/dtm/FDT12PersistData.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"

namespace {

constexpr char16_t kNameProperty[] = u"NAME";
constexpr char16_t kTypeProperty[] = u"TYPE";
constexpr char16_t kDataProperty[] = u"DATA";

bool IsObject(const VARIANT& value)
{
    // Only a direct object counts; a by-reference object variant does not.
    return value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN;
}

HRESULT Write(IPropertyBag* bag, const char16_t* name, plat::CVariant value)
{
    // The value is taken by copy so that callers can pass temporaries while Write still gets a
    // pointer.
    return bag->Write(name, &value);
}

} // namespace

plat::SClassEntry clsFDT12PersistData::ClassEntry()
{
    return {.clsid = kClsid,
            .progId = kProgId,
            .versionedProgId = std::u16string(kProgId) + u".1",
            .description = u"clsFDT12PersistData Class",
            .create = &plat::CreateInstanceOf<clsFDT12PersistData>};
}

const plat::CDispatchTable& clsFDT12PersistData::DispatchTable()
{
    return joinery::DispatchTableOf<clsFDT12PersistData, _clsFDT12PersistData>();
}

HRESULT clsFDT12PersistData::get_Name(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::AllocBstr(m_Name);
    return S_OK;
}

HRESULT clsFDT12PersistData::put_Name(BSTR value)
{
    m_Name = plat::BstrView(value);
    return S_OK;
}

HRESULT clsFDT12PersistData::get_data(VARIANT* result)
{
    if (!result)
        return E_POINTER;
    // Clearing first keeps VariantCopy from freeing whatever the caller's variant held on entry.
    VariantInit(result);
    return VariantCopy(result, &m_data);
}

HRESULT clsFDT12PersistData::put_data(VARIANT value)
{
    plat::CVariant copy;
    // VariantCopyInd follows a by-reference variant to its value; if the copy fails, the old value
    // stays.
    const HRESULT copied = VariantCopyInd(&copy, &value);
    if (FAILED(copied))
        return copied;
    m_data = std::move(copy);
    return S_OK;
}

HRESULT clsFDT12PersistData::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = kClsid;
    return S_OK;
}

HRESULT clsFDT12PersistData::Load(IPropertyBag* bag, IErrorLog*)
{
    // The error log is not used; read errors come back only as the result.
    return Class_ReadProperties(bag);
}

HRESULT clsFDT12PersistData::Save(IPropertyBag* bag, BOOL, BOOL)
{
    // The dirty flags are ignored: every property is always written.
    return Class_WriteProperties(bag);
}

HRESULT clsFDT12PersistData::Class_ReadProperties(IPropertyBag* bag)
{
    if (!bag)
        return E_POINTER;
    plat::CVariant name;
    // A bag without NAME gives empty text and one without TYPE gives 0, so older bags still load.
    HRESULT result = plat::ReadProperty(bag, kNameProperty, plat::CVariant(u""), &name);
    if (FAILED(result))
        return result;
    plat::CVariant type;
    result = plat::ReadProperty(bag, kTypeProperty, plat::CVariant(static_cast<SHORT>(0)), &type);
    if (FAILED(result))
        return result;
    plat::CVariant data;
    result = bag->Read(kDataProperty, &data, nullptr);
    // E_INVALIDARG from the bag means DATA is absent, which loads as an empty value rather than
    // failing.
    if (result == E_INVALIDARG)
        data.Clear();
    else if (FAILED(result))
        return result;
    // Type 9 names an object reference: anything else cannot be one.
    if (type.iVal == VT_DISPATCH && !IsObject(data))
        return DISP_E_TYPEMISMATCH;
    // The members change only after every read and the type check succeed, so a failed Load keeps
    // the earlier name and value.
    m_Name = plat::BstrView(name.bstrVal);
    m_data = std::move(data);
    return S_OK;
}

HRESULT clsFDT12PersistData::Class_WriteProperties(IPropertyBag* bag)
{
    if (!bag)
        return E_POINTER;
    HRESULT result = Write(bag, kNameProperty, plat::CVariant(std::u16string_view(m_Name)));
    if (SUCCEEDED(result))
        result = Write(bag, kTypeProperty, plat::CVariant(static_cast<INT>(m_data.vt)));
    if (SUCCEEDED(result))
        result = Write(bag, kDataProperty, m_data);
    return result;
}

DTM_DEFINE_DISPATCH(_clsFDT12PersistData, IDispatch, clsFDT12PersistData_MEMBERS)
