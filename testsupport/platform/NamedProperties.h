#pragma once
// CNamedProperties: an object that a late-bound caller asks for properties
// by name, answering each with the value it was given; any other name, or
// any call but a property get, is refused as an object without that member
// refuses it (DISP_E_UNKNOWNNAME, DISP_E_MEMBERNOTFOUND).
//
//   auto device = plat::CreateComObject<CNamedProperties>(
//       CNamedProperties::List{{u"DeviceName", plat::CVariant(u"Pump")}});
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/com/RefCount.h"
#include "platform/com/Variant.h"

#include <string>
#include <utility>
#include <vector>

class CNamedProperties final : public plat::CComObject<plat::CPlainRefCount, IDispatch> {
public:
    using List = std::vector<std::pair<std::u16string, plat::CVariant>>;

    explicit CNamedProperties(List properties) : m_properties(std::move(properties)) { }

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) override;
    // A property's id is its place in the list, from 1.
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

private:
    List m_properties;
};
