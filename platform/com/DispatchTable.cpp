/*
 * Implements name lookup and late-bound calls over a table of members. GetIDsOfNames maps a member
 * name, then its parameter names, to ids. Invoke picks a member by id and call kind, routes named
 * and positional arguments to the declared parameters, and coerces each into a CDispArgs slot. It
 * then calls the member's invoke function, writes by-reference temporaries back to the caller's
 * variables, and turns a failure into an EXCEPINFO. Type information is a new CTypeInfo built over
 * the table.
 */
#include "platform/com/DispatchTable.h"

#include "platform/com/ErrorInfo.h"
#include "platform/com/TypeInfo.h"

#include <utility>

namespace plat {

namespace {

// This is the marker of an omitted optional argument; Invoke treats it the same as an argument
// that is not passed.
bool IsMissingValue(const VARIANT& value)
{
    return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
}

// When both put flags are set, PUTREF wins.
EDispKind KindOfPut(WORD flags)
{
    return (flags & DISPATCH_PROPERTYPUTREF) ? EDispKind::PropertyPutRef : EDispKind::PropertyPut;
}

// An empty text goes to a by-reference parameter as the null BSTR, which
// equals it: a member that only writes its output, without freeing what
// was there, then loses nothing.
void EmptyTextAsNull(CVariant& value)
{
    if (value.vt == VT_BSTR && SysStringLen(value.bstrVal) == 0) {
        SysFreeString(value.bstrVal);
        value.bstrVal = nullptr;
    }
}

// A by-reference parameter takes its own reference type as it is, and what
// scripts pass: a variable as a reference to a VARIANT, whose value is
// coerced to the declared type and which receives what the member leaves
// there; an expression by value, coerced into a temporary whose changes are
// dropped. A VARIANT parameter takes any other argument as a copy, a typed
// reference staying a reference.
HRESULT BindReference(const SDispParam& param, const VARIANT& argument, CDispArgs& args, UINT index)
{
    const bool isReference = (argument.vt & VT_BYREF) != 0;
    // A by-reference argument with a null pointer can be neither read nor written.
    if (isReference && !argument.byref)
        return DISP_E_TYPEMISMATCH;
    // On an exact type match, for example VT_BYREF|VT_I4 for an I4 parameter, the caller's
    // reference is handed on unchanged, so the member writes straight into it.
    if (argument.vt == (VT_BYREF | param.vt)) {
        args[index] = argument;
        return S_OK;
    }
    CVariant temporary;
    // The temporary gets no write-back target, so whatever the member stores there is dropped.
    if (param.vt == VT_VARIANT) {
        const HRESULT hr = VariantCopy(&temporary, &argument);
        if (FAILED(hr))
            return hr;
        args.BindTemporary(index, std::move(temporary), VT_VARIANT, nullptr);
        return S_OK;
    }
    // Only a reference to a VARIANT can be coerced; a reference of another type, such as
    // VT_BYREF|VT_BSTR for an I4 parameter, is a mismatch.
    if (isReference && argument.vt != (VT_BYREF | VT_VARIANT))
        return DISP_E_TYPEMISMATCH;
    // For a VARIANT reference, the referenced variable is both the source of the conversion and
    // the later write-back target.
    VARIANT* variable = isReference ? argument.pvarVal : nullptr;
    const HRESULT hr = VariantChangeType(&temporary, variable ? variable : &argument, 0, param.vt);
    if (FAILED(hr))
        return hr;
    EmptyTextAsNull(temporary);
    args.BindTemporary(index, std::move(temporary), param.vt, variable);
    return S_OK;
}

// By value: a VARIANT parameter gets the argument with one reference level removed. An omitted
// optional argument keeps its missing marker instead of being converted. Any other argument is
// converted to the declared type.
HRESULT Coerce(const SDispParam& param, VARIANT& argument, CDispArgs& args, UINT index)
{
    if (param.byRef)
        return BindReference(param, argument, args, index);
    VARIANT& slot = args[index];
    if (param.vt == VT_VARIANT)
        return VariantCopyInd(&slot, &argument);
    if (IsMissingValue(argument) && param.optional)
        return VariantCopy(&slot, &argument);
    return VariantChangeType(&slot, &argument, 0, param.vt);
}

// The caller must pass a non-null exception. scode holds the member's failure, and the text and
// help data come from any error details taken after the call.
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

// The temporaries are sized to the argument count only on first use and never grow after that, so
// the references into them stay valid. For VT_VARIANT the slot points at the whole VARIANT,
// otherwise at its value union.
void CDispArgs::BindTemporary(UINT index, CVariant value, VARTYPE vt, VARIANT* writeBack)
{
    if (m_temporaries.empty())
        m_temporaries.resize(m_values.size());
    STemporary& temporary = m_temporaries[index];
    temporary.value = std::move(value);
    temporary.writeBack = writeBack;
    VARIANT& reference = m_values[index];
    reference.vt = VT_BYREF | vt;
    if (vt == VT_VARIANT)
        reference.pvarVal = &temporary.value;
    else
        reference.byref = &temporary.value.lVal;
}

// Hands each temporary's value to its caller's variable with Detach. The target is cleared first,
// so a second call writes nothing.
void CDispArgs::WriteBack()
{
    for (STemporary& temporary : m_temporaries)
        if (temporary.writeBack)
            temporary.value.Detach(std::exchange(temporary.writeBack, nullptr));
}

CDispatchTable::CDispatchTable(const IID& iid, std::u16string interfaceName, std::vector<SDispMember> members)
    : m_iid(iid), m_interfaceName(std::move(interfaceName)), m_members(std::move(members))
{
    // emplace keeps the first key, so a name shared by a property's get and put resolves to
    // whichever of the two is listed first.
    for (std::size_t i = 0; i < m_members.size(); ++i)
        m_firstByName.emplace(m_members[i].name, i);
}

// This is a linear scan; the first member that matches both the id and the kind wins.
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
    // With a count of zero nothing is written and the call succeeds.
    if (count == 0)
        return S_OK;
    // Every id starts as DISPID_UNKNOWN. An unknown parameter name makes the result
    // DISP_E_UNKNOWNNAME while the other ids are still filled.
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
            // A parameter's id is its zero-based position; for example, {"Move", "y"} for Move(x,
            // y) gives {Move's dispid, 1}. If several same-id members match a name, the last match
            // in table order wins.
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
    // More named arguments than arguments, or a null array behind a nonzero count, is rejected
    // before any lookup.
    if (params->cNamedArgs > params->cArgs || (params->cArgs && !params->rgvarg) ||
        (params->cNamedArgs && !params->rgdispidNamedArgs))
        return E_INVALIDARG;

    const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const SDispMember* member = nullptr;
    // A put looks only for its put or putref entry. Otherwise, when both flags are set, the method
    // entry is tried before the property get.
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
    // A put needs at least its value parameter, which is always the last declared one.
    if (isPut && declared == 0)
        return DISP_E_BADPARAMCOUNT;
    bool valueNamed = false;
    // Named arguments occupy rgvarg[0..named-1], so argError reports i directly. An id out of
    // range, the value slot of a put named by position, or a repeated slot each fail.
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
        // The first positional argument, rgvarg[named], is the last one passed and so is the put
        // value.
        source[declared - 1] = static_cast<int>(named);
        --positional;
    }
    const UINT indexable = isPut ? declared - 1 : declared;
    if (positional > indexable)
        return DISP_E_BADPARAMCOUNT;
    // Positional arguments fill the slots from the front in reverse order; for example, with cArgs
    // 3 and none named: slot 0 takes rgvarg[2], slot 1 rgvarg[1] and slot 2 rgvarg[0]. A slot
    // already set by name fails.
    for (UINT k = 0; k < positional; ++k) {
        if (source[k] >= 0)
            return DISP_E_PARAMNOTFOUND;
        source[k] = static_cast<int>(params->cArgs - 1 - k);
    }

    CDispArgs args(declared);
    for (UINT p = 0; p < declared; ++p) {
        const SDispParam& param = member->params[p];
        const bool missing = source[p] < 0 || IsMissingValue(params->rgvarg[source[p]]);
        // With no named arguments, a required argument that is absent is a count error. Otherwise
        // the error is DISP_E_PARAMNOTOPTIONAL, with argError set only if the argument exists.
        if (missing && !param.optional) {
            if (source[p] < 0 && !named)
                return DISP_E_BADPARAMCOUNT;
            if (argError && source[p] >= 0)
                *argError = static_cast<UINT>(source[p]);
            return DISP_E_PARAMNOTOPTIONAL;
        }
        // An absent optional argument gets the same missing marker as one the caller omits.
        if (source[p] < 0) {
            args[p].vt = VT_ERROR;
            args[p].scode = DISP_E_PARAMNOTFOUND;
            continue;
        }
        const HRESULT hr = Coerce(param, params->rgvarg[source[p]], args, p);
        if (FAILED(hr)) {
            if (argError)
                *argError = static_cast<UINT>(source[p]);
            // Every coercion failure other than overflow is reported as a type mismatch.
            return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
        }
    }

    CVariant value;
    HRESULT hr;
    // Any exception from the member becomes E_FAIL, so none leaves Invoke.
    try {
        hr = member->invoke ? member->invoke(self, args, &value) : E_NOTIMPL;
    } catch (...) {
        hr = E_FAIL;
    }
    // Write-back runs even when the member fails, so variables receive what it left there.
    args.WriteBack();
    if (FAILED(hr)) {
        // Without an EXCEPINFO the member's code is returned as it is. With one, the caller gets
        // DISP_E_EXCEPTION and finds the code in scode.
        if (!exception)
            return hr;
        FillException(exception, hr);
        return DISP_E_EXCEPTION;
    }
    // Success codes such as S_FALSE pass through, and the value is dropped when no result pointer
    // is given.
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
    // Each call makes a new CTypeInfo over this table, and the caller owns the returned reference.
    auto info = CreateComObject<CTypeInfo>(*this);
    if (!info) {
        *typeInfo = nullptr;
        return E_OUTOFMEMORY;
    }
    *typeInfo = info.Detach();
    return S_OK;
}

} // namespace plat
