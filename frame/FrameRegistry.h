#pragma once
// CFrameRegistry: the registry of an installed DTM, as the frame's build
// writes it beside dtm_frame ("dtm_frame.reg", which DTM_REGISTRY names):
//   - every server module's own registration, its DllRegisterServer run as
//     an installation runs it (class ids, ProgIDs, the module's path);
//   - the sample device under SOFTWARE\Kavex\PB\DTMs\X27, its sub-key named
//     by its device type: "DLLPATH" "demo" (its device library),
//     "CommunicationMode" 3 (communicate through the frame's channel) and
//     "GetExportedVariables" 1 (the DTM's documents carry the variables the
//     device exports);
//   - the folder of the device libraries, "DeviceLibraryPath" of
//     SOFTWARE\Kavex\EDD.
#include "platform/registry/RegistryStore.h"

#include <cstdint>
#include <string>
#include <vector>

class CFrameRegistry {
public:
    static constexpr char16_t kDtmKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
    // The sample device's device type: the device name its library reports.
    static constexpr char16_t kSampleDeviceType[] = u"PA Pressure Demo";
    static constexpr char16_t kSampleDeviceLibrary[] = u"demo";

    static std::u16string SampleDeviceKey();

    // Writes it all into `store`; throws std::runtime_error naming the
    // module that cannot be registered.
    static void Provision(plat::CRegistryStore& store, const std::vector<std::string>& serverModules,
                          const std::string& deviceLibraryFolder);

private:
    static void RegisterServers(plat::CRegistryStore& store, const std::vector<std::string>& serverModules);
    static void PutSampleDevice(plat::CRegistryStore& store);
};
