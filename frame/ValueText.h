#pragma once
// The console texts of values: a variable's value in its display format, an
// array element in its element type's, the unit that goes with them, and a
// record's bytes in hex.
#include "devices/simulator/DeviceImage.h"

#include <cstdint>
#include <string>

class CDDArray;
class CDDObjectVariable;
class CDDVariable;
struct ICDDVariable;

// A value that cannot be shown gives the reason in angle brackets.
std::string VariableText(const CDDVariable& variable);
std::string ElementText(const CDDArray& array, std::int32_t index);
// The unit text from the unit variable, else the constant unit.
std::string UnitText(const CDDObjectVariable& object);
// The value and its unit of a variable the processing model's automation
// face gave.
std::string VariableTextWithUnit(ICDDVariable* variable);
// "3F 00 00 00"; "(none)" for a record that is not there.
std::string RecordText(const CDeviceImage::CBytes* bytes);
