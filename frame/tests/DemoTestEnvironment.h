#pragma once
// What the end-to-end tests of the demo frame share: an empty registry, the
// sample device's folder as the only device-library folder, and a folder of
// their own for data set files, removed with everything in it.
#include "platform/registry/DeviceLibraryFolders.h"
#include "platform/registry/Registry.h"
#include "testsupport/ScopedEnvironmentVariable.h"

#include <filesystem>
#include <string>

class CDemoTestEnvironment {
public:
    CDemoTestEnvironment();
    ~CDemoTestEnvironment();
    CDemoTestEnvironment(const CDemoTestEnvironment&) = delete;
    CDemoTestEnvironment& operator=(const CDemoTestEnvironment&) = delete;

    std::filesystem::path File(const std::string& name) const { return m_folder / name; }

private:
    plat::CRegistryStore m_registry;
    plat::CScopedRegistry m_scopedRegistry{m_registry};
    CScopedEnvironmentVariable m_deviceFolder{plat::kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    std::filesystem::path m_folder;
};
