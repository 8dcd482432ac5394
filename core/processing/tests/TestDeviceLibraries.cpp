/*
 * Reports whether a shared library is loaded, by asking dlopen with RTLD_NOLOAD.
 */
#include "core/processing/tests/TestDeviceLibraries.h"

#include <dlfcn.h>

bool IsLoaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}
