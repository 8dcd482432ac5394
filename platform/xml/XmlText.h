#pragma once
// Text rules of the XML layer shared by its classes.
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

std::u16string FromXerces(const XMLCh* text);

// Space, tab, CR and LF only (an empty text counts too).
bool IsXmlWhiteSpace(std::u16string_view text);

// A name that a namespace-aware parser reads: an NCName, or two joined by ":".
bool IsQualifiedName(std::u16string_view name);

// Throw CXmlException (E_INVALIDARG) for text that an XML document cannot
// hold (control characters, unpaired surrogates, U+FFFE, U+FFFF), and for
// names that a namespace-aware parser would not read back.
void RequireXmlText(std::u16string_view text);
void RequireQualifiedName(std::u16string_view name);
void RequireNonColonName(std::u16string_view name);

// The text of line `line` (from 1; breaks are CR LF, CR or LF) and the offset
// at which it starts; an empty line at the end of the text when there are
// fewer lines.
std::u16string_view LineOfText(std::u16string_view text, std::size_t line, std::size_t& lineStart);

// The whole content of a regular file, read with the system's calls (a
// stream's buffer would be one more block made and filled for every file);
// false for a file that cannot be opened or read, or that is no regular
// file. Opened without waiting, so that a pipe of that name is refused
// instead of blocking the reader.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

} // namespace plat
