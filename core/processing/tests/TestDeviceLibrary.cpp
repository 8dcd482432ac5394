// A device library for the tests, built in several forms:
//   WITHOUT_INFORMATION    no GetInformation export;
//   NULL_INFORMATION       GetInformation answers null;
//   WITHOUT_DATA_CATEGORY  no GetAttributeCalcDataCategory export.
// GetAttributeCalculation answers null: the loader tests only resolve it.
#include "core/processing/DeviceInformation.h"
#include "core/processing/DeviceLibrary.h"
#include "core/processing/tests/TestLibraryProbe.h"

#include <iterator>
#include <type_traits>

namespace {

// Each instance bumps DestroyedInformationCount when it is destroyed, so deleting the object
// handed out by GetInformation can be counted.
class CTestInformation final : public IDeviceInformation {
public:
    ~CTestInformation() override { ++DestroyedInformationCount(); }

    i_enumBusType EDDType() override { return i_kvxbTPB; }
    std::int32_t ManufacturerID() override { return 42; }
    std::int32_t ManufacturerIconID() override { return 0; }
    std::int32_t ManufacturerLogoID() override { return 0; }
    void ManufacturerName(CStrPP& text) override { text = "Test Maker"; }
    std::int32_t DeviceID() override { return 0x0815; }
    std::int32_t DeviceIconID() override { return 0; }
    std::int32_t DeviceIconImage() override { return 0; }
    void DeviceName(CStrPP& text) override { text = "Test Device"; }
    void DeviceDescription(CStrPP& text) override { text = ""; }
    std::int32_t DeviceVersion() override { return 1; }
    void ExternalHelpFile(CStrPP& text) override { text = ""; }
    void StandardMenuEntry(i_enumStandardMenu, CStrPP& text) override { text = ""; }
    void AdditionalMenuEntryList(CStrPP& text) override { text = ""; }
    void AdditionalMenuEntry(const CStrPP&, CStrPP& text) override { text = ""; }
    void StandardAttributeName(i_enumStandardAttributeName attribute, CStrPP& text) override
    {
        // Only the tag attribute has a name; every other attribute gets an empty text.
        text = attribute == i_kvxsaNTag ? "TAG" : "";
    }
    void DataPath(CStrPP& text) override { text = ""; }
    void ServerName(CStrPP& text) override { text = ""; }
    void CompilerVersion(CStrPP& text) override { text = ""; }
    void ProductVersion(CStrPP& text) override { text = ""; }
    void DDLVersion(CStrPP& text) override { text = ""; }
    void TechnicalDescription(CStrPP& text) override { text = ""; }
    void CompilationTime(CStrPP& text) override { text = ""; }
};

} // namespace

#ifndef WITHOUT_INFORMATION
DTM_DEVICE_LIBRARY_EXPORT IDeviceInformation* GetInformation()
{
#ifdef NULL_INFORMATION
    // Built with NULL_INFORMATION, the export exists but answers null.
    return nullptr;
#else
    // A new instance on each call; it is counted when destroyed.
    return new CTestInformation;
#endif
}
// The build fails if this export's signature stops matching the loader's GetInformationFunction
// type.
static_assert(std::is_same_v<decltype(&GetInformation), GetInformationFunction>);
#endif

DTM_DEVICE_LIBRARY_EXPORT IKVXAttributeCalculation* GetAttributeCalculation()
{
    return nullptr;
}
static_assert(std::is_same_v<decltype(&GetAttributeCalculation), GetAttributeCalculationFunction>);

#ifndef WITHOUT_DATA_CATEGORY
// Static storage keeps the array alive after GetAttributeCalcDataCategory returns, so the pointer
// it hands out stays valid.
static std::int16_t g_categories[] = {0, 1, 2, 4};

// Hands out the library's own array rather than a copy, with the count taken from std::size, which
// gives 4.
DTM_DEVICE_LIBRARY_EXPORT void GetAttributeCalcDataCategory(std::int16_t** categories, std::int32_t* count)
{
    *categories = g_categories;
    *count = static_cast<std::int32_t>(std::size(g_categories));
}
static_assert(std::is_same_v<decltype(&GetAttributeCalcDataCategory), GetAttributeCalcDataCategoryFunction>);
#endif
