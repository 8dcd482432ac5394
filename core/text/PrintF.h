#pragma once
// PrintF: one automation value formatted with one printf format whose last
// character names the conversion, for clients that hold VARIANTs and BSTRs.
// The value is first converted to what that character asks for:
//   c C d i   signed 32-bit integer
//   o u x X   unsigned 32-bit integer (a Float or Double that does not fit
//             gives the low 32 bits of its integer part)
//   e E f g G double
//   s S       text
// A value that does not convert counts as 0 or the empty text. The format is
// used only when its one conversion fits that kind (CPrintfFormat); any
// other format shows the converted value in its own text form.
#include "platform/com/Variant.h"

#include <cstddef>

// The longest text PrintF gives; longer results are cut.
inline constexpr std::size_t kMaxPrintFLength = 99;

// S_OK with a new BSTR for the caller in *result (what *result held is not
// read); E_POINTER for a null result; E_FAIL, leaving *result alone, for an
// empty format, any other last character, or an empty result.
HRESULT PrintF(BSTR format, const VARIANT& value, BSTR* result);
