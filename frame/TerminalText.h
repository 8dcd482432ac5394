#pragma once
// Texts of the DTM (UTF-16) for a terminal, in UTF-8. A text comes from the
// device description or the DTM: control characters in it could steer the
// terminal (escape sequences), so each one that is no line break becomes
// "?"; line breaks are CR LF, CR or LF. And whether a file is a terminal.
#include <string>
#include <string_view>
#include <vector>

// The lines of the text; a text without line breaks is one line.
std::vector<std::string> TerminalLines(std::u16string_view text);
// The text as one line: its lines joined by "; ", trailing blanks gone.
std::string TerminalLine(std::u16string_view text);

// Whether the open file (STDIN_FILENO, STDOUT_FILENO ...) is a terminal.
bool IsTerminal(int fileDescriptor);
