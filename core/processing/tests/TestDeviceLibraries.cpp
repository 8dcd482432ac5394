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

CScopedDeviceFolder::CScopedDeviceFolder(const char* folder)
{
    if (const char* previous = std::getenv(plat::kDeviceLibraryPathVariable))
        m_previous = previous;
    setenv(plat::kDeviceLibraryPathVariable, folder, 1);
}

CScopedDeviceFolder::~CScopedDeviceFolder()
{
    if (m_previous)
        setenv(plat::kDeviceLibraryPathVariable, m_previous->c_str(), 1);
    else
        unsetenv(plat::kDeviceLibraryPathVariable);
}
