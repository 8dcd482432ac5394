#pragma once
// Calls a member through IDispatch::Invoke with its arguments in declared
// order (Invoke takes them last to first); `argError` receives the position
// Invoke names for a refused argument.
#include "platform/com/Dispatch.h"

#include <vector>

namespace joinery {

inline HRESULT InvokeByDispid(IDispatch* object, DISPID dispid, WORD flags, std::vector<plat::CVariant> arguments,
                              VARIANT* result = nullptr, UINT* argError = nullptr)
{
    std::vector<VARIANTARG> reversed(arguments.rbegin(), arguments.rend());
    DISPID putName = DISPID_PROPERTYPUT;
    DISPPARAMS params;
    params.rgvarg = reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &putName;
        params.cNamedArgs = 1;
    }
    return object->Invoke(dispid, IID_NULL, 0, flags, &params, result, nullptr, argError);
}

} // namespace joinery
