#pragma once
// The text language of the panel deliverable: one value per thread, kept
// apart from the host's, empty (which selects English) until a page or the
// modal message object of this thread is given a language through
// IDDGUI::LanguageIdentifier. Among the objects of one thread the last one
// that sets it wins.
#include <string>

namespace hostpanels {

const std::u16string& TextLanguage();
void SetTextLanguage(std::u16string code);

} // namespace hostpanels
