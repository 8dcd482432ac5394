// The device library of the processing-model tests, built in two forms:
// with the optional GetAttributeCalcDataCategory export and, with
// WITHOUT_DATA_CATEGORY, without it. Its exports hand out what the tests put
// into the probe (ModelTestProbe.h).
#include "core/processing/DeviceLibrary.h"
#include "core/processing/tests/ModelTestProbe.h"

#include <type_traits>

DTM_DEVICE_LIBRARY_EXPORT IKVXAttributeCalculation* GetAttributeCalculation()
{
    const auto& factory = ModelTestCalculationFactory();
    return factory ? factory() : nullptr;
}
static_assert(std::is_same_v<decltype(&GetAttributeCalculation), GetAttributeCalculationFunction>);

#ifndef WITHOUT_DATA_CATEGORY
DTM_DEVICE_LIBRARY_EXPORT void GetAttributeCalcDataCategory(std::int16_t** categories, std::int32_t* count)
{
    std::vector<std::int16_t>& masks = ModelTestCategories();
    *categories = masks.data();
    *count = static_cast<std::int32_t>(masks.size());
}
static_assert(std::is_same_v<decltype(&GetAttributeCalcDataCategory), GetAttributeCalcDataCategoryFunction>);
#endif
