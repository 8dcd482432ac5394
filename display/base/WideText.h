#pragma once
// Small routines on wide texts that the display items share: white space
// as the C library's isspace knows it, trimming, and reading a decimal
// integer the way sscanf's "%d" does, and the paragraphs of tip texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace display {

// Blank, tab, line feed, vertical tab, form feed, carriage return.
bool IsWhiteSpace(char16_t c);

std::u16string_view Trimmed(std::u16string_view text);
std::u16string_view TrimmedRight(std::u16string_view text);

// White space, an optional sign, then at least one digit; what follows the
// digits is not looked at. Nothing when there are no digits or the number
// does not fit in 32 bits.
std::optional<std::int32_t> ReadDecimalInteger(std::u16string_view text);

// Ends a text that has some with an empty line ("\r\n\r\n"), before a
// further paragraph of a tip.
void StartParagraph(std::u16string& text);

} // namespace display
