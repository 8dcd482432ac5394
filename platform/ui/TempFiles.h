#pragma once
// The user's temporary folder and new files in it with unique names.
#include "platform/ui/WindowTypes.h"

#include <string>

// The temporary folder ($TMPDIR, else /tmp) with a trailing "/" into
// `buffer`; answers its length, or the size needed (with the terminating 0)
// when `size` is too small.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);

namespace plat {

class CTempFiles {
public:
    static std::string Folder();
    // Creates an empty file <folder><prefix><six unique characters>.<extension>
    // exclusively (never an existing file, never a placeholder beside it) and
    // answers its path; empty with `error` set when it cannot.
    static std::string CreateUnique(const std::string& folder, const std::string& prefix, const std::string& extension,
                                    std::string& error);
    // Creates a new folder <Folder()><prefix><six unique characters> that
    // only this user may enter (mode 0700), so that no one else can plant
    // or redirect a file written there, and answers its path with a
    // trailing "/"; empty with `error` set when it cannot.
    static std::string CreatePrivateFolder(const std::string& prefix, std::string& error);
};

} // namespace plat
