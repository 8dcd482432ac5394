/*
 * Picks the store that Machine returns: an installed store if there is one, otherwise a
 * process-wide default that is built on first use and loaded once from the file named by the
 * environment variable. Install swaps the pointer atomically and returns the old one, which lets
 * CScopedRegistry put it back.
 */
#include "platform/registry/Registry.h"

#include "platform/base/CodePage.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace plat {

namespace {

std::atomic<CRegistryStore*> g_installed{nullptr};

CRegistryStore& DefaultStore()
{
    static CRegistryStore store;
    // Runs once, on the first call, as a local static initializer. The path is kept even when no
    // file exists, so a later Save creates it, and load problems go to stderr as path:line:
    // message without stopping the process.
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
    // Read for every instance a process makes: the converted path and name
    // and the value read reuse the thread's buffers instead of the heap.
    thread_local std::u16string widePath;
    thread_local std::u16string wideName;
    thread_local CRegistryValue value;
    // Both conversions write into the thread's buffers. GetValue overwrites value, and DWord gives
    // nullopt unless the value holds exactly 4 bytes, whatever its type.
    Cp1252ToUtf16(path, widePath);
    Cp1252ToUtf16(name, wideName);
    if (Machine().GetValue(widePath, wideName, value) != ERegistryResult::Ok)
        return std::nullopt;
    return value.DWord();
}

} // namespace plat
