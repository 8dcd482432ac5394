#include "platform/registry/Registry.h"

#include "platform/base/CodePage.h"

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

std::optional<std::uint32_t> CRegistry::ReadMachineDWord(std::string_view path, std::string_view name)
{
    CRegistryValue value;
    if (Machine().GetValue(Cp1252ToUtf16(path), Cp1252ToUtf16(name), value) != ERegistryResult::Ok)
        return std::nullopt;
    return value.DWord();
}

} // namespace plat
