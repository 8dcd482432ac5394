#include "pages/demo/SampleVariable.h"

#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/model/DDVariable.h"
#include "devices/demo/DemoDescription.h"

#include <memory>

namespace plotwidgets::demo {

namespace {

// The wrappers of the scenes' variables count their owners here for as
// long as the rows hold their copies.
CObjectRegistry& SceneRegistry()
{
    static CObjectRegistry registry;
    return registry;
}

} // namespace

plat::CComPtr<ICDDObject> SampleVariable(::demo::EDemoObjectId id, const CDDCommonVariant& value,
                                         const std::function<void(CDDVariable&)>& adjust)
{
    const CDDObjectPtr* described = ::demo::CDemoDescription::Shared().Objects().getcItem(id);
    std::unique_ptr<CDDObject> copy = described->getcPtr()->GetObjectCopy();
    auto* variable = copy->CastToVariable();
    variable->putValue(value);
    variable->putAvailable(true);
    variable->putIsChecked(true);
    if (adjust)
        adjust(*variable);
    copy.release();
    plat::CComPtr<ICDDVariable> wrapped = plat::CComPtr<ICDDVariable>::Adopt(
        WrapAs<ICDDVariable>(variable, {.registry = &SceneRegistry(), .owner = variable}));
    plat::CComPtr<ICDDObject> object;
    wrapped.QueryInterface(object);
    return object;
}

} // namespace plotwidgets::demo
