// The entry points of the demo device library. The tests build these
// sources four times more: WITHOUT_DATA_CATEGORY leaves out the optional
// GetAttributeCalcDataCategory, WITHOUT_ATTRIBUTE_CALCULATION the required
// GetAttributeCalculation, and HOST_FILES_VARIANT serves the host's file
// rules: the data folder and the device name come from the environment
// (DEMO_DATA_PATH, DEMO_DEVICE_NAME) and the description configures GSD
// module slots (CDemoDescription::EModuleSlots::ChannelReferenceTest);
// BUS_MASTER_EXAMPLE_VARIANT has the slave parameters of the bus-master
// tests (CDemoDescription::EModuleSlots::BusMasterExample); LOGBOOK_VARIANT
// has the device logbook and names the logbook page for the audit trail
// (standard menu 11), and with LOGBOOK_WITHOUT_ENTRY_VALUE its description
// lacks the entries' message number, with LOGBOOK_WITHOUT_ENTRY_METHOD the
// method that reads the next entry.
#include "core/processing/DeviceLibrary.h"
#include "devices/demo/DemoAttributeCalculation.h"
#include "devices/demo/DemoDescription.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoInformation.h"

#include <cstdlib>
#include <type_traits>
#include <vector>

namespace {

#ifdef HOST_FILES_VARIANT
// The demo with the data folder of DEMO_DATA_PATH (none when it is not set)
// and, when DEMO_DEVICE_NAME is set, that device name.
class CEnvironmentInformation final : public demo::CDemoInformation {
public:
    void DataPath(CStrPP& text) override
    {
        const char* folder = std::getenv("DEMO_DATA_PATH");
        text = folder ? folder : "";
    }
    void DeviceName(CStrPP& text) override
    {
        if (const char* name = std::getenv("DEMO_DEVICE_NAME"))
            text = name;
        else
            CDemoInformation::DeviceName(text);
    }
};

using CModuleInformation = CEnvironmentInformation;

const demo::CDemoDescription& ModuleDescription()
{
    static const demo::CDemoDescription description(demo::CDemoDescription::EModuleSlots::ChannelReferenceTest);
    return description;
}
#elif defined(BUS_MASTER_EXAMPLE_VARIANT)
using CModuleInformation = demo::CDemoInformation;

const demo::CDemoDescription& ModuleDescription()
{
    static const demo::CDemoDescription description(demo::CDemoDescription::EModuleSlots::BusMasterExample);
    return description;
}
#elif defined(LOGBOOK_VARIANT)
class CLogbookInformation final : public demo::CDemoInformation {
public:
    void StandardMenuEntry(i_enumStandardMenu menu, CStrPP& text) override
    {
        if (menu == i_kvxsMAuditTrail)
            text = demo::kLogbookMenuEntry;
        else
            CDemoInformation::StandardMenuEntry(menu, text);
    }
};

using CModuleInformation = CLogbookInformation;

const demo::CDemoDescription& ModuleDescription()
{
#if defined(LOGBOOK_WITHOUT_ENTRY_VALUE)
    constexpr auto kLogbook = demo::CDemoDescription::ELogbook::WithoutEntryValue;
#elif defined(LOGBOOK_WITHOUT_ENTRY_METHOD)
    constexpr auto kLogbook = demo::CDemoDescription::ELogbook::WithoutEntryMethod;
#else
    constexpr auto kLogbook = demo::CDemoDescription::ELogbook::Complete;
#endif
    static const demo::CDemoDescription description(demo::CDemoDescription::EModuleSlots::None, kLogbook);
    return description;
}
#else
using CModuleInformation = demo::CDemoInformation;

const demo::CDemoDescription& ModuleDescription()
{
    return demo::CDemoDescription::Shared();
}
#endif

} // namespace

DTM_DEVICE_LIBRARY_EXPORT IDeviceInformation* GetInformation()
{
    return new CModuleInformation;
}
static_assert(std::is_same_v<decltype(&GetInformation), GetInformationFunction>);

#ifndef WITHOUT_ATTRIBUTE_CALCULATION
DTM_DEVICE_LIBRARY_EXPORT IKVXAttributeCalculation* GetAttributeCalculation()
{
    return new demo::CDemoAttributeCalculation(ModuleDescription());
}
static_assert(std::is_same_v<decltype(&GetAttributeCalculation), GetAttributeCalculationFunction>);
#endif

#ifndef WITHOUT_DATA_CATEGORY
// Built on the first call and kept while the library is loaded, as the
// caller relies on.
DTM_DEVICE_LIBRARY_EXPORT void GetAttributeCalcDataCategory(std::int16_t** categories, std::int32_t* count)
{
    static std::vector<std::int16_t> table = ModuleDescription().DataCategories();
    if (categories)
        *categories = table.data();
    if (count)
        *count = static_cast<std::int32_t>(table.size());
}
static_assert(std::is_same_v<decltype(&GetAttributeCalcDataCategory), GetAttributeCalcDataCategoryFunction>);
#endif
