#include "platform/registry/DeviceLibraryFolders.h"

#include "platform/base/CodePage.h"
#include "platform/registry/Registry.h"

#include <cstdlib>

namespace plat {

namespace {

constexpr char kListSeparator = ':';

std::string RegistryFolderList()
{
    CRegistryValue value;
    if (CRegistry::Machine().GetValue(kDeviceLibraryPathKey, kDeviceLibraryPathValue, value) != ERegistryResult::Ok)
        return {};
    if (value.Type() != ERegistryType::String && value.Type() != ERegistryType::ExpandString)
        return {};
    return Utf16ToUtf8(value.Text());
}

} // namespace

std::vector<std::string> DeviceLibraryFolders()
{
    const char* environment = std::getenv(kDeviceLibraryPathVariable);
    if (environment && *environment)
        return SplitFolderList(environment);
    return SplitFolderList(RegistryFolderList());
}

std::vector<std::string> SplitFolderList(std::string_view list)
{
    std::vector<std::string> folders;
    while (!list.empty()) {
        const std::size_t end = list.find(kListSeparator);
        const std::string_view folder = list.substr(0, end);
        if (!folder.empty())
            folders.emplace_back(folder);
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return folders;
}

} // namespace plat
