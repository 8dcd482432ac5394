#pragma once
// Text replacement for the host's templates and the cutting of tokens out
// of texts (STRING_UTIL).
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

// Cuts the first token off `text`: the part before the first occurrence of
// `separator` (case-sensitive, any length), `text` keeping the part behind
// it; without one, the whole text, `text` becoming empty. `foundSeparator`,
// when given, receives the separator found ("" when none). With
// `trimResult` the token loses its leading and trailing blanks.
std::u16string STRING_UTIL_NextToken(std::u16string& text, std::u16string_view separator = u",",
                                     std::u16string* foundSeparator = nullptr, bool trimResult = false);
