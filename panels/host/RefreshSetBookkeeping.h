#pragma once
// What a shown object means for the container's cyclic read: the
// definitions still to be read in this cycle (the refresh set) lose each
// object whose value arrived.
#include "core/automation/WrapperInterfaces.h"

namespace hostpanels {

// Whether the object's value counts as read: a variable or an array by
// its own Available; any other object has no availability of its own, so
// having been shown is enough.
bool IsShownObjectAvailable(ICDDObject& object);

// Removes the object's definition from the set when the set holds it and
// the object is available; asks nothing of the object otherwise.
void DropReadDefinition(ICDDDefinitionSet& refreshSet, ICDDObject& object);

} // namespace hostpanels
