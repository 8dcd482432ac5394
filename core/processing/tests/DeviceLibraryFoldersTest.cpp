/*
 * Checks DeviceLibraryFolders. When the environment variable is set and not empty, the folder list
 * comes from it. Otherwise it comes from a registry string value, split at colons and returned as
 * UTF-8 strings. A registry value that is not text gives no folders.
 */
#include "core/processing/DeviceLibraryFolders.h"

#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A registry of the test's own and no DTM_DEVICE_PATH, both put back after.
class DeviceLibraryFoldersTest : public ::testing::Test {
protected:
    // Creates the key before setting the value, and asserts that the write succeeded so a later
    // check never runs on a stale value.
    void SetRegistryPath(const plat::CRegistryValue& value)
    {
        m_store.CreateKey(kDeviceLibraryPathKey);
        ASSERT_EQ(m_store.SetValue(kDeviceLibraryPathKey, kDeviceLibraryPathValue, value),
                  plat::ERegistryResult::Ok);
    }

    CTestRegistry m_store;
    // Clears the environment variable for the test and puts its earlier state back afterwards.
    CScopedEnvironmentVariable m_noFolders {kDeviceLibraryPathVariable};
};

} // namespace

TEST_F(DeviceLibraryFoldersTest, ReadsTheRegistryValue)
{
    EXPECT_TRUE(DeviceLibraryFolders().empty());
    SetRegistryPath(plat::CRegistryValue::FromString(u"/opt/devices:/srv/d\u00e9vices"));
    EXPECT_EQ(DeviceLibraryFolders(), (std::vector<std::string>{"/opt/devices", "/srv/d\xc3\xa9vices"}));
    // Overwriting the same value with a number must give an empty list, not the folders read
    // before.
    SetRegistryPath(plat::CRegistryValue::FromDWord(1));
    EXPECT_TRUE(DeviceLibraryFolders().empty()) << "a value that is no text names no folder";
}

TEST_F(DeviceLibraryFoldersTest, TheEnvironmentVariableTakesPrecedence)
{
    SetRegistryPath(plat::CRegistryValue::FromString(u"/opt/devices"));
    ::setenv(kDeviceLibraryPathVariable, "/home/dev/libs", 1);
    EXPECT_EQ(DeviceLibraryFolders(), std::vector<std::string>{"/home/dev/libs"});
    ::setenv(kDeviceLibraryPathVariable, "", 1);
    EXPECT_EQ(DeviceLibraryFolders(), std::vector<std::string>{"/opt/devices"}) << "an empty variable counts as unset";
}
