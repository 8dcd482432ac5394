/*
 * Removes a shown object's definition from the cyclic read's refresh set once the object's value
 * counts as read.
 */
#include "panels/host/RefreshSetBookkeeping.h"

#include "host/documents/WrapperRead.h"
#include "panels/host/CyclicRefresh.h"

namespace hostpanels {

bool IsShownObjectAvailable(ICDDObject& object)
{
    // An object with no read state counts as available.
    const std::optional<SReadState> state = ReadStateOf(object);
    return !state || state->available;
}

void DropReadDefinition(ICDDDefinitionSet& refreshSet, ICDDObject& object)
{
    // An empty set returns at once, without reading the object's definition.
    if (WrapperRead(&refreshSet, &ICDDDefinitionSet::get_Count) < 1)
        return;
    const auto definition = WrapperRead(&object, &ICDDObject::get_Definition);
    if (WrapperRead(&refreshSet, &ICDDDefinitionSet::IsInSet, definition.Get()) == VARIANT_FALSE)
        return;
    if (IsShownObjectAvailable(object))
        wrapper_read::Check(refreshSet.Remove(definition.Get()));
}

} // namespace hostpanels
