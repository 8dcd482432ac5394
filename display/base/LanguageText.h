#pragma once
// Texts of several languages in one: "Default|de|Deutsch|en|English". The
// display controls show the part of their GUI model's language, else the
// English part, else the text before the first "|". Russian parts are
// stored as Windows-1251 bytes widened one by one, so for the language
// "ru" the characters U+0080 to U+00FF are read back as those bytes.
#include <string>
#include <string_view>

namespace display {

// An empty language counts as "en".
std::u16string SelectLanguageText(std::u16string_view text, std::u16string_view language);

} // namespace display
