// The entry points of a generated device library: a description of
// GENERATED_VARIABLES variables. Without the optional data-category export
// the core builds the categories itself.
#include "bench/GeneratedAttributeCalculation.h"
#include "bench/GeneratedInformation.h"
#include "core/processing/DeviceLibrary.h"

#include <type_traits>

DTM_DEVICE_LIBRARY_EXPORT IDeviceInformation* GetInformation()
{
    return new generated::CGeneratedInformation;
}
static_assert(std::is_same_v<decltype(&GetInformation), GetInformationFunction>);

DTM_DEVICE_LIBRARY_EXPORT IKVXAttributeCalculation* GetAttributeCalculation()
{
    return new generated::CGeneratedAttributeCalculation(GENERATED_VARIABLES);
}
static_assert(std::is_same_v<decltype(&GetAttributeCalculation), GetAttributeCalculationFunction>);
