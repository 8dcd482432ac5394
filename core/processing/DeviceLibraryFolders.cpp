/*
 * Reads the device-library folder list from an environment variable, or else from a machine
 * registry value, and splits it into folders.
 */
#include "core/processing/DeviceLibraryFolders.h"

#include "platform/base/CodePage.h"
#include "platform/base/FilePath.h"
#include "platform/registry/Registry.h"

#include <cstdlib>

namespace {

std::string RegistryFolderList()
{
    plat::CRegistryValue value;
    // Any failure to read the value yields an empty string, and so no folders, rather than an
    // error.
    if (plat::CRegistry::Machine().GetValue(kDeviceLibraryPathKey, kDeviceLibraryPathValue, value)
        != plat::ERegistryResult::Ok)
        return {};
    // Only string value types are accepted; any other type counts as unset. The UTF-16 text is
    // converted to UTF-8 before splitting.
    if (value.Type() != plat::ERegistryType::String && value.Type() != plat::ERegistryType::ExpandString)
        return {};
    return plat::Utf16ToUtf8(value.Text());
}

} // namespace

std::vector<std::string> DeviceLibraryFolders()
{
    const char* environment = std::getenv(kDeviceLibraryPathVariable);
    if (environment && *environment)
        return plat::SplitFolderList(environment);
    return plat::SplitFolderList(RegistryFolderList());
}
