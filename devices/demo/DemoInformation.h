#pragma once
// CDemoInformation: what the demo device library tells about its device
// (DemoDevice.h): a PROFIBUS PA pressure transmitter, the menus of the
// standard functions, and the objects behind the tag, the bus address and
// the communication menu.
#include "core/processing/DeviceInformation.h"

namespace demo {

class CDemoInformation : public IDeviceInformation {
public:
    i_enumBusType EDDType() override { return i_kvxbTPB; }
    std::int32_t ManufacturerID() override;
    std::int32_t ManufacturerIconID() override { return 0; }
    std::int32_t ManufacturerLogoID() override { return 0; }
    void ManufacturerName(CStrPP& text) override;
    std::int32_t DeviceID() override;
    std::int32_t DeviceIconID() override { return 0; }
    std::int32_t DeviceIconImage() override { return 0; }
    void DeviceName(CStrPP& text) override;
    void DeviceDescription(CStrPP& text) override;
    std::int32_t DeviceVersion() override;
    // The demo brings no help file and no additional menu entries: these
    // answer empty texts.
    void ExternalHelpFile(CStrPP& text) override { text = ""; }
    void StandardMenuEntry(i_enumStandardMenu menu, CStrPP& text) override;
    void AdditionalMenuEntryList(CStrPP& text) override { text = ""; }
    void AdditionalMenuEntry(const CStrPP&, CStrPP& text) override { text = ""; }
    void StandardAttributeName(i_enumStandardAttributeName attribute, CStrPP& text) override;
    // The folder "DemoData" beside the library, with its identification
    // file, its GSD file and its languages.
    void DataPath(CStrPP& text) override;
    // The file of the device library itself.
    void ServerName(CStrPP& text) override;
    void CompilerVersion(CStrPP& text) override;
    void ProductVersion(CStrPP& text) override;
    void DDLVersion(CStrPP& text) override;
    // The description's version as the about page reads it: "V:" then the
    // description number, its revision and the patch parts.
    void TechnicalDescription(CStrPP& text) override;
    void CompilationTime(CStrPP& text) override;
};

} // namespace demo
