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

std::unique_ptr<CDDObject> DescribedCopy(std::int32_t id)
{
    const CDDObjectPtr* described = ::demo::CDemoDescription::Shared().Objects().getcItem(id);
    return described->getcPtr()->GetObjectCopy();
}

// The unit text the core reads for a variable from its unit variable,
// here that variable at its default value; empty without one.
CStrPP UnitText(const CDDVariable& variable)
{
    const CDDDefinition* unit = variable.getcUnitVariable();
    if (!unit)
        return {};
    const std::unique_ptr<CDDObject> copy = DescribedCopy(unit->getID());
    CDDVariable* unitVariable = copy->CastToVariable();
    unitVariable->putValue(*unitVariable->getcTypeInfo()->getcDefaultValue());
    return unitVariable->getDisplayString();
}

} // namespace

plat::CComPtr<ICDDObject> SampleVariable(::demo::EDemoObjectId id, const CDDCommonVariant& value,
                                         const std::function<void(CDDVariable&)>& adjust)
{
    std::unique_ptr<CDDObject> copy = DescribedCopy(id);
    auto* variable = copy->CastToVariable();
    variable->putValue(value);
    variable->putVariableUnit(UnitText(*variable));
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
