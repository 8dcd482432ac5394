#pragma once
// The host's texts: numbered standard texts of the core's message table and
// multi-language texts, reduced to a language: the host language of the
// thread (modStdResources_LanguageID), or the language a panel library keeps
// for itself and passes in. They call the core's text functions directly,
// as its resource provider does.
#include <cstdint>
#include <string>
#include <string_view>

// The standard text of an id (an enumStringConstants value) in the host language.
std::u16string modStdResources_GetStdText(std::uint32_t id);
// The same in `language`; an empty language is English.
std::u16string modStdResources_GetStdText(std::uint32_t id, std::u16string_view language);
// The standard text of an id with all its languages; "" for an unknown id.
std::u16string modStdResources_GetStdString(std::uint32_t id);
// The part of a multi-language text for the host language.
std::u16string modStdResources_TranslateText(std::u16string_view text);
// The same for `language`; an empty language is English.
std::u16string modStdResources_TranslateText(std::u16string_view text, std::u16string_view language);
// The text before its first "[", trimmed of blanks; the whole text trimmed
// when it has none. A standard-menu entry names its menu this way, with a
// ProgID in brackets behind the name.
std::u16string modStdResources_TextBeforeBracket(std::u16string_view text);
// The trimmed text between the first "[" and the first "]" behind it (the
// ProgID of a standard-menu entry); the trimmed default when the text has
// no "[". A "[" without a "]" behind it raises EHostError (invalid
// procedure call, 5).
std::u16string modStdResources_TextInBrackets(std::u16string_view text, std::u16string_view defaultText);
