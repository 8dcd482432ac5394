#pragma once
// Texts of the core (Windows-1252, possibly several lines with CR LF ends)
// as one console line in UTF-8: line breaks become "; ", trailing blanks go.
#include "core/values/StrPP.h"

#include <string>

std::string ConsoleText(const CStrPP& text);
