#pragma once
// Late binding as Visual Basic code does it (CallByName, or a call on an
// object variable of type Object): the member is looked up by name and
// invoked through IDispatch with the arguments by value. A failure of the
// lookup or of the member ends the call with an automation error that
// carries the member's code, source and description.
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

#include <string_view>
#include <vector>

namespace plat {

// Calls the member (a method; with DISPATCH_PROPERTYGET a property's get,
// with DISPATCH_PROPERTYPUT its let, the new value last) with the arguments
// in declared order and answers its result (VT_EMPTY for none). Throws EAutomationError when the object has no such member or the
// member fails.
CVariant CallByName(IDispatch& object, std::u16string_view member, std::vector<CVariant> arguments = {},
                    WORD flags = DISPATCH_METHOD);

// The same call of a member known by its dispatch id, as code compiled
// against the object's type library makes it. By-reference arguments
// (VT_BYREF) receive what the member writes to them.
CVariant CallByDispid(IDispatch& object, DISPID member, std::vector<CVariant> arguments = {},
                      WORD flags = DISPATCH_METHOD);

} // namespace plat
