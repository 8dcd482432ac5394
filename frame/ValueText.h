#pragma once
// The console texts of values as the core's automation faces give them: a
// variable's value as its display text, an array element as its element
// type's, the unit that goes with them, and a record's bytes in hex.
#include "core/automation/WrapperInterfaces.h"
#include "devices/simulator/DeviceImage.h"

#include <cstdint>
#include <string>

// A value that the core cannot show gives "<no value>"; a password shows as
// one "*" for each of its characters.
std::string VariableText(ICDDVariable& variable);
std::string ElementText(ICDDArray& array, std::int32_t index);
// The unit text from the unit variable, else the constant unit.
std::string UnitText(ICDDVariable& variable);
std::string UnitText(ICDDArray& array);
// The value and its unit; "<no value>" for no variable.
std::string VariableTextWithUnit(ICDDVariable* variable);
// "3F 00 00 00"; "(none)" for a record that is not there.
std::string RecordText(const CDeviceImage::CBytes* bytes);
