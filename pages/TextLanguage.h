#pragma once
// The text language of the page deliverable: one value per thread, kept
// apart from the host's and the panel deliverable's, empty (which selects
// English) until a page of this thread is given a language through
// IDDGUI::LanguageIdentifier. Among the pages of one thread the last one
// that sets it wins. The texts are the host's (modStdResources), reduced to
// this language.
#include "host/documents/DeliverableLanguage.h"

namespace plotwidgets {

// The page deliverable's own language (TextLanguage.cpp), read and
// set through the names below.
std::u16string& TextLanguageStore();

inline constexpr auto& TextLanguage = CDeliverableLanguage<TextLanguageStore>::Get;
inline constexpr auto& SetTextLanguage = CDeliverableLanguage<TextLanguageStore>::Set;
// The core's standard text of an id in the text language.
inline constexpr auto& StdText = CDeliverableLanguage<TextLanguageStore>::StdText;
// The part of a multi-language text ("Time|de|Zeit") for the text language.
inline constexpr auto& TranslatedText = CDeliverableLanguage<TextLanguageStore>::TranslatedText;

} // namespace plotwidgets
