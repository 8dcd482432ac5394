#pragma once
// One row of a parameter table: a heading (a menu, record or collection)
// or a value, with the object it shows (an array element names its index).
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <string>

struct SParameterRow {
    std::int32_t depth = 0;
    std::string label;
    std::string value;
    std::string unit;
    std::string status;
    // The description object's automation face; null for a heading.
    plat::CComPtr<ICDDDefinition> definition;
    // The element of an array; -1 for a variable.
    std::int32_t element = -1;
    // The read's error (i_enumDDBuiltinResponses); 0 when it went through.
    std::int32_t errorCode = 0;

    bool IsHeading() const { return !definition; }
};
