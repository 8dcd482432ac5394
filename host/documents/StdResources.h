#pragma once
// The host's texts: numbered standard texts of the core's message table and
// multi-language texts, reduced to the host language of the thread
// (modStdResources_LanguageID). They call the core's text functions
// directly, as its resource provider does.
#include <cstdint>
#include <string>
#include <string_view>

// The standard text of an id (an enumStringConstants value) in the host language.
std::u16string modStdResources_GetStdText(std::uint32_t id);
// The standard text of an id with all its languages; "" for an unknown id.
std::u16string modStdResources_GetStdString(std::uint32_t id);
// The part of a multi-language text for the host language.
std::u16string modStdResources_TranslateText(std::u16string_view text);
// The text before its first "[", trimmed of blanks; the whole text trimmed
// when it has none. A standard-menu entry names its menu this way, with a
// ProgID in brackets behind the name.
std::u16string modStdResources_TextBeforeBracket(std::u16string_view text);
