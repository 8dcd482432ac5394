/*
 * Converts between the host's UTF-16 text and the core's CStrPP in code page 1252. Standard texts
 * come from LoadStdString and are reduced to one language by FilterLanguageText, using the
 * thread's language or one the caller passes in. The bracket helpers cut the text at "[" and "]"
 * alone and do no translation.
 */
#include "host/documents/StdResources.h"

#include "core/text/MessageText.h"
#include "host/documents/HostError.h"
#include "host/documents/HostModule.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/StringUtil.h"
#include "platform/base/CodePage.h"
#include "platform/com/ComErrors.h"

namespace {

CStrPP ToCore(std::u16string_view text)
{
    const std::string bytes = plat::Utf16ToCp1252(text);
    // The byte count is passed explicitly, so the core receives exactly the converted bytes.
    return CStrPP(bytes.c_str(), 0, static_cast<int>(bytes.size()));
}

std::u16string FromCore(const CStrPP& text)
{
    // The core text's Length bounds the view, so reading does not depend on a terminating
    // character.
    return plat::Cp1252ToUtf16(std::string_view(text, static_cast<std::size_t>(text.Length())));
}

CStrPP LanguageCode(std::u16string_view language)
{
    // An empty language becomes the code "en".
    return ToCore(language.empty() ? u"en" : language);
}

} // namespace

std::u16string modStdResources_GetStdText(std::uint32_t id)
{
    return modStdResources_GetStdText(id, modStdResources_LanguageID());
}

std::u16string modStdResources_GetStdText(std::uint32_t id, std::u16string_view language)
{
    return FromCore(FilterLanguageText(LoadStdString(id), LanguageCode(language)));
}

std::u16string modStdResources_GetStdString(std::uint32_t id)
{
    return FromCore(LoadStdString(id));
}

std::u16string modStdResources_TranslateText(std::u16string_view text)
{
    return modStdResources_TranslateText(text, modStdResources_LanguageID());
}

std::u16string modStdResources_TranslateText(std::u16string_view text, std::u16string_view language)
{
    return FromCore(FilterLanguageText(ToCore(text), LanguageCode(language)));
}

std::u16string modStdResources_TextBeforeBracket(std::u16string_view text)
{
    // When there is no "[", find gives npos and substr keeps the whole text.
    return std::u16string(STRING_UTIL_TrimBlanks(text.substr(0, text.find(u'['))));
}

std::u16string modStdResources_TextInBrackets(std::u16string_view text, std::u16string_view defaultText)
{
    const std::size_t open = text.find(u'[');
    if (open == std::u16string_view::npos)
        return std::u16string(STRING_UTIL_TrimBlanks(defaultText));
    // The text after "[" is trimmed before "]" is searched for, so "x[ abc ]" gives "abc".
    const std::u16string_view inside = STRING_UTIL_TrimBlanks(text.substr(open + 1));
    const std::size_t close = inside.find(u']');
    if (close == std::u16string_view::npos)
        throw EHostError(VbError(kVbInvalidProcedureCall), CHostModule::kName, u"Invalid procedure call or argument");
    return std::u16string(STRING_UTIL_TrimBlanks(inside.substr(0, close)));
}
