#pragma once
// What the end-to-end tests of the demo frame share: the registry the build
// wrote beside dtm_frame, installed as the process's registry and named in
// DTM_REGISTRY for the programs a test starts; the sample device's folder
// as the only device-library folder; and a folder of their own for project
// files, removed with everything in it.
#include "core/processing/DeviceLibraryFolders.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class CDemoTestEnvironment {
public:
    CDemoTestEnvironment()
    {
        std::vector<plat::SRegistryLoadError> lineErrors;
        std::string error;
        EXPECT_TRUE(m_registry.LoadFile(FRAME_REGISTRY_FILE, lineErrors, error) && lineErrors.empty())
            << FRAME_REGISTRY_FILE << ": " << error;
    }

    std::filesystem::path File(const std::string& name) const { return m_folder.File(name); }

private:
    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_registryFile{plat::CRegistry::kEnvironmentVariable, FRAME_REGISTRY_FILE};
    CScopedEnvironmentVariable m_deviceFolder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CTempFolder m_folder{"dtm_frame_test"};
};
