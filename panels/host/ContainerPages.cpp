/*
 * Keeps the container's standard pages, extension panels and page titles in the order they were
 * added, with case-insensitive lookup by name, and measures each site's minimum size by briefly
 * squeezing it. Lookups scan linearly and return the first match. Duplicate names are kept, and
 * removal drops every match. Page control names are built from a name and a ProgID.
 */
#include "panels/host/ContainerPages.h"

#include "platform/base/CaseFold.h"
#include "platform/com/AutomationError.h"

#include <algorithm>
#include <cmath>

namespace hostpanels {

namespace {

// The size a page is squeezed to so that it shows the least it holds to.
constexpr double kSqueezed = 10;

// Sizes are read as single precision and kept as whole numbers, halves to the even neighbour.
std::int32_t WholeSize(double size)
{
    // Under the default rounding mode, nearbyint rounds ties to even, so 12.5 gives 12 and 13.5
    // gives 14.
    return static_cast<std::int32_t>(std::nearbyint(static_cast<float>(size)));
}

auto Named(std::u16string_view name)
{
    // The predicate holds a view of the caller's name, so it is only used within the call that
    // made it.
    return [name](const plat::CComPtr<plat::CExtender>& site) { return plat::EqualNoCase(site->Name(), name); };
}

} // namespace

std::u16string MakePageControlName(std::u16string_view name, std::u16string_view progId)
{
    // For example, name Tab with ProgID Vendor.Panel.1 gives Tab_Vendor_Panel; ProgID X gives
    // Tab_X.
    std::u16string result(name);
    if (!progId.empty()) {
        const std::size_t dot = progId.find(u'.');
        result += u'_';
        result += progId.substr(0, dot);
        if (dot != std::u16string_view::npos) {
            const std::u16string_view rest = progId.substr(dot + 1);
            result += u'_';
            result += rest.substr(0, rest.find(u'.'));
        }
    }
    // An empty name with ProgID A.B gives _A_B, trimmed to A_B. A result of underscores only finds
    // no position, and erasing to the end empties it.
    result.erase(0, result.find_first_not_of(u'_'));
    return result;
}

plat::CExtender* CContainerPages::Page(std::u16string_view name) const
{
    // With duplicate names, the earliest added page is returned.
    const auto found = std::find_if(m_pages.begin(), m_pages.end(), Named(name));
    return found == m_pages.end() ? nullptr : found->Get();
}

plat::CExtender* CContainerPages::Panel(std::u16string_view name) const
{
    const auto found = std::find_if(m_panels.begin(), m_panels.end(), Named(name));
    return found == m_panels.end() ? nullptr : found->Get();
}

const std::u16string* CContainerPages::Title(std::u16string_view name) const
{
    for (const auto& [key, title] : m_titles)
        if (plat::EqualNoCase(key, name))
            return &title;
    return nullptr;
}

void CContainerPages::AddTitle(std::u16string name, std::u16string title)
{
    // A title under a name already present is appended. Title keeps finding the earlier one, while
    // RemoveTitle drops both.
    m_titles.emplace_back(std::move(name), std::move(title));
}

void CContainerPages::RemovePage(std::u16string_view name)
{
    // Every page matching the name without regard to case is removed, not only the first.
    std::erase_if(m_pages, Named(name));
}

void CContainerPages::RemoveTitle(std::u16string_view name)
{
    std::erase_if(m_titles, [name](const auto& entry) { return plat::EqualNoCase(entry.first, name); });
}

void CContainerPages::Clear()
{
    // The minimum sizes are left as they are, so pages added later can only raise them.
    m_pages.clear();
    m_panels.clear();
    m_titles.clear();
}

void CContainerPages::KeepMinimumSize(plat::CExtender& site)
{
    // The current size is read first so that it can be given back after measuring.
    const double width = site.Width();
    const double height = site.Height();
    plat::ThrowIfFailed(site.SetWidth(kSqueezed));
    plat::ThrowIfFailed(site.SetHeight(kSqueezed));
    // After the squeeze, the site reports the least size it holds to; for example, a site that
    // stays 120 wide raises a minimum of 80 to 120.
    m_lMinPageWidth = std::max(m_lMinPageWidth, WholeSize(site.Width()));
    m_lMinPageHeight = std::max(m_lMinPageHeight, WholeSize(site.Height()));
    // If any earlier step raises, the site is left at its squeezed size.
    plat::ThrowIfFailed(site.SetWidth(width));
    plat::ThrowIfFailed(site.SetHeight(height));
}

} // namespace hostpanels
