#pragma once
// Device variables made by hand for the compare grid's scene and tests: a
// description object of the core's model with a label, a help text, a type
// (with enumerators for the enumerated kinds), a value and its state, as
// a host sees it through ICDDVariable.
#include "core/automation/ObjectRegistry.h"
#include "core/automation/WrapperInterfaces.h"
#include "core/model/DDType.h"
#include "core/values/DDCommonVariant.h"
#include "platform/com/ComPtr.h"

#include <vector>

namespace hostpanels::demo {

struct SSceneVariable {
    const char* name;
    const char* label;
    const char* help;
    enumDDVariableType kind;
    CDDCommonVariant value;
    bool available = true;
    bool toBeWritten = false;
    // The descriptions of the type's enumerators (or bit enumerators), valued 1, 2, 4, …
    std::vector<const char*> enumerators = {};
};

// The variable as its own owner, counted in `registry` (which must outlive it).
plat::CComPtr<ICDDVariable> MakeSceneVariable(CObjectRegistry& registry, const SSceneVariable& spec);

} // namespace hostpanels::demo
