#pragma once
// What the end-to-end tests of the demo frame share: an empty registry, the
// sample device's folder as the only device-library folder, and a folder of
// their own for data set files, removed with everything in it.
#include "core/processing/DeviceLibraryFolders.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestRegistry.h"

#include <filesystem>
#include <string>

class CDemoTestEnvironment {
public:
    std::filesystem::path File(const std::string& name) const { return m_folder.File(name); }

private:
    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_deviceFolder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CTempFolder m_folder{"dtm_frame_test"};
};
