#include "platform/com/CallByName.h"

#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComErrors.h"

#include <algorithm>
#include <string>
#include <utility>

namespace plat {

namespace {

// The member's own error when it reported one through the exception
// information, else the failure code alone.
EAutomationError ErrorOf(HRESULT code, EXCEPINFO& exception)
{
    if (code != DISP_E_EXCEPTION)
        return EAutomationError(code, {}, {});
    if (exception.pfnDeferredFillIn)
        exception.pfnDeferredFillIn(&exception);
    const HRESULT own = exception.scode ? exception.scode : E_FAIL;
    EAutomationError error(own, std::u16string(BstrView(exception.bstrSource)),
                           std::u16string(BstrView(exception.bstrDescription)));
    ClearExcepInfo(&exception);
    return error;
}

} // namespace

CVariant CallByName(IDispatch& object, std::u16string_view member, std::vector<CVariant> arguments, WORD flags)
{
    std::u16string name(member);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT found = object.GetIDsOfNames(IID_NULL, names, 1, 0, &id); FAILED(found))
        throw EAutomationError(found, {}, {});
    return CallByDispid(object, id, std::move(arguments), flags);
}

CVariant CallByDispid(IDispatch& object, DISPID member, std::vector<CVariant> arguments, WORD flags)
{
    // Invoke takes the arguments last to first.
    std::reverse(arguments.begin(), arguments.end());
    DISPPARAMS params{};
    params.rgvarg = arguments.data();
    params.cArgs = static_cast<UINT>(arguments.size());
    // A property's new value is its last argument, named as such.
    DISPID putId = DISPID_PROPERTYPUT;
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && !arguments.empty()) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    CVariant result;
    EXCEPINFO exception{};
    const HRESULT hr = object.Invoke(member, IID_NULL, 0, flags, &params, &result, &exception, nullptr);
    if (FAILED(hr))
        throw ErrorOf(hr, exception);
    return result;
}

} // namespace plat
