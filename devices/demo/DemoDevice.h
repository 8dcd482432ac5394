#pragma once
// Who the demo device is: its PROFIBUS identity and the names of the
// description objects that the device information points the host to. The
// description (DemoDescription.cpp) builds these objects under these names.
#include <cstdint>

namespace demo {

inline constexpr std::int32_t kManufacturerId = 0x00DE;
inline constexpr std::int32_t kIdentNumber = 0x0DE1;
inline constexpr std::int32_t kDeviceVersion = 1;
inline constexpr const char* kManufacturerName = "Demo Field Instruments";
inline constexpr const char* kDeviceName = "PA Pressure Demo";
inline constexpr const char* kDeviceTypeText = "PPD-10";
// The firmware the device reports, and the prefix of the revisions that the
// description refuses (its "__KVX__ValidateDevice" method): firmware before
// revision 1.
inline constexpr const char* kSoftwareRevisionText = "1.02";
inline constexpr const char* kRefusedSoftwarePrefix = "0.";
// The data folder beside the library (DataPath in the source tree).
inline constexpr const char* kDataFolderName = "DemoData";

// The reserved host variable of the core that carries the bus address, and
// the core's communication menu.
inline constexpr const char* kBusAddressName = "__KVX__BusAddress";
inline constexpr const char* kCommunicationMenuName = "__KVX__CommunicationMenu";

inline constexpr const char* kTagName = "TAG_DESC";
inline constexpr const char* kUploadMenuName = "UPLOAD_MENU";
inline constexpr const char* kDownloadMenuName = "DOWNLOAD_MENU";
inline constexpr const char* kDeviceMenuName = "DEVICE_MENU";
inline constexpr const char* kOfflineMenuName = "OFFLINE_MENU";
inline constexpr const char* kProcessValueMenuName = "PROCESS_VALUE_MENU";
inline constexpr const char* kDiagnosisMenuName = "DIAGNOSIS_MENU";
// The logbook variant's page, and its standard-menu entry of the audit
// trail (11), which names the page's control in brackets.
inline constexpr const char* kLogbookPageName = "Page_logbook";
inline constexpr const char* kLogbookMenuEntry = "Page_logbook [Journalpanel.ctrlLogbook]";
// The menu whose variables the host exports in its parameter document.
inline constexpr const char* kExportedVariablesMenuName = "__KVX__ExportedVariables";

} // namespace demo
