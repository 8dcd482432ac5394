#pragma once
// Synthetic device descriptions, built through the object model's own
// accessors, for the tests that write and read whole descriptions, the fuzz
// seed corpus and the serialisation benchmark. Free of GoogleTest, so that
// programs other than the tests can use them.
#include "core/model/DDObjectSet.h"

#include <cstdint>

namespace synthetic {

// The variable of the whole description that carries the texts below.
inline constexpr std::int32_t kTemperatureId = 100;
// Windows-1252 texts of the descriptions: an accented letter, a sharp s, the
// euro sign, a degree sign, an en dash and a micro sign among them.
inline constexpr const char* kTemperatureLabel = "Temp\xE9rature";
inline constexpr const char* kTemperatureHelp = "Messwert in \xB0" "C \x96 gr\xF6\xDF" "ter Wert 120 \x80";
inline constexpr const char* kFlowUnit = "\xB5l/s";

// A whole description: at least one object of every top class, each with the
// sub-objects its class can nest (types with ranges, enumerators, bit
// enumerators with status classes, string options, dedicated values and an
// item array; commands with transactions, data items, reference paths and
// referenced objects; menus and edit displays holding objects; FF blocks with
// their lists; ...) and Windows-1252 texts. The objects are keyed by the IDs
// of their definitions, which are unique.
CDDObjectSet WholeDescription();

// The IDs of the scaled description's variables and commands start here,
// above every ID of the objects that they share with the whole description.
inline constexpr std::int32_t kFirstScaledVariableId = 1001;
inline constexpr std::int32_t kFirstScaledCommandId = 1000001;

// A description of `variables` variables (IDs from kFirstScaledVariableId
// on, fewer than 999,000 of them) whose types take turns among Int with
// ranges and dedicated values, Float with ranges, Enumerator with three
// enumerators and ASCII with string options; of one command for every ten of
// them (IDs from kFirstScaledCommandId on) whose transaction reads those
// variables; and of the connection and the response codes that the commands
// refer to.
CDDObjectSet VariablesAndCommands(std::int32_t variables);

} // namespace synthetic
