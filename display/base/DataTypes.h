#pragma once
// The GUI model's data-type codes of a variable and the groups the display
// items treat alike. Date and time codes are those of CDateTimeValue.
#include "platform/com/WinTypes.h"

namespace display {

// Shown as one "*" per character.
constexpr LONG kHiddenTextType = 42;

// 1 float, 2 and 34 to 41 double.
constexpr bool IsFloatingType(LONG dataType)
{
    return dataType == 1 || dataType == 2 || (dataType >= 34 && dataType <= 41);
}

constexpr bool IsSignedType(LONG dataType)
{
    return dataType >= 3 && dataType <= 6;
}

constexpr bool IsUnsignedType(LONG dataType)
{
    return (dataType >= 7 && dataType <= 11) || dataType == 24;
}

constexpr bool IsIntegerType(LONG dataType)
{
    return IsSignedType(dataType) || IsUnsignedType(dataType);
}

constexpr bool IsEnumerationType(LONG dataType)
{
    return dataType >= 12 && dataType <= 15;
}

constexpr bool IsBitEnumerationType(LONG dataType)
{
    return dataType >= 16 && dataType <= 19;
}

} // namespace display
