#pragma once
// The hex-text parser of the widgets (module HexUtil), for the values of
// hexadecimal rows.
#include <cstdint>
#include <string_view>

// The value of a text of the digits 0-9 and A-F (upper case only), the
// first digit the most significant; 0 for an empty text and -1 for a text
// with any other character (a lower-case letter, a blank, a sign). The
// digits are read from the first: a value above 0x7FFFFFFF reached before
// another character is seen fails with the overflow error (6), from the
// library.
std::int32_t HexUtil_ParseHex(std::u16string_view text);
