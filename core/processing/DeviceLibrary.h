#pragma once
// The entry points of a device library: the loadable module that carries one
// device type's description and compiled methods. The core finds them by
// name (CDeviceLibraryLoader), so a device library exports exactly these
// with C linkage and keeps everything else hidden:
//
//   DTM_DEVICE_LIBRARY_EXPORT IDeviceInformation* GetInformation() { ... }
//
// GetInformation and GetAttributeCalculation are required; their objects
// belong to the caller, who deletes them before the library is released.
// GetAttributeCalcDataCategory is optional: it hands out the library's own
// array of data-category masks (16-bit, indexed by definition ID), which
// stays the library's and valid while the library is loaded; the count it
// fills is not used. Without it the core builds the categories itself.
#include <cstdint>

class IDeviceInformation;
class IKVXAttributeCalculation;

#define DTM_DEVICE_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))

using GetInformationFunction = IDeviceInformation* (*)();
using GetAttributeCalculationFunction = IKVXAttributeCalculation* (*)();
using GetAttributeCalcDataCategoryFunction = void (*)(std::int16_t** categories, std::int32_t* count);

inline constexpr const char* kGetInformationName = "GetInformation";
inline constexpr const char* kGetAttributeCalculationName = "GetAttributeCalculation";
inline constexpr const char* kGetAttributeCalcDataCategoryName = "GetAttributeCalcDataCategory";
