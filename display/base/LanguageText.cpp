/*
 * Finds the requested language's part by its "|code|" marker, falls back to the English marker and
 * then to the text before the first "|", and widens Russian parts from Windows-1251.
 */
#include "display/base/LanguageText.h"

#include "platform/base/CodePage.h"

#include <optional>

namespace display {

namespace {

constexpr std::u16string_view kEnglish = u"en";
constexpr std::u16string_view kRussian = u"ru";

// The text after "|language|" up to the next "|", if the marker is there.
std::optional<std::u16string_view> LanguagePart(std::u16string_view text, std::u16string_view language)
{
    // Example: for "Default|de|Deutsch|en|English" and "de" the marker "|de|" gives "Deutsch"; the
    // last part runs to the text's end.
    const std::u16string marker = u"|" + std::u16string(language) + u"|";
    const std::size_t at = text.find(marker);
    if (at == std::u16string_view::npos)
        return std::nullopt;
    const std::u16string_view part = text.substr(at + marker.size());
    return part.substr(0, part.find(u'|'));
}

void WidenCp1251(std::u16string& text)
{
    for (char16_t& c : text) {
        // Only U+0080 to U+00FF are converted; ASCII is the same in both encodings.
        if (c >= 0x80 && c <= 0xFF)
            c = plat::Cp1251ToUtf16(static_cast<char>(c));
    }
}

} // namespace

std::u16string SelectLanguageText(std::u16string_view text, std::u16string_view language)
{
    if (language.empty())
        language = kEnglish;
    std::optional<std::u16string_view> part = LanguagePart(text, language);
    if (!part)
        part = LanguagePart(text, kEnglish);
    std::u16string selected(part ? *part : text.substr(0, text.find(u'|')));
    if (language == kRussian)
        WidenCp1251(selected);
    return selected;
}

} // namespace display
