/*
 * Answers type queries from the CDispatchTable it refers to, which must outlive this object. A
 * call on an object is passed on to that object's own IDispatch.
 */
#include "platform/com/TypeInfo.h"

namespace plat {

HRESULT CTypeInfo::GetTypeAttr(TYPEATTR** attributes)
{
    if (!attributes)
        return E_INVALIDARG;
    *attributes = new (std::nothrow) TYPEATTR{};
    if (!*attributes)
        return E_OUTOFMEMORY;
    (*attributes)->guid = m_table.Iid();
    (*attributes)->typekind = TKIND_DISPATCH;
    (*attributes)->cFuncs = static_cast<WORD>(m_table.Members().size());
    return S_OK;
}

void CTypeInfo::ReleaseTypeAttr(TYPEATTR* attributes)
{
    delete attributes;
}

HRESULT CTypeInfo::GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count)
{
    if (!names || !count)
        return E_INVALIDARG;
    *count = 0;
    const SDispMember* member = m_table.FindAny(id);
    if (!member)
        return TYPE_E_ELEMENTNOTFOUND;
    if (maxNames == 0)
        return S_OK;
    // The member's name fills slot 0, then parameter names fill slots until maxNames are used.
    // Example: a member with 3 parameters and maxNames 2 gives its name and its first parameter's
    // name, with count 2. Each BSTR belongs to the caller.
    names[(*count)++] = AllocBstr(member->name);
    for (const SDispParam& param : member->params) {
        if (*count >= maxNames)
            break;
        names[(*count)++] = AllocBstr(param.name);
    }
    return S_OK;
}

HRESULT CTypeInfo::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids)
{
    return m_table.GetIDsOfNames(names, count, ids);
}

HRESULT CTypeInfo::Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* exception, UINT* argError)
{
    if (!instance)
        return E_INVALIDARG;
    // The object resolves the id itself; the interface id passed is IID_NULL and the locale is the
    // user default.
    return static_cast<IDispatch*>(instance)->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result,
                                                     exception, argError);
}

HRESULT CTypeInfo::GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile)
{
    std::u16string_view text;
    // DISPID_UNKNOWN asks about the interface itself, and the answer is its name.
    if (id == DISPID_UNKNOWN) {
        text = m_table.InterfaceName();
    } else {
        const SDispMember* member = m_table.FindAny(id);
        if (!member)
            return TYPE_E_ELEMENTNOTFOUND;
        text = member->name;
    }
    if (name)
        *name = AllocBstr(text);
    if (docString)
        *docString = nullptr;
    if (helpContext)
        *helpContext = 0;
    if (helpFile)
        *helpFile = nullptr;
    return S_OK;
}

} // namespace plat
