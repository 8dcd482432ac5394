#pragma once
// The manual of the DTM that the bottom bar's Help button opens: the first
// of "KVXPBX27HELPMAIN" with the language's suffix, with "_EN", then
// without suffix, each as an HTML page, a PDF or a compiled help file, in
// the host's help folder.
#include <string>
#include <string_view>

namespace hostpanels {

inline constexpr char16_t kHelpFolderName[] = u"KVXPBX27HELP";
inline constexpr char16_t kHelpBaseName[] = u"KVXPBX27HELPMAIN";

// "KVXPBX27HELP" in the host's template folder.
std::u16string HelpFolder();

// `base` with the first of ".html", ".htm", ".pdf", ".chm" that exists into
// `path`; false, and `path` "", when none does.
bool FindHelpFile(std::u16string_view base, std::u16string& path);

// The manual in `helpFolder` for `language` (a code such as "de"); "" for none.
std::u16string FindHelpTopicsFile(std::u16string_view helpFolder, std::u16string_view language);

} // namespace hostpanels
