// A module built like a device library that answers with the registry
// store it sees.
#include "platform/registry/Registry.h"

extern "C" __attribute__((visibility("default"))) const void* ModuleMachineStore()
{
    return &plat::CRegistry::Machine();
}
