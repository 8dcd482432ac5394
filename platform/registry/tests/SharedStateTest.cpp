// The installed registry store exists once in the process: a module loaded
// like a device library reads the store the program installed.
#include "platform/base/DynamicLibrary.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SharedStateTest, ALoadedModuleSeesTheInstalledRegistryStore)
{
    plat::CRegistryStore store;
    plat::CScopedRegistry scope(store);
    std::string error;
    const auto module = plat::CDynamicLibrary::Open(REGISTRY_STATE_MODULE, error);
    ASSERT_TRUE(module) << error;
    const auto moduleStore = module->Function<const void* (*)()>("ModuleMachineStore");
    ASSERT_TRUE(moduleStore);

    EXPECT_EQ(moduleStore(), &store);
}

} // namespace
