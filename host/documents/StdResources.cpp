#include "host/documents/StdResources.h"

#include "core/text/MessageText.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/StringUtil.h"
#include "platform/base/CodePage.h"

namespace {

CStrPP ToCore(std::u16string_view text)
{
    const std::string bytes = plat::Utf16ToCp1252(text);
    return CStrPP(bytes.c_str(), 0, static_cast<int>(bytes.size()));
}

std::u16string FromCore(const CStrPP& text)
{
    return plat::Cp1252ToUtf16(std::string_view(text, static_cast<std::size_t>(text.Length())));
}

} // namespace

std::u16string modStdResources_GetStdText(std::uint32_t id)
{
    return FromCore(FilterLanguageText(LoadStdString(id), ToCore(modStdResources_LanguageID())));
}

std::u16string modStdResources_GetStdString(std::uint32_t id)
{
    return FromCore(LoadStdString(id));
}

std::u16string modStdResources_TranslateText(std::u16string_view text)
{
    return FromCore(FilterLanguageText(ToCore(text), ToCore(modStdResources_LanguageID())));
}

std::u16string modStdResources_TextBeforeBracket(std::u16string_view text)
{
    return std::u16string(STRING_UTIL_TrimBlanks(text.substr(0, text.find(u'['))));
}
