/*
 * Answers the host's questions about the demo device, mostly from the constants in DemoDevice.h.
 * The standard menus and attribute names map to the names of description objects, and any value
 * without an entry answers an empty text. The library's own file and its data folder are found
 * once, through function-local statics, and kept for every later call.
 */
#include "devices/demo/DemoInformation.h"

#include "devices/demo/DemoDevice.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/FilePath.h"

#include <filesystem>
#include <string>

namespace demo {
namespace {

// Any object of the library tells which file it was loaded from.
const char kModuleAnchor = 0;

// The file stays where it is while the library is loaded: its path and data
// folder are found once, not for every instance that asks.
const std::string& ModulePath()
{
    // The address of an object inside the library resolves to the library's file. The static is
    // initialised once, on the first call, and the language makes that step thread-safe.
    static const std::string path = plat::CDynamicLibrary::PathOfAddress(&kModuleAnchor);
    return path;
}

const std::string& DataFolder()
{
    // The parent directory of the library file joined with "DemoData", so a library in the folder
    // X gives X/DemoData.
    static const std::string folder =
        plat::JoinPath(std::filesystem::path(ModulePath()).parent_path().string(), kDataFolderName);
    return folder;
}

} // namespace

std::int32_t CDemoInformation::ManufacturerID()
{
    return kManufacturerId;
}

void CDemoInformation::ManufacturerName(CStrPP& text)
{
    text = kManufacturerName;
}

std::int32_t CDemoInformation::DeviceID()
{
    return kIdentNumber;
}

void CDemoInformation::DeviceName(CStrPP& text)
{
    text = kDeviceName;
}

void CDemoInformation::DeviceDescription(CStrPP& text)
{
    text = "PROFIBUS PA pressure transmitter with one analog input block";
}

std::int32_t CDemoInformation::DeviceVersion()
{
    return kDeviceVersion;
}

void CDemoInformation::StandardMenuEntry(i_enumStandardMenu menu, CStrPP& text)
{
    switch (menu) {
    case i_kvxsMUpload:
        text = kUploadMenuName;
        break;
    case i_kvxsMDownload:
        text = kDownloadMenuName;
        break;
    case i_kvxsMOnlineParameterize:
        text = kDeviceMenuName;
        break;
    case i_kvxsMOfflineParameterize:
        text = kOfflineMenuName;
        break;
    case i_kvxsMObserve:
        text = kProcessValueMenuName;
        break;
    case i_kvxsMDiagnosis:
        text = kDiagnosisMenuName;
        break;
    default:
        // Standard menus this device does not offer, such as the audit trail, answer an empty
        // text; the logbook variant answers that one itself before reaching this switch.
        text = "";
        break;
    }
}

void CDemoInformation::StandardAttributeName(i_enumStandardAttributeName attribute, CStrPP& text)
{
    switch (attribute) {
    case i_kvxsaNCommunicationMenu:
        text = kCommunicationMenuName;
        break;
    case i_kvxsaNBusAddress:
        text = kBusAddressName;
        break;
    case i_kvxsaNTag:
        text = kTagName;
        break;
    default:
        text = "";
        break;
    }
}

void CDemoInformation::DataPath(CStrPP& text)
{
    // The cached folder string lives while the library is loaded, so its c_str pointer stays valid
    // during the assignment.
    text = DataFolder().c_str();
}

void CDemoInformation::ServerName(CStrPP& text)
{
    text = ModulePath().c_str();
}

void CDemoInformation::CompilerVersion(CStrPP& text)
{
    // The compiler's own version string, fixed when this file is built.
    text = __VERSION__;
}

void CDemoInformation::ProductVersion(CStrPP& text)
{
    text = "1.0.0";
}

void CDemoInformation::DDLVersion(CStrPP& text)
{
    text = "1.0";
}

void CDemoInformation::TechnicalDescription(CStrPP& text)
{
    text = "V:000102;0001,01-00";
}

void CDemoInformation::CompilationTime(CStrPP& text)
{
    // The date and time this file was compiled, not when the library is loaded.
    text = __DATE__ " " __TIME__;
}

} // namespace demo
