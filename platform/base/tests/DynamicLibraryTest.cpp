/*
 * Opens the module named by BASE_TEST_MODULE, checks that lookups find only its own exports and
 * that an address maps back to its path, and that a missing module gives null with an error text.
 */
#include "platform/base/DynamicLibrary.h"

#include <gtest/gtest.h>

using plat::CDynamicLibrary;

TEST(DynamicLibrary, FindsOnlyTheModulesOwnExports)
{
    std::string error;
    auto module = CDynamicLibrary::Open(BASE_TEST_MODULE, error);
    ASSERT_TRUE(module) << error;
    auto answer = module->Function<int (*)()>("TestModuleAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // puts is used by the module but must not be found through it.
    EXPECT_EQ(module->Symbol("puts"), nullptr) << "a dependency's export is not the module's";
    EXPECT_EQ(module->Symbol("NoSuchExport"), nullptr);
    EXPECT_EQ(CDynamicLibrary::PathOfAddress(reinterpret_cast<void*>(answer)), BASE_TEST_MODULE);
}

TEST(DynamicLibrary, MissingModuleReportsAnError)
{
    std::string error;
    EXPECT_EQ(CDynamicLibrary::Open("/nonexistent/module.so", error), nullptr);
    EXPECT_FALSE(error.empty());
}
