#pragma once
// A variable of the sample device for the standard page's scenes, as the
// core would report it: a copy of the description's variable with a value,
// available and checked, its unit read from its unit variable (at that
// variable's default), then adjusted, held by its automation wrapper.
#include "core/automation/WrapperInterfaces.h"
#include "core/values/DDCommonVariant.h"
#include "devices/demo/DemoObjectIds.h"
#include "platform/com/ComPtr.h"

#include <functional>

class CDDVariable;

namespace plotwidgets::demo {

plat::CComPtr<ICDDObject> SampleVariable(::demo::EDemoObjectId id, const CDDCommonVariant& value,
                                         const std::function<void(CDDVariable&)>& adjust = {});

} // namespace plotwidgets::demo
