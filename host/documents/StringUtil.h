#pragma once
// Text replacement for the host's templates (STRING_UTIL).
#include <string>
#include <string_view>

// `text` with every occurrence of `search` replaced, case-sensitive. Text
// that a replacement produces is searched again (an occurrence that the
// replacement forms with its neighbours is replaced too) as long as each
// replacement shortens the text. A replacement at least as long as the
// search text (one that holds it, say a device name in place of its own
// placeholder) could feed the search forever: then the text is replaced in
// one pass from left to right. An empty search text replaces nothing.
std::u16string STRING_UTIL_ReplaceAll(std::u16string_view text, std::u16string_view search,
                                      std::u16string_view replacement);

// The text without its leading and trailing blanks (spaces only, as VB's
// Trim takes them off).
std::u16string_view STRING_UTIL_TrimBlanks(std::u16string_view text);
