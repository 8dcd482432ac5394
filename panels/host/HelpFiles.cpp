/*
 * Finds the manual that the Help button opens. HelpFolder builds the folder path from the host's
 * template folder. FindHelpTopicsFile joins the base name to a folder and tries three suffixes,
 * one after another. For each suffix, FindHelpFile tries the extensions in kHelpExtensions order.
 */
#include "panels/host/HelpFiles.h"

#include "host/documents/FileUtil.h"
#include "host/documents/HostModule.h"
#include "platform/base/CaseFold.h"
#include "platform/base/CodePage.h"

#include <array>

namespace hostpanels {

namespace {

// Order decides which file wins when several exist: ".html" beats ".htm", which beats ".pdf",
// which beats ".chm".
constexpr std::array<std::u16string_view, 4> kHelpExtensions{u".html", u".htm", u".pdf", u".chm"};

} // namespace

std::u16string HelpFolder()
{
    return plat::Utf8ToUtf16(FileSystemPath(CHostModule::TemplateFolder(), kHelpFolderName));
}

bool FindHelpFile(std::u16string_view base, std::u16string& path)
{
    // Cleared first so that a failed search leaves `path` empty; FindHelpTopicsFile returns that
    // empty string when every try fails.
    path.clear();
    for (std::u16string_view extension : kHelpExtensions) {
        std::u16string candidate = std::u16string(base) + std::u16string(extension);
        if (FileUtil_FileExists(candidate)) {
            path = std::move(candidate);
            return true;
        }
    }
    return false;
}

std::u16string FindHelpTopicsFile(std::u16string_view helpFolder, std::u16string_view language)
{
    const std::u16string base = plat::Utf8ToUtf16(FileSystemPath(helpFolder, kHelpBaseName));
    std::u16string path;
    if (FindHelpFile(base + u"_" + std::u16string(language), path))
        return path;
    // Skipped when the language is "EN" in any case, because the first try already covered it.
    // With "de" the order is KVXPBX27HELPMAIN_de, then KVXPBX27HELPMAIN_EN, then KVXPBX27HELPMAIN,
    // each with the four extensions.
    if (!plat::EqualNoCase(language, u"EN") && FindHelpFile(base + u"_EN", path))
        return path;
    // The result is ignored because FindHelpFile leaves `path` "" on failure, which is exactly the
    // value to return.
    FindHelpFile(base, path);
    return path;
}

} // namespace hostpanels
