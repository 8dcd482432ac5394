#pragma once
// Conversions that Visual Basic code performs and that several subsystems
// reproduce exactly: Val, Like, Str and CStr, a subset of Format, banker's
// rounding, the integer conversions that fail with overflow (error 6) and
// the inequality of two Variants.
#include "platform/com/Variant.h"

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// CInt / CLng of a double: rounded half to even; VbError(kVbOverflow) when
// the result does not fit.
HRESULT VbCInt(double value, SHORT& result);
HRESULT VbCLng(double value, LONG& result);

// Val: the number at the start of the text. Blanks, tabs and line feeds are
// skipped anywhere; an optional sign, digits, one period (never a comma),
// an exponent after E or D; &H and &O read hexadecimal and octal digits (up
// to four as a 16-bit value, up to eight as 32-bit). 0 when no digit leads.
double VbVal(std::u16string_view text);

// text Like pattern, case-sensitive: ? one character, * any run, # one
// digit, [list] / [!list] with ranges a-z. Null for a malformed pattern
// (an unclosed "[").
std::optional<bool> VbLike(std::u16string_view text, std::u16string_view pattern);

// Str: the invariant decimal text of a number with a leading blank for
// values that are not negative and no digit before the point below 1
// (" .5", "-.25", " 7", " 1E+20"). 15 significant digits for doubles, 7
// for singles.
std::u16string VbStr(double value);
std::u16string VbStrSingle(float value);
std::u16string VbStr(LONGLONG value);

// CStr: the locale's text of any value ("0.5", "True", dates); the
// failure code of the conversion for Null, errors and objects without a
// default value.
HRESULT VbCStr(const VARIANT& value, std::u16string& text);

// Format(value, format) for the named formats (General Number, Fixed, Standard, Percent, Scientific, Yes/No, True/False,
// On/Off, General Date, Long Date, Short Date, Long Time, Medium Time,
// Short Time) and custom formats: numeric (0 # . , % E+ E- with literal
// text before and after, "quoted" and \escaped characters, up to three
// ";" sections) and date (d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s
// ss AM/PM am/pm A/P, with / and : taking the locale's separators). Numbers
// round half away from zero, as Format does. An empty format gives CStr.
HRESULT VbFormat(const VARIANT& value, std::u16string_view format, std::u16string& text);

// left <> right on two Variants, as an If statement takes it: Null on
// either side is no difference; Empty stands for 0 beside a number and for
// "" beside a text (two Empty are equal); numbers of any kind (Boolean
// True as -1, Date and Currency included) compare by value; texts compare
// binary, case-sensitive; a number and a text always differ. Values by
// reference are compared as the values they point at. Errors, objects and
// arrays give VbError(kVbTypeMismatch).
HRESULT VbValuesDiffer(const VARIANT& left, const VARIANT& right, bool& differ);

} // namespace plat
