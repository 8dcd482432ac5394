#pragma once
// CLibraryLocator: finds device libraries by name inside a given list of
// folders, following the Windows loader's rules as far as they matter here:
// - a name whose last part has no extension gets ".so";
// - a bare name is searched in the folders in their order;
// - a name with path parts ("/" or "\") is accepted only when it lies inside
//   one of the folders once "." and ".." are resolved: a relative one is
//   looked for below each folder in turn, an absolute one must name a file
//   below one of them.
// Everything else is refused, and nothing is looked for anywhere else:
// loading a library runs its code. Files inside a folder are trusted as
// they are, links included.
#include "platform/base/DynamicLibrary.h"

#include <memory>
#include <string>
#include <vector>

class CLibraryLocator {
public:
    // Relative folders count from the current directory; empty ones are skipped.
    explicit CLibraryLocator(const std::vector<std::string>& folders);

    // The folders as absolute paths, in search order.
    const std::vector<std::string>& Folders() const { return m_folders; }

    // The file that `name` stands for; empty, with `error` set, when the
    // name is refused or no folder holds it.
    std::string Locate(const std::string& name, std::string& error) const;
    // Loads the library that Locate finds.
    std::unique_ptr<plat::CDynamicLibrary> Open(const std::string& name, std::string& error) const;

private:
    std::vector<std::string> m_folders;
};
