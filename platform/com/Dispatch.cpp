#include "platform/com/Dispatch.h"

void ClearExcepInfo(EXCEPINFO* exception)
{
    if (!exception)
        return;
    SysFreeString(exception->bstrSource);
    SysFreeString(exception->bstrDescription);
    SysFreeString(exception->bstrHelpFile);
    *exception = EXCEPINFO{};
}

namespace plat {

HRESULT GetPropertyByName(IDispatch& object, std::u16string_view name, VARIANT* value)
{
    VariantClear(value);
    std::u16string member(name);
    LPOLESTR names[] = {member.data()};
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT found = object.GetIDsOfNames(IID_NULL, names, 1, 0, &id); FAILED(found))
        return found;
    DISPPARAMS none{};
    return object.Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, value, nullptr, nullptr);
}

} // namespace plat
