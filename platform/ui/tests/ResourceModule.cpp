// A loadable module with resources of its own, for the tests of module
// resources. It links nothing: the window layer's functions come from the
// test program that loads it.
#include "platform/ui/ModuleResources.h"

extern "C" __attribute__((visibility("default"))) HINSTANCE ResourceModuleInstance()
{
    return plat::ThisModuleInstance();
}
