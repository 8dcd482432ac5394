#include "platform/base/FilePath.h"

#include <algorithm>

namespace plat {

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
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace plat
