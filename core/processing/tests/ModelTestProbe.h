#pragma once
// Shared between the processing-model tests and their device library
// (ModelTestDeviceLibrary.cpp): what the library's exports hand out. The
// tests set them; the library only passes them on.
#include <cstdint>
#include <functional>
#include <vector>

class IKVXAttributeCalculation;

// Makes the object that the library's GetAttributeCalculation returns; an
// empty factory makes the library return null.
std::function<IKVXAttributeCalculation*()>& ModelTestCalculationFactory();
// The masks that the library's GetAttributeCalcDataCategory hands out.
std::vector<std::int16_t>& ModelTestCategories();
