#pragma once
// File paths as the system's code writes them: Windows-style with "\" or
// Linux-style with "/" between the parts. Both count as separators, and the
// paths handed to the file system use "/".
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// The path with every "\" turned into "/".
std::string NativePath(std::string_view path);

// `folder`, one separator and `name`, every "\" turned into "/". An empty
// folder gives the name alone; a separator at the end of the folder or the
// start of the name is not doubled.
std::string JoinPath(std::string_view folder, std::string_view name);

// The folders of a ":"-separated list such as PATH, without empty entries
// (which would stand for the current directory).
std::vector<std::string> SplitFolderList(std::string_view list);

} // namespace plat
