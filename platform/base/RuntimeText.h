#pragma once
// The run-time library's text and number functions with the results the
// Windows run time gives, independent of the process locale.
#include <cstdint>
#include <string>

namespace plat {

// _ltoa / _ultoa with radix 10.
std::string LongToText(std::int32_t value);
std::string ULongToText(std::uint32_t value);
// The same digits as a wide text, for any integer: "-" and the digits,
// no blanks, no separators.
std::u16string DecimalText(std::intmax_t value);

// _stricmp: compares after folding ASCII letters to lower case; other bytes
// compare as unsigned values.
int StrICmp(const char* left, const char* right);

// atoi / atol: leading white space, an optional sign, then digits up to the
// first other character; values beyond 32 bits saturate as the Windows run
// time does. Non-numbers give 0. A null pointer gives 0.
std::int32_t AtoI(const char* text);

// atof in the "C" locale: the longest prefix that reads as a number, else 0.
double AtoF(const char* text);

} // namespace plat
