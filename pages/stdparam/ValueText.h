#pragma once
// The texts the standard page makes of description texts and values: the
// label of a row, the bound texts of value rules, values through a
// description's display format.
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/Variant.h"

#include <string>
#include <string_view>

// A description text in the page language, as a row shows it: "&&" becomes
// "&" and a single "&" before another character goes ("&File" "File",
// "A&&B" "A&B"); the last character is never looked at, so "AB&" stays.
std::u16string DisplayLabel(std::u16string_view text);

// Whether the display format of the variable's type asks for hexadecimal
// (it holds an "x" or "X").
bool IsHexDisplayFormat(ICDDVariable& variable);

// A bound of a value rule: the invariant decimal text with a blank before
// a number that is not negative and a 0 before a lone point (0.5 " 0.5",
// -0.5 "-0.5", 12 " 12").
std::u16string RuleNumberText(double number);

// The value through a printf format ("%" put in front when it has none);
// a single, double or currency value shows the locale's decimal separator
// for each ".". A format the core's formatter refuses (a conversion it does
// not know, an empty result) shows the value's plain text in the locale's
// form instead, so that no description's format keeps a row from filling.
std::u16string modStdResources_PrintF(std::u16string_view format, const VARIANT& value);
