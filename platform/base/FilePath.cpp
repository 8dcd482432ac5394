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
        if (!IsPathSeparator(path.back()))
            path += '/';
    }
    path += name;
    return NativePath(path);
}

} // namespace plat
