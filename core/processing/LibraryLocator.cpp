/*
 * Maps a library name onto a file inside the configured folders. The constructor turns each folder
 * into a normalised absolute path without a trailing separator and drops duplicates. Locate adds
 * the default extension, refuses names that escape the folders and probes candidates on disk. Open
 * hands the found path to the platform loader. Containment is decided on the path text alone after
 * lexical normalisation. The disk is consulted only to test that a candidate is a regular file.
 */
#include "core/processing/LibraryLocator.h"

#include "platform/base/FilePath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultExtension = ".so";

// "a/b/" and "a/b" name the same folder.
fs::path WithoutTrailingSeparator(fs::path path)
{
    // Strips only a trailing separator on a non-root path, so "/opt/lib/" becomes "/opt/lib" while
    // "/" stays "/".
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path())
        return path.parent_path();
    return path;
}

std::string AbsoluteFolder(const std::string& folder)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    // A folder that cannot be made absolute yields an empty string, which the constructor drops.
    return error ? std::string() : WithoutTrailingSeparator(absolute.lexically_normal()).string();
}

bool StartsWithParent(const fs::path& relative)
{
    // Looking at the first element is enough, because normalised and relative paths keep any ".."
    // at the front.
    return !relative.empty() && *relative.begin() == "..";
}

bool IsInside(const fs::path& file, const fs::path& folder)
{
    const fs::path relative = file.lexically_relative(folder);
    // An empty result (no relative path exists) or "." (the folder itself) counts as outside.
    // "/lib/a/x.so" against "/lib/a" gives "x.so", which is inside. Against "/lib/b" it gives
    // "../a/x.so", which is outside.
    return !relative.empty() && relative != "." && !StartsWithParent(relative);
}

bool IsFile(const fs::path& path)
{
    std::error_code error;
    // A missing or unreadable path reads as false instead of throwing.
    return fs::is_regular_file(path, error);
}

// Windows names may separate their parts with "\"; a name without an
// extension gets the default one.
fs::path FileName(const std::string& name)
{
    fs::path path(plat::NativePath(name));
    // Only the last component is checked for a dot. "v1.2/dev" becomes "v1.2/dev.so", while
    // "dev.bin" keeps its own extension.
    if (path.has_filename() && path.filename().string().find('.') == std::string::npos)
        path += kDefaultExtension;
    return path;
}

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

} // namespace

CLibraryLocator::CLibraryLocator(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        std::string absolute = AbsoluteFolder(folder);
        // Duplicates are compared after normalisation, so "lib" and "./lib/" collapse into one
        // entry that keeps the first position.
        if (!absolute.empty() && std::find(m_folders.begin(), m_folders.end(), absolute) == m_folders.end())
            m_folders.push_back(std::move(absolute));
    }
}

std::string CLibraryLocator::Locate(const std::string& name, std::string& error) const
{
    // Refuses empty names and names with an embedded NUL before any path work.
    if (name.empty() || name.find('\0') != std::string::npos) {
        error = "invalid library name " + Quoted(name);
        return {};
    }
    const fs::path file = FileName(name);
    // A name ending in a separator has an empty filename, gets no extension and is refused.
    if (!file.has_filename()) {
        error = "library name " + Quoted(name) + " names a folder";
        return {};
    }
    if (file.is_absolute()) {
        // An absolute name must lie lexically inside some folder. It is then probed only at that
        // exact path and falls through to not-found if it is not a regular file.
        const fs::path normal = file.lexically_normal();
        const bool inside = std::any_of(m_folders.begin(), m_folders.end(),
                                        [&normal](const std::string& folder) { return IsInside(normal, folder); });
        if (!inside) {
            error = "library " + Quoted(name) + " lies outside the device-library folders";
            return {};
        }
        if (IsFile(normal))
            return normal.string();
    } else {
        const fs::path relative = file.lexically_normal();
        // A relative name that still starts with ".." after normalisation climbs above every
        // folder. "a/../x.so" normalises to "x.so" and is searched as usual.
        if (StartsWithParent(relative)) {
            error = "library " + Quoted(name) + " lies outside the device-library folders";
            return {};
        }
        // The first folder, in configured order, that holds a regular file wins.
        for (const std::string& folder : m_folders) {
            const fs::path candidate = fs::path(folder) / relative;
            if (IsFile(candidate))
                return candidate.string();
        }
    }
    // Tells an empty folder list apart from a plain miss.
    error = m_folders.empty() ? "no device-library folder is configured for library " + Quoted(name)
                              : "library " + Quoted(name) + " not found in the device-library folders";
    return {};
}

std::unique_ptr<plat::CDynamicLibrary> CLibraryLocator::Open(const std::string& name, std::string& error) const
{
    const std::string path = Locate(name, error);
    // Locate has already filled error when it returns empty.
    if (path.empty())
        return nullptr;
    return plat::CDynamicLibrary::Open(path, error);
}
