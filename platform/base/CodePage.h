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
// The same into `out`, which keeps its memory: for a caller that converts
// text after text.
void Cp1252ToUtf16(std::string_view text, std::u16string& out);
// Characters without a Windows-1252 byte become `fallback`.
std::string Utf16ToCp1252(std::u16string_view text, char fallback = '?');

// Windows-1251 (Cyrillic), which some device texts are written in: every
// byte maps; 0x98, which the code page leaves undefined, maps to U+0098.
char16_t Cp1251ToUtf16(char byte);
std::u16string Cp1251ToUtf16(std::string_view text);

// Unpaired surrogates and malformed sequences become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text, char fallback = '?');

} // namespace plat
