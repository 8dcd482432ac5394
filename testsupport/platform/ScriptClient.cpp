/*
 * Drives dispatch objects only by name, as a script host would: Call, Get and Put each resolve the
 * name with GetIDsOfNames, then Invoke hands the VARIANT arguments to joinery::InvokeByDispid. An
 * unknown name, or any name on an empty object, returns DISP_E_UNKNOWNNAME without invoking; only
 * a direct Invoke on an empty object returns E_POINTER.
 */
#include "testsupport/platform/ScriptClient.h"

#include "platform/com/ClassTable.h"
#include "platform/joinery/testing/DispatchCall.h"

#include <string>

CScriptObject SScriptResult::Object() const
{
    plat::CComPtr<IDispatch> object;
    // Any other variant type, or a null pointer, gives an empty object.
    if (value.vt == VT_DISPATCH && value.pdispVal)
        object = plat::CComPtr<IDispatch>(value.pdispVal);
    else if (value.vt == VT_UNKNOWN && value.punkVal)
        value.punkVal->QueryInterface(IDispatch::kIid, object.OutVoid());
    return CScriptObject(std::move(object));
}

CScriptObject CScriptObject::Create(std::u16string_view progId, HRESULT* hr)
{
    plat::CComPtr<IDispatch> object;
    const HRESULT created = plat::CreateInstanceByName(progId, IDispatch::kIid, object.OutVoid());
    if (hr)
        *hr = created;
    // A failed creation always gives an empty object, whatever the out pointer was left holding.
    return CScriptObject(FAILED(created) ? nullptr : std::move(object));
}

DISPID CScriptObject::IdOf(std::u16string_view member) const
{
    std::u16string name(member);
    // GetIDsOfNames takes writable name pointers, so the view is copied into a local string that
    // outlives the call.
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    if (!m_object || FAILED(m_object->GetIDsOfNames(IID_NULL, names, 1, 0, &id)))
        return DISPID_UNKNOWN;
    return id;
}

SScriptResult CScriptObject::Invoke(DISPID id, WORD flags, std::vector<plat::CVariant> arguments) const
{
    SScriptResult outcome;
    if (!m_object) {
        outcome.hr = E_POINTER;
        return outcome;
    }
    outcome.hr = joinery::InvokeByDispid(m_object.Get(), id, flags, std::move(arguments), &outcome.value);
    return outcome;
}

namespace {

SScriptResult UnknownName()
{
    SScriptResult outcome;
    outcome.hr = DISP_E_UNKNOWNNAME;
    return outcome;
}

} // namespace

SScriptResult CScriptObject::Call(std::u16string_view member, std::vector<plat::CVariant> arguments) const
{
    const DISPID id = IdOf(member);
    return id == DISPID_UNKNOWN ? UnknownName() : Invoke(id, DISPATCH_METHOD, std::move(arguments));
}

SScriptResult CScriptObject::Get(std::u16string_view property, std::vector<plat::CVariant> arguments) const
{
    const DISPID id = IdOf(property);
    return id == DISPID_UNKNOWN ? UnknownName() : Invoke(id, DISPATCH_PROPERTYGET, std::move(arguments));
}

HRESULT CScriptObject::Put(std::u16string_view property, plat::CVariant value) const
{
    const DISPID id = IdOf(property);
    // Put sends exactly one argument, the new value, as a property put.
    if (id == DISPID_UNKNOWN)
        return DISP_E_UNKNOWNNAME;
    std::vector<plat::CVariant> arguments;
    arguments.push_back(std::move(value));
    return Invoke(id, DISPATCH_PROPERTYPUT, std::move(arguments)).hr;
}
