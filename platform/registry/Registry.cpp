#include "platform/registry/Registry.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace plat {

namespace {

std::atomic<CRegistryStore*> g_installed{nullptr};

CRegistryStore& DefaultStore()
{
    static CRegistryStore store;
    static const bool loaded = [] {
        const char* path = std::getenv(CRegistry::kEnvironmentVariable);
        if (!path || !*path)
            return false;
        store.SetFilePath(path);
        if (!std::filesystem::exists(path))
            return false;
        std::vector<SRegistryLoadError> lineErrors;
        std::string error;
        if (!store.LoadFile(path, lineErrors, error))
            std::cerr << error << '\n';
        for (const auto& lineError : lineErrors)
            std::cerr << path << ':' << lineError.line << ": " << lineError.message << '\n';
        return true;
    }();
    (void)loaded;
    return store;
}

} // namespace

CRegistryStore& CRegistry::Machine()
{
    CRegistryStore* installed = g_installed.load();
    return installed ? *installed : DefaultStore();
}

CRegistryStore* CRegistry::Install(CRegistryStore* store)
{
    return g_installed.exchange(store);
}

} // namespace plat
