#pragma once
// The compiled methods of the demo description, found by the definition ID
// of their METHOD objects (DemoObjectIds.h). A body runs on a builtin
// library that the attribute calculation has bound to the method's access,
// context, definition and object, and reaches the device and the user only
// through it.
#include "core/processing/CoreEnumerations.h"

#include <cstdint>

class IKVXBuiltinLibrary;

namespace demo {

using DemoMethodBody = i_enumDDBuiltinResponses (*)(IKVXBuiltinLibrary& builtins);

// Null when the description has no compiled method of that ID.
DemoMethodBody FindDemoMethod(std::int32_t methodId);

} // namespace demo
