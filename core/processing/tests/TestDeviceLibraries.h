#pragma once
// The test device libraries (TestDeviceLibrary.cpp) and the folder they are
// built into, which the tests make the only device-library folder.
#include "core/processing/DeviceLibraryFolders.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <string>

inline constexpr const char* kTestDeviceFolder = TEST_DEVICE_FOLDER;
inline constexpr const char* kGoodLibrary = "test_device_good";
inline constexpr const char* kNoCategoryLibrary = "test_device_no_category";
inline constexpr const char* kNoInformationLibrary = "test_device_no_information";
inline constexpr const char* kNullInformationLibrary = "test_device_null_information";

inline std::string TestLibraryPath(const std::string& name)
{
    return std::string(kTestDeviceFolder) + "/" + name + ".so";
}

// Whether the process has that module loaded now.
bool IsLoaded(const std::string& path);

// Makes the test device folder the device-library folder for its lifetime.
class CScopedDeviceFolder : public CScopedEnvironmentVariable {
public:
    explicit CScopedDeviceFolder(const char* folder = kTestDeviceFolder)
        : CScopedEnvironmentVariable(kDeviceLibraryPathVariable, folder)
    {
    }
};
