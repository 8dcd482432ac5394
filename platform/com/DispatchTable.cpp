#include "platform/com/DispatchTable.h"

#include "platform/com/ErrorInfo.h"
#include "platform/com/TypeInfo.h"

namespace plat {

namespace {

bool IsMissingValue(const VARIANT& value)
{
    return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
}

EDispKind KindOfPut(WORD flags)
{
    return (flags & DISPATCH_PROPERTYPUTREF) ? EDispKind::PropertyPutRef : EDispKind::PropertyPut;
}

// A by-reference VARIANT parameter: point at the caller's own VARIANT.
void PassVariantByRef(VARIANT& argument, VARIANT& slot)
{
    slot.vt = VT_BYREF | VT_VARIANT;
    slot.pvarVal = argument.vt == (VT_BYREF | VT_VARIANT) ? argument.pvarVal : &argument;
}

HRESULT Coerce(const SDispParam& param, VARIANT& argument, VARIANT& slot)
{
    if (param.vt == VT_VARIANT)
        return param.byRef ? (PassVariantByRef(argument, slot), S_OK) : VariantCopyInd(&slot, &argument);
    if (param.byRef) {
        if (argument.vt != (VT_BYREF | param.vt))
            return DISP_E_TYPEMISMATCH;
        slot = argument;
        return S_OK;
    }
    if (IsMissingValue(argument) && param.optional)
        return VariantCopy(&slot, &argument);
    return VariantChangeType(&slot, &argument, 0, param.vt);
}

void FillException(EXCEPINFO* exception, HRESULT code)
{
    ClearExcepInfo(exception);
    exception->scode = code;
    SErrorDetails details;
    if (TakeErrorDetails(details)) {
        exception->bstrSource = AllocBstr(details.source);
        exception->bstrDescription = AllocBstr(details.description);
        if (!details.helpFile.empty())
            exception->bstrHelpFile = AllocBstr(details.helpFile);
        exception->dwHelpContext = details.helpContext;
    }
}

} // namespace

CDispatchTable::CDispatchTable(const IID& iid, std::u16string interfaceName, std::vector<SDispMember> members)
    : m_iid(iid), m_interfaceName(std::move(interfaceName)), m_members(std::move(members))
{
    for (std::size_t i = 0; i < m_members.size(); ++i)
        m_firstByName.emplace(m_members[i].name, i);
}

const SDispMember* CDispatchTable::Find(DISPID id, EDispKind kind) const
{
    for (const SDispMember& member : m_members)
        if (member.dispid == id && member.kind == kind)
            return &member;
    return nullptr;
}

const SDispMember* CDispatchTable::FindAny(DISPID id) const
{
    for (const SDispMember& member : m_members)
        if (member.dispid == id)
            return &member;
    return nullptr;
}

const SDispMember* CDispatchTable::FindByName(std::u16string_view name) const
{
    const auto entry = m_firstByName.find(name);
    return entry == m_firstByName.end() ? nullptr : &m_members[entry->second];
}

HRESULT CDispatchTable::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const
{
    if (!names || !ids)
        return E_POINTER;
    if (count == 0)
        return S_OK;
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    const SDispMember* found = names[0] ? FindByName(names[0]) : nullptr;
    if (!found)
        return DISP_E_UNKNOWNNAME;
    ids[0] = found->dispid;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        // Parameter names are looked up across every member with this id
        // (a property's get and put share them).
        for (const SDispMember& member : m_members) {
            if (member.dispid != found->dispid)
                continue;
            for (std::size_t p = 0; p < member.params.size(); ++p)
                if (names[i] && EqualNoCase(member.params[p].name, names[i]))
                    ids[i] = static_cast<DISPID>(p);
        }
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT CDispatchTable::Invoke(void* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* exception, UINT* argError) const
{
    if (!params)
        return E_INVALIDARG;
    if (params->cNamedArgs > params->cArgs || (params->cArgs && !params->rgvarg) ||
        (params->cNamedArgs && !params->rgdispidNamedArgs))
        return E_INVALIDARG;

    const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const SDispMember* member = nullptr;
    if (isPut)
        member = Find(id, KindOfPut(flags));
    else {
        if (flags & DISPATCH_METHOD)
            member = Find(id, EDispKind::Method);
        if (!member && (flags & DISPATCH_PROPERTYGET))
            member = Find(id, EDispKind::PropertyGet);
    }
    if (!member)
        return DISP_E_MEMBERNOTFOUND;

    const UINT declared = static_cast<UINT>(member->params.size());
    std::vector<int> source(declared, -1); // index into rgvarg per declared parameter
    const UINT named = params->cNamedArgs;
    UINT positional = params->cArgs - named;
    if (isPut && declared == 0)
        return DISP_E_BADPARAMCOUNT;
    bool valueNamed = false;
    for (UINT i = 0; i < named; ++i) {
        const DISPID name = params->rgdispidNamedArgs[i];
        UINT slot;
        if (name == DISPID_PROPERTYPUT && isPut) {
            slot = declared - 1;
            valueNamed = true;
        } else if (name >= 0 && static_cast<UINT>(name) < declared && !(isPut && static_cast<UINT>(name) == declared - 1)) {
            slot = static_cast<UINT>(name);
        } else {
            if (argError)
                *argError = i;
            return DISP_E_PARAMNOTFOUND;
        }
        if (source[slot] >= 0) {
            if (argError)
                *argError = i;
            return DISP_E_PARAMNOTFOUND;
        }
        source[slot] = static_cast<int>(i);
    }
    if (isPut && !valueNamed) {
        // The value of a put is the last argument (rgvarg[0] among the positional ones).
        if (positional == 0)
            return DISP_E_PARAMNOTOPTIONAL;
        source[declared - 1] = static_cast<int>(named);
        --positional;
    }
    const UINT indexable = isPut ? declared - 1 : declared;
    if (positional > indexable)
        return DISP_E_BADPARAMCOUNT;
    for (UINT k = 0; k < positional; ++k) {
        if (source[k] >= 0)
            return DISP_E_PARAMNOTFOUND;
        source[k] = static_cast<int>(params->cArgs - 1 - k);
    }

    CDispArgs args(declared);
    for (UINT p = 0; p < declared; ++p) {
        const SDispParam& param = member->params[p];
        const bool missing = source[p] < 0 || IsMissingValue(params->rgvarg[source[p]]);
        if (missing && !param.optional)
            return named ? DISP_E_PARAMNOTOPTIONAL : DISP_E_BADPARAMCOUNT;
        if (source[p] < 0) {
            args[p].vt = VT_ERROR;
            args[p].scode = DISP_E_PARAMNOTFOUND;
            continue;
        }
        const HRESULT hr = Coerce(param, params->rgvarg[source[p]], args[p]);
        if (FAILED(hr)) {
            if (argError)
                *argError = static_cast<UINT>(source[p]);
            return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
        }
    }

    CVariant value;
    HRESULT hr;
    try {
        hr = member->invoke ? member->invoke(self, args, &value) : E_NOTIMPL;
    } catch (...) {
        hr = E_FAIL;
    }
    if (FAILED(hr)) {
        if (!exception)
            return hr;
        FillException(exception, hr);
        return DISP_E_EXCEPTION;
    }
    if (result)
        value.Detach(result);
    return hr;
}

HRESULT CDispatchTable::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CDispatchTable::GetTypeInfo(UINT index, ITypeInfo** typeInfo) const
{
    if (!typeInfo)
        return E_POINTER;
    *typeInfo = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    return GetTypeInfo(typeInfo);
}

HRESULT CDispatchTable::GetTypeInfo(ITypeInfo** typeInfo) const
{
    if (!typeInfo)
        return E_POINTER;
    auto info = CreateComObject<CTypeInfo>(*this);
    if (!info) {
        *typeInfo = nullptr;
        return E_OUTOFMEMORY;
    }
    *typeInfo = info.Detach();
    return S_OK;
}

} // namespace plat
