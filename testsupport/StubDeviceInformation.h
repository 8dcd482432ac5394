/*
 * Stands in for a device library's device information with fixed answers: every number is 0, every
 * text is empty, the bus type is fixed, and only the standard attribute names vary per test. A
 * test fills those names through putStandardAttributeName before handing the object out;
 * StandardAttributeName then looks them up.
 */
#pragma once
// CStubDeviceInformation: the device information of a device library, for
// tests that need one without loading a library. Numbers answer 0, texts
// are empty, except the names of the standard attributes a test puts.
#include "core/processing/DeviceInformation.h"

#include <map>

class CStubDeviceInformation final : public IDeviceInformation {
public:
    // Putting a name again for the same attribute replaces the earlier one; attributes never put
    // answer an empty text.
    void putStandardAttributeName(i_enumStandardAttributeName attribute, const CStrPP& name)
    {
        m_attributeNames[attribute] = name;
    }

    // The bus type is a fixed enum value rather than 0, unlike the other numeric answers.
    i_enumBusType EDDType() override { return i_kvxbTPB; }
    std::int32_t ManufacturerID() override { return 0; }
    std::int32_t ManufacturerIconID() override { return 0; }
    std::int32_t ManufacturerLogoID() override { return 0; }
    void ManufacturerName(CStrPP& text) override { text = ""; }
    std::int32_t DeviceID() override { return 0; }
    std::int32_t DeviceIconID() override { return 0; }
    std::int32_t DeviceIconImage() override { return 0; }
    void DeviceName(CStrPP& text) override { text = ""; }
    void DeviceDescription(CStrPP& text) override { text = ""; }
    std::int32_t DeviceVersion() override { return 0; }
    void ExternalHelpFile(CStrPP& text) override { text = ""; }
    void StandardMenuEntry(i_enumStandardMenu, CStrPP& text) override { text = ""; }
    void AdditionalMenuEntryList(CStrPP& text) override { text = ""; }
    void AdditionalMenuEntry(const CStrPP&, CStrPP& text) override { text = ""; }
    void StandardAttributeName(i_enumStandardAttributeName attribute, CStrPP& text) override;
    void DataPath(CStrPP& text) override { text = ""; }
    void ServerName(CStrPP& text) override { text = ""; }
    void CompilerVersion(CStrPP& text) override { text = ""; }
    void ProductVersion(CStrPP& text) override { text = ""; }
    void DDLVersion(CStrPP& text) override { text = ""; }
    void TechnicalDescription(CStrPP& text) override { text = ""; }
    void CompilationTime(CStrPP& text) override { text = ""; }

private:
    // Names keyed by attribute, filled only by putStandardAttributeName and read only by
    // StandardAttributeName.
    std::map<i_enumStandardAttributeName, CStrPP> m_attributeNames;
};
