/*
 * Renames each tab of the container's strip with the stored title found for its tag, translated
 * into the current text language.
 */
#include "panels/host/TabCaptions.h"

#include "panels/pages/TextLanguage.h"

namespace hostpanels {

void RetitleTabs(plat::CTabStripFace& tabs, const StoredTitleLookup& storedTitle)
{
    for (int at = 0; at < tabs.Count(); ++at) {
        // A tag without a stored title leaves that tab's caption as it is.
        if (const std::u16string* title = storedTitle(tabs.Tag(at)))
            tabs.SetCaption(at, TranslatedText(*title));
    }
}

} // namespace hostpanels
