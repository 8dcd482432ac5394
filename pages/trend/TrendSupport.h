#pragma once
// What the trend page and its scaling and curve assignment share about the
// variables they plot: the number a value plots as and the caption of a
// variable's Y scale.
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <optional>
#include <string>

namespace plotwidgets {

// Text `id` of the library's string table in the text language; "" for an id it lacks.
std::u16string TrendText(std::uint32_t id);

// The text with a to z made A to Z; every other character kept.
std::u16string AsciiUpper(std::u16string text);

// True for NaN and both infinities: values a curve cannot plot.
bool IsNaN(double value);

// The value `raw` (else the variable's own value as a double) times the
// scaling factor of the variable's type; a value that is not a number, or a
// type whose factor cannot be read, gives the raw value. A value that does
// not read as a double throws its error.
double ScaledValue(ICDDVariable& variable, std::optional<double> raw = std::nullopt);

// " [unit]" of the translated unit: the variable unit when it is not empty,
// else the constant unit; "" without a unit.
std::u16string UnitPart(ICDDVariable& variable);
// The translated label followed by the unit part.
std::u16string TrendCaption(ICDDVariable& variable);

// A copy of the variable (GetCopy), the form a curve slot keeps.
plat::CComPtr<ICDDVariable> VariableCopy(ICDDVariable& variable);
// Whether the two variables have equal definitions (CompareToCDDDefinition).
bool SameDefinition(ICDDVariable& variable, ICDDVariable& other);

} // namespace plotwidgets
