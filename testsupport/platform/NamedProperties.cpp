/*
 * IDispatch is answered by a lookup in the list: GetIDsOfNames turns a name into its place in the
 * list, counting from 1, and Invoke turns that id back into an index and copies out the stored
 * value. No type information is offered.
 */
#include "testsupport/platform/NamedProperties.h"

HRESULT CNamedProperties::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CNamedProperties::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo)
{
    if (typeInfo)
        *typeInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT CNamedProperties::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    // Names are looked up only one at a time; a request that also carries parameter names (count
    // above 1) is refused.
    if (!names || !ids || count != 1)
        return E_INVALIDARG;
    // The first matching entry wins, so if a name appears twice its later value is never returned;
    // the second entry gets id 2.
    for (std::size_t at = 0; at < m_properties.size(); ++at)
        if (m_properties[at].first == names[0]) {
            ids[0] = static_cast<DISPID>(at + 1);
            return S_OK;
        }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT CNamedProperties::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                 UINT*)
{
    // Ids outside 1 to the list size, such as 0 or DISPID_UNKNOWN, are refused, and so is any call
    // without the property-get flag.
    if (id < 1 || static_cast<std::size_t>(id) > m_properties.size() || !(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    if (params && params->cArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    // With no result variant the call succeeds and nothing is copied.
    return result ? VariantCopy(result, &m_properties[static_cast<std::size_t>(id) - 1].second) : S_OK;
}
