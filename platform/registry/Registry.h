#pragma once
// The process's registry: the store that configuration reads and COM
// registration use. By default it is the file named by the environment
// variable DTM_REGISTRY (an empty in-memory store when it is not set; a
// missing file starts empty and is created by the first Save). Tests
// install a store of their own.
#include "platform/registry/RegistryStore.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace plat {

class CRegistry {
public:
    static constexpr const char* kEnvironmentVariable = "DTM_REGISTRY";

    static CRegistryStore& Machine();
    // Installs a store (nullptr restores the default one); returns the previous one.
    static CRegistryStore* Install(CRegistryStore* store);

    // A 32-bit value of the machine's store, key path and value name given
    // in Windows-1252; none when the value is missing or not 4 bytes long.
    static std::optional<std::uint32_t> ReadMachineDWord(std::string_view path, std::string_view name);
};

// Installs a store for the lifetime of the scope.
class CScopedRegistry {
public:
    explicit CScopedRegistry(CRegistryStore& store) : m_previous(CRegistry::Install(&store)) {}
    ~CScopedRegistry() { CRegistry::Install(m_previous); }
    CScopedRegistry(const CScopedRegistry&) = delete;
    CScopedRegistry& operator=(const CScopedRegistry&) = delete;

private:
    CRegistryStore* m_previous;
};

} // namespace plat
