/*
 * Answers the core's questions about the generated device with fixed values: PROFIBUS as the bus
 * type, fixed IDs and names, and empty texts for help, additional menus, attribute names and the
 * data path. Most answers are written inline here; the description texts, the standard menu
 * entries and the server name are answered out of line.
 */
#pragma once
// CGeneratedInformation: what the generated device library tells about its
// device: a made-up PROFIBUS device with the upload menu of its generated
// description, no tag, no bus address and no communication menu.
#include "core/processing/DeviceInformation.h"

namespace generated {

class CGeneratedInformation final : public IDeviceInformation {
public:
    i_enumBusType EDDType() override { return i_kvxbTPB; }
    std::int32_t ManufacturerID() override { return 0x00DE; }
    std::int32_t ManufacturerIconID() override { return 0; }
    std::int32_t ManufacturerLogoID() override { return 0; }
    void ManufacturerName(CStrPP& text) override { text = "Benchmark"; }
    std::int32_t DeviceID() override { return 0x0B50; }
    std::int32_t DeviceIconID() override { return 0; }
    std::int32_t DeviceIconImage() override { return 0; }
    void DeviceName(CStrPP& text) override { text = "Generated device"; }
    void DeviceDescription(CStrPP& text) override;
    std::int32_t DeviceVersion() override { return 1; }
    void ExternalHelpFile(CStrPP& text) override { text = ""; }
    void StandardMenuEntry(i_enumStandardMenu menu, CStrPP& text) override;
    void AdditionalMenuEntryList(CStrPP& text) override { text = ""; }
    void AdditionalMenuEntry(const CStrPP&, CStrPP& text) override { text = ""; }
    void StandardAttributeName(i_enumStandardAttributeName, CStrPP& text) override { text = ""; }
    void DataPath(CStrPP& text) override { text = ""; }
    void ServerName(CStrPP& text) override;
    // Uses the compiler's predefined version string.
    void CompilerVersion(CStrPP& text) override { text = __VERSION__; }
    void ProductVersion(CStrPP& text) override { text = "1.0.0"; }
    void DDLVersion(CStrPP& text) override { text = "1.0"; }
    void TechnicalDescription(CStrPP& text) override;
    // Gives the date and time at which this translation unit was compiled.
    void CompilationTime(CStrPP& text) override { text = __DATE__ " " __TIME__; }
};

} // namespace generated
