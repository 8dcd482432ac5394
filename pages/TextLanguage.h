#pragma once
// The text language of the page deliverable: one value per thread, kept
// apart from the host's and the panel deliverable's, empty (which selects
// English) until a page of this thread is given a language through
// IDDGUI::LanguageIdentifier. Among the pages of one thread the last one
// that sets it wins. The texts are the host's (modStdResources), reduced to
// this language.
#include <cstdint>
#include <string>
#include <string_view>

namespace plotwidgets {

const std::u16string& TextLanguage();
void SetTextLanguage(std::u16string code);

// The core's standard text of an id in the text language.
std::u16string StdText(std::uint32_t id);
// The part of a multi-language text ("Time|de|Zeit") for the text language.
std::u16string TranslatedText(std::u16string_view text);

} // namespace plotwidgets
