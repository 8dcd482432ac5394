#include "panels/pages/TextLanguage.h"

#include "host/documents/StdResources.h"

namespace hostpanels {

namespace {

thread_local std::u16string t_language;

} // namespace

const std::u16string& TextLanguage()
{
    return t_language;
}

void SetTextLanguage(std::u16string code)
{
    t_language = std::move(code);
}

std::u16string StdText(std::uint32_t id)
{
    return modStdResources_GetStdText(id, t_language);
}

std::u16string TranslatedText(std::u16string_view text)
{
    return modStdResources_TranslateText(text, t_language);
}

} // namespace hostpanels
