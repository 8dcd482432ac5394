/*
 * Keeps one folder per process in shared state behind a mutex and counts the CHelpPageFolder
 * objects that hold it. Path makes the folder on first use, or anew when the temporary folder has
 * moved, and registers an exit handler at most once. Each object joins the count once, and its
 * destructor removes the folder when the count falls to zero.
 */
#include "display/base/HelpPageFolder.h"

#include "platform/ui/TempFiles.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace display {

namespace {

constexpr const char* kFolderPrefix = "dtm-help-";

struct SSharedFolder {
    std::mutex mutex;
    // The temporary folder the folder was made in.
    std::string base;
    std::string path;
    // The number of objects with m_holding set; the folder and its pages go when it drops to 0.
    int holders = 0;
    bool removedAtExit = false;
};

// Never destroyed: a holder may let go while the process ends, after the
// folder was removed at exit.
SSharedFolder& Shared()
{
    static auto* shared = new SSharedFolder;
    return *shared;
}

void RemoveFolder(SSharedFolder& shared)
{
    if (shared.path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(shared.path, ignored);
    shared.path.clear();
}

void RemoveAtExit()
{
    SSharedFolder& shared = Shared();
    const std::lock_guard lock(shared.mutex);
    RemoveFolder(shared);
}

} // namespace

CHelpPageFolder::~CHelpPageFolder()
{
    if (!m_holding)
        return;
    SSharedFolder& shared = Shared();
    const std::lock_guard lock(shared.mutex);
    if (--shared.holders == 0)
        RemoveFolder(shared);
}

std::string CHelpPageFolder::Path()
{
    SSharedFolder& shared = Shared();
    const std::lock_guard lock(shared.mutex);
    const std::string base = plat::CTempFiles::Folder();
    // A changed temporary folder drops the old folder before a new one is made, so at most one
    // folder is kept.
    if (shared.path.empty() || shared.base != base) {
        RemoveFolder(shared);
        std::string error;
        shared.path = plat::CTempFiles::CreatePrivateFolder(kFolderPrefix, error);
        shared.base = base;
        // A failed registration leaves the flag false, so a later Path tries again.
        if (!shared.removedAtExit)
            shared.removedAtExit = std::atexit(RemoveAtExit) == 0;
    }
    // A failed creation leaves the path empty and the object unheld, so an empty result never adds
    // to the count.
    if (!m_holding && !shared.path.empty()) {
        m_holding = true;
        ++shared.holders;
    }
    return shared.path;
}

} // namespace display
