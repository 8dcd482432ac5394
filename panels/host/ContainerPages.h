#pragma once
// The pages a panel container hosts, by control name (which is also the
// key of the page's tab): the standard pages with the titles they were
// added under, and the extension panels, each in the order they were
// added; names compare without regard to case, as control names do. It
// also keeps the largest minimum size of every page and panel ever added:
// the container's layout never makes the page area smaller than that.
#include "platform/com/ComPtr.h"
#include "platform/ui/host/Extender.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hostpanels {

// The control name of a page: the name, "_", the ProgID's first
// dot-separated part, "_", its second part, with the leading "_" removed.
// A ProgID without a dot adds itself whole; an empty ProgID adds nothing.
std::u16string MakePageControlName(std::u16string_view name, std::u16string_view progId);

class CContainerPages {
public:
    using Sites = std::vector<plat::CComPtr<plat::CExtender>>;

    const Sites& Pages() const { return m_pages; }
    const Sites& Panels() const { return m_panels; }
    // Null for a name that is no standard page.
    plat::CExtender* Page(std::u16string_view name) const;
    // Null for a name that is no extension panel.
    plat::CExtender* Panel(std::u16string_view name) const;
    // The title of a standard page as it was added (all its languages); null for none.
    const std::u16string* Title(std::u16string_view name) const;

    void AddPage(plat::CExtender& site) { m_pages.emplace_back(&site); }
    void AddPanel(plat::CExtender& site) { m_panels.emplace_back(&site); }
    void AddTitle(std::u16string name, std::u16string title);
    // Unknown names are passed over.
    void RemovePage(std::u16string_view name);
    void RemoveTitle(std::u16string_view name);
    // Forgets every page, panel and title; the minimum size stays.
    void Clear();

    // Sets the site to 10 × 10 in its container's scale, keeps what it
    // holds to (rounded) where that exceeds the minimum so far, and gives
    // it its size back. Failures of the site are raised.
    void KeepMinimumSize(plat::CExtender& site);
    std::int32_t MinPageWidth() const { return m_lMinPageWidth; }
    std::int32_t MinPageHeight() const { return m_lMinPageHeight; }

private:
    Sites m_pages;
    Sites m_panels;
    std::vector<std::pair<std::u16string, std::u16string>> m_titles;
    std::int32_t m_lMinPageWidth = 0;
    std::int32_t m_lMinPageHeight = 0;
};

} // namespace hostpanels
