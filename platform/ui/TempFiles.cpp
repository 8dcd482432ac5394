/*
 * Finds the temporary folder and creates unique files and private folders in it. It uses mkstemps
 * and mkdtemp, which choose the name and create the entry in one step. GetTempPathW hands the
 * folder out as UTF-16.
 */
#include "platform/ui/TempFiles.h"

#include "platform/base/CodePage.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

DWORD GetTempPathW(DWORD size, LPWSTR buffer)
{
    const std::u16string folder = plat::Utf8ToUtf16(plat::CTempFiles::Folder());
    // Example: the folder "/tmp/" is 5 units long, so a size of 5 answers 6, the size needed; a
    // size of 6 copies the folder and answers 5.
    if (!buffer || size <= folder.size())
        return static_cast<DWORD>(folder.size() + 1);
    std::copy(folder.begin(), folder.end(), buffer);
    buffer[folder.size()] = u'\0';
    return static_cast<DWORD>(folder.size());
}

namespace plat {

std::string CTempFiles::Folder()
{
    const char* variable = std::getenv("TMPDIR");
    std::string folder = variable && *variable ? variable : "/tmp";
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

std::string CTempFiles::CreateUnique(const std::string& folder, const std::string& prefix, const std::string& extension,
                                     std::string& error)
{
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '/')
        pattern.push_back('/');
    // mkstemps is given the suffix length, so the six X characters stay before the extension. An
    // empty folder leaves the path relative to the current directory.
    const std::string suffix = extension.empty() ? std::string() : "." + extension;
    pattern += prefix + "XXXXXX" + suffix;
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    const int descriptor = mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (descriptor < 0) {
        error = pattern + ": " + std::strerror(errno);
        return {};
    }
    // Only the name is needed, so the descriptor is closed and the empty file stays on disk.
    close(descriptor);
    return std::string(path.data());
}

std::string CTempFiles::CreatePrivateFolder(const std::string& prefix, std::string& error)
{
    const std::string pattern = Folder() + prefix + "XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (!mkdtemp(path.data())) {
        error = pattern + ": " + std::strerror(errno);
        return {};
    }
    return std::string(path.data()) + "/";
}

} // namespace plat
