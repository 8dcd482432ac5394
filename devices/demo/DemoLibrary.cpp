// The entry points of the demo device library. The tests build these
// sources twice more: WITHOUT_DATA_CATEGORY leaves out the optional
// GetAttributeCalcDataCategory, WITHOUT_ATTRIBUTE_CALCULATION the required
// GetAttributeCalculation.
#include "core/processing/DeviceLibrary.h"
#include "devices/demo/DemoAttributeCalculation.h"
#include "devices/demo/DemoDescription.h"
#include "devices/demo/DemoInformation.h"

#include <type_traits>
#include <vector>

DTM_DEVICE_LIBRARY_EXPORT IDeviceInformation* GetInformation()
{
    return new demo::CDemoInformation;
}
static_assert(std::is_same_v<decltype(&GetInformation), GetInformationFunction>);

#ifndef WITHOUT_ATTRIBUTE_CALCULATION
DTM_DEVICE_LIBRARY_EXPORT IKVXAttributeCalculation* GetAttributeCalculation()
{
    return new demo::CDemoAttributeCalculation;
}
static_assert(std::is_same_v<decltype(&GetAttributeCalculation), GetAttributeCalculationFunction>);
#endif

#ifndef WITHOUT_DATA_CATEGORY
// Built on the first call and kept while the library is loaded, as the
// caller relies on.
DTM_DEVICE_LIBRARY_EXPORT void GetAttributeCalcDataCategory(std::int16_t** categories, std::int32_t* count)
{
    static std::vector<std::int16_t> table = demo::CDemoDescription::Shared().DataCategories();
    if (categories)
        *categories = table.data();
    if (count)
        *count = static_cast<std::int32_t>(table.size());
}
static_assert(std::is_same_v<decltype(&GetAttributeCalcDataCategory), GetAttributeCalcDataCategoryFunction>);
#endif
