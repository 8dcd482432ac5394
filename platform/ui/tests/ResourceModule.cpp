// A loadable module with resources of its own, for the tests of module
// resources. It links the shared window layer, as the test program does.
#include "platform/ui/ModuleResources.h"

extern "C" __attribute__((visibility("default"))) HINSTANCE ResourceModuleInstance()
{
    return plat::ThisModuleInstance();
}
