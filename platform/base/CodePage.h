#pragma once
// Text conversions between the three encodings of the system: 8-bit strings
// hold Windows-1252 bytes, wide strings hold UTF-16, and UTF-8 appears only
// at the Linux edges (console, our own files, XML that declares it).
#include <string>
#include <string_view>

namespace plat {

// Every byte maps; the five bytes Windows-1252 leaves undefined map to the
// C1 control with the same number, as the Windows conversion does.
std::u16string Cp1252ToUtf16(std::string_view text);
// Characters without a Windows-1252 byte become `fallback`.
std::string Utf16ToCp1252(std::u16string_view text, char fallback = '?');

// Unpaired surrogates and malformed sequences become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text, char fallback = '?');

} // namespace plat
