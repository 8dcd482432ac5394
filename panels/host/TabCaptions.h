#pragma once
// The captions of the container's tabs in the current text language. A
// standard page's tab shows its stored multi-language title; an extension
// panel's tab has no stored title and shows the panel's ProgID.
#include "platform/ui/host/TabStripFace.h"

#include <functional>
#include <string>
#include <string_view>

namespace hostpanels {

// The stored title of the page whose control name is `tag`; null for none.
using StoredTitleLookup = std::function<const std::u16string*(std::u16string_view tag)>;

// Each tab, in tab order, gets its stored title translated into the text
// language; a tab without one keeps its caption, and the tabs after it are
// still renamed.
void RetitleTabs(plat::CTabStripFace& tabs, const StoredTitleLookup& storedTitle);

} // namespace hostpanels
