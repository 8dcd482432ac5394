#pragma once
// Numbers as the user types and reads them: texts in the locale's format
// (its decimal and thousands characters) turned into texts the C library
// reads, their syntax checked, and floating-point values formatted with an
// item's format text. Every routine answers by its result; none throws.
#include "display/base/LocaleSettings.h"
#include "platform/com/Variant.h"

#include <string>
#include <string_view>

namespace display {

// Trims the text and removes thousands characters at their grouping
// positions (4, 8, 12 … characters from the end) of the integer part;
// the part before an exponent or decimal character is normalised first.
void NormalizeNumberText(std::u16string& text, const CLocaleSettings& settings = ModuleLocaleSettings());

// True when the normalised text is a number in the user's format: an
// optional sign, digits with at most one decimal character, an optional
// exponent letter with its optional sign and digits. The empty text is valid.
bool IsValidNumberText(std::u16string_view text, const CLocaleSettings& settings = ModuleLocaleSettings());

// Normalises a non-empty text and puts the C library's decimal point in
// place of its first decimal character.
void ToRuntimeDecimalPoint(std::u16string& text, const CLocaleSettings& settings = ModuleLocaleSettings());

// False for an empty text (`value` untouched); otherwise the longest number
// at the start of the text (white space, sign, digits, decimal point,
// exponent), 0 when nothing there reads as one.
bool ParseDoubleText(std::u16string_view text, double& value, const CLocaleSettings& settings = ModuleLocaleSettings());

// The value checks of the range checking. Blanks and tabs may stand
// before and after the number, nothing else.
// A decimal number in the C library's form (its decimal point); a zero
// counts only where the text begins with "0" (after its sign, if any), so
// that a text that merely reads as nothing is not taken for 0.
bool ParseRangeDouble(std::u16string_view text, double& value);
// An integer in base 10 or, where that fails or reads a zero the text does
// not begin with, in base 16 ("0x" allowed; "FF" is 255). False for a
// number outside 32 bits (signed, or unsigned without a minus sign):
// such a number is never a valid value.
bool ParseSignedText(std::u16string_view text, LONG& value);
bool ParseUnsignedText(std::u16string_view text, ULONG& value);

// Formats a floating-point value with an item's format text (printf style,
// its leading "%" optional), format flag, significant digits and smallest
// exponent. A format that is empty, "g", or not safe for one real value
// (one conversion, no "%n" or "*") gives the default form: fixed-point with
// `digits` significant digits while the value's decimal exponent lies
// between -smallestExponent and digits, else "%.6E" with the exponent's
// leading zero cut to two digits (E+07). With flag 0 a "f" result longer
// than 16 characters switches to "%E" with three exponent digits. The
// decimal point shown is the user's. A value that is no number leaves the
// text as it was (only its decimal points change).
void FormatFloat(const VARIANT& value, std::u16string_view format, LONG formatFlag, LONG digits,
                 LONG smallestExponent, std::u16string& text, const CLocaleSettings& settings = ModuleLocaleSettings());

} // namespace display
