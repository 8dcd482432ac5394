#pragma once
// A script-level automation client, as a scripting host sees the core: it
// creates objects by ProgID and calls them only through GetIDsOfNames and
// Invoke, with VARIANT arguments and results.
//
//   CScriptObject context = CScriptObject::Create(u"Devlore.Context");
//   SScriptResult model = context.Get(u"ProcessingModel");
//   SScriptResult count = model.Object().Get(u"Count");
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

#include <string_view>
#include <vector>

class CScriptObject;

struct SScriptResult {
    HRESULT hr = S_OK;
    plat::CVariant value;

    // The object the result holds (VT_DISPATCH or VT_UNKNOWN answering
    // IDispatch); an empty object for anything else.
    CScriptObject Object() const;
};

class CScriptObject {
public:
    CScriptObject() = default;
    explicit CScriptObject(plat::CComPtr<IDispatch> object) : m_object(std::move(object)) {}

    // An empty object when the class cannot be made; `hr` tells why.
    static CScriptObject Create(std::u16string_view progId, HRESULT* hr = nullptr);

    bool IsEmpty() const { return !m_object; }
    IDispatch* Get() const { return m_object.Get(); }

    // The member by name, arguments in declared order. DISP_E_UNKNOWNNAME
    // for a name the object does not have.
    SScriptResult Call(std::u16string_view member, std::vector<plat::CVariant> arguments = {}) const;
    SScriptResult Get(std::u16string_view property, std::vector<plat::CVariant> arguments = {}) const;
    HRESULT Put(std::u16string_view property, plat::CVariant value) const;

    // The member's dispatch id, DISPID_UNKNOWN for a name it does not have.
    DISPID IdOf(std::u16string_view member) const;
    SScriptResult Invoke(DISPID id, WORD flags, std::vector<plat::CVariant> arguments) const;

private:
    plat::CComPtr<IDispatch> m_object;
};
