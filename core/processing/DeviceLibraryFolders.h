#pragma once
// The folders that device libraries are loaded from (rules in
// LibraryLocator.h). The environment variable DTM_DEVICE_PATH, when set and
// not empty, gives them; otherwise the string value "DeviceLibraryPath" of
// the registry key SOFTWARE\Kavex\EDD does. Either holds folders separated
// by ":", like PATH; empty entries are skipped (they would stand for the
// current directory).
#include <string>
#include <vector>

inline constexpr const char* kDeviceLibraryPathVariable = "DTM_DEVICE_PATH";
inline constexpr const char16_t* kDeviceLibraryPathKey = u"SOFTWARE\\Kavex\\EDD";
inline constexpr const char16_t* kDeviceLibraryPathValue = u"DeviceLibraryPath";

std::vector<std::string> DeviceLibraryFolders();
