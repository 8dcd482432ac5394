#include "panels/host/RefreshSetBookkeeping.h"

#include "host/documents/WrapperRead.h"

namespace hostpanels {

bool IsShownObjectAvailable(ICDDObject& object)
{
    if (const auto variable = WrapperRead(&object, &ICDDObject::get_CastToVariable))
        return WrapperRead(variable.Get(), &ICDDVariable::get_Available) != VARIANT_FALSE;
    if (const auto array = WrapperRead(&object, &ICDDObject::get_CastToArray))
        return WrapperRead(array.Get(), &ICDDArray::get_Available) != VARIANT_FALSE;
    return true;
}

void DropReadDefinition(ICDDDefinitionSet& refreshSet, ICDDObject& object)
{
    if (WrapperRead(&refreshSet, &ICDDDefinitionSet::get_Count) < 1)
        return;
    const auto definition = WrapperRead(&object, &ICDDObject::get_Definition);
    if (WrapperRead(&refreshSet, &ICDDDefinitionSet::IsInSet, definition.Get()) == VARIANT_FALSE)
        return;
    if (IsShownObjectAvailable(object))
        wrapper_read::Check(refreshSet.Remove(definition.Get()));
}

} // namespace hostpanels
