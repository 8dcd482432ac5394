/*
 * Turns paths written with "\" or "/" into paths that use "/" only, joins a folder and a name, and
 * splits a ":"-separated folder list; JoinPath normalises through NativePath as its last step.
 */
#include "platform/base/FilePath.h"

#include <algorithm>

namespace plat {

std::string NativePath(std::string_view path)
{
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.empty()) {
        while (!name.empty() && IsPathSeparator(name.front()))
            name.remove_prefix(1);
        // Example: folder "C:\data\" and name "\x.txt" give "C:\data\x.txt" here, since the folder
        // already ends in a separator, and NativePath then gives "C:/data/x.txt".
        if (!IsPathSeparator(path.back()))
            path += '/';
    }
    path += name;
    return NativePath(path);
}

std::vector<std::string> SplitFolderList(std::string_view list)
{
    constexpr char kListSeparator = ':';
    std::vector<std::string> folders;
    while (!list.empty()) {
        const std::size_t end = list.find(kListSeparator);
        const std::string_view folder = list.substr(0, end);
        // Example: "a::b:" yields "a" and "b"; the empty stretches between and after the colons
        // are skipped.
        if (!folder.empty())
            folders.emplace_back(folder);
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return folders;
}

} // namespace plat
