/*
 * Fills a registry store with what the frame's build needs. Provision first runs each server
 * module's own registration with the process registry pointed at the store. It then writes the
 * sample device's sub-key and the device library folder value. Any failed registration or value
 * write throws std::runtime_error, which stops Provision at that step.
 */
#include "frame/FrameRegistry.h"

#include "core/processing/CoreEnumerations.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "platform/base/CodePage.h"
#include "platform/com/ServerRegistration.h"
#include "platform/registry/Registry.h"

#include <stdexcept>

namespace {

// Every value write goes through here. A result other than Ok throws with the value's name and key
// in UTF-8, so the caller never reaches SaveFile with a partly written store.
void Put(plat::CRegistryStore& store, const std::u16string& key, std::u16string_view name,
         const plat::CRegistryValue& value)
{
    if (store.SetValue(key, name, value) != plat::ERegistryResult::Ok)
        throw std::runtime_error("cannot write the registry value \"" + plat::Utf16ToUtf8(name) + "\" of " +
                                 plat::Utf16ToUtf8(key));
}

} // namespace

std::u16string CFrameRegistry::SampleDeviceKey()
{
    // The device type becomes the sub-key directly under the DTM key, separated by one backslash.
    return std::u16string(kDtmKey) + u"\\" + kSampleDeviceType;
}

void CFrameRegistry::Provision(plat::CRegistryStore& store, const std::vector<std::string>& serverModules,
                               const std::string& deviceLibraryFolder)
{
    RegisterServers(store, serverModules);
    PutSampleDevice(store);
    // CreateKey's result is not checked; only the Put that follows can throw.
    store.CreateKey(kDeviceLibraryPathKey);
    Put(store, kDeviceLibraryPathKey, kDeviceLibraryPathValue,
        plat::CRegistryValue::FromString(plat::Utf8ToUtf16(deviceLibraryFolder)));
}

void CFrameRegistry::RegisterServers(plat::CRegistryStore& store, const std::vector<std::string>& serverModules)
{
    // A module registers itself into the process's registry.
    const plat::CScopedRegistry scope(store);
    // Registration stops at the first failing module. Modules before it stay registered in the
    // store, and the module's error text is appended only when it is not empty.
    for (const std::string& module : serverModules) {
        std::string error;
        const HRESULT result = plat::RegisterServerModule(module, error);
        if (FAILED(result))
            throw std::runtime_error("cannot register the server module " + module +
                                     (error.empty() ? std::string() : ": " + error));
    }
}

void CFrameRegistry::PutSampleDevice(plat::CRegistryStore& store)
{
    const std::u16string key = SampleDeviceKey();
    store.CreateKey(key);
    Put(store, key, u"DLLPATH", plat::CRegistryValue::FromString(kSampleDeviceLibrary));
    Put(store, key, u"CommunicationMode", plat::CRegistryValue::FromDWord(i_kvxMCommunicate));
    Put(store, key, u"GetExportedVariables", plat::CRegistryValue::FromDWord(1));
}
