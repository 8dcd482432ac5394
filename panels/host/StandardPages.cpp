/*
 * Maps DTM function ids to standard pages through a fixed table, then turns a row and the device's
 * standard-menu entry into the pages to add. PlanStandardPages finds the row and reads the entry.
 * It splits the entry into a menu name and a bracketed ProgID, and may put the communication page
 * first. Device reads and ProgID parsing that raise a std::exception end up as empty texts or the
 * row's default ProgID, so planning goes on.
 */
#include "panels/host/StandardPages.h"

#include "host/documents/StdResources.h"
#include "panels/pages/TextLanguage.h"

#include <algorithm>
#include <array>
#include <exception>

namespace hostpanels {

namespace {

constexpr std::int32_t kNoActions = 0;

// The standard menus' titles are the core's texts 4001 + id. Configuration
// Offline (15) would be 4016, which the core's table lacks (an empty tab
// caption): it shares Configuration's text 4015, as in the function list.
constexpr std::array<SStandardPage, 20> kStandardPages{{
    {2, 4003, {}, i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {3, 4004, {}, i_ddmaTOnline, kNoActions, kCompareProgId, true, false},
    {4, 4005, {}, i_ddmaTOffline, gatUDW, kStdParamProgId, std::nullopt, true},
    {5, 4006, {}, i_ddmaTOffline, kNoActions, kCompareProgId, std::nullopt, false},
    {6, 4007, {}, i_ddmaTOnline, kNoActions, kStdParamProgId, true, false},
    {7, 4008, {}, i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {8, 4009, {}, i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {9, 4010, {}, i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {10, 4011, {}, i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {11, 4012, {}, i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {12, 4013, {}, i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {13, 4014, {}, i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {15, 4015, {}, i_ddmaTOffline, gatUDW, kStdParamProgId, false, true},
    {10001, 0, u"Simulation", i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {10002, 0, u"Status", i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {10003, 0, u"Reset", i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {10004, 0, u"Lock/Unlock", i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {10005, 0, u"Alarm Status", i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {10006, 0, u"Device Status", i_ddmaTOnline, gatUD, kStdParamProgId, true, false},
    {10007, 0, u"Trend", i_ddmaTOnline, kNoActions, kStdTrendProgId, true, false},
}};

// A failing read of the device's menus is skipped: an empty text.
template <typename Read>
std::u16string TextOrEmpty(const Read& read)
{
    // Only std::exception is absorbed into an empty text; other exception types still propagate.
    try {
        return read();
    } catch (const std::exception&) {
        return {};
    }
}

// A bracket without its end names no ProgID: the default serves.
std::u16string ProgIdOf(std::u16string_view entry, std::u16string_view defaultProgId)
{
    // A parse that raises falls back to the row's default ProgID, the same as an entry naming
    // none.
    try {
        return modStdResources_TextInBrackets(entry, defaultProgId);
    } catch (const std::exception&) {
        return std::u16string(defaultProgId);
    }
}

SPageStart CommunicationPage(const SDeviceMenus& menus)
{
    // The title is always core text kCommunicationTitleText. A failed menu-name read leaves
    // menuName empty but keeps the page.
    return {.access = i_ddmaTOffline,
            .menuName = TextOrEmpty(menus.communicationMenuName),
            .title = modStdResources_GetStdString(kCommunicationTitleText),
            .actionType = gatUDW,
            .progId = kStdParamProgId};
}

} // namespace

const SStandardPage* FindStandardPage(std::int32_t functionId)
{
    // Linear search over the 20 rows. Each id appears once, so the first match is the only one.
    const auto* page = std::find_if(kStandardPages.begin(), kStandardPages.end(),
                                    [functionId](const SStandardPage& row) { return row.functionId == functionId; });
    return page == kStandardPages.end() ? nullptr : page;
}

std::u16string StandardPageTitle(const SStandardPage& page)
{
    // titleText 0 selects the literal. For example, function 10007 shows "Trend", while function 2
    // shows core text 4003.
    return page.titleText ? StdText(page.titleText) : std::u16string(page.literalTitle);
}

SStandardPagePlan PlanStandardPages(std::int32_t functionId, bool useConnectionMenu, const SDeviceMenus& menus)
{
    SStandardPagePlan plan;
    const SStandardPage* page = FindStandardPage(functionId);
    // An unknown id gives an empty plan with onlineRequired unset, so the caller's flag stays as
    // it was.
    if (!page)
        return plan;
    // Rows 4 and 5 carry nullopt and leave the flag alone. Row 15 sets it false; the others set it
    // true.
    plan.onlineRequired = page->onlineRequired;
    const std::u16string entry =
        TextOrEmpty([&] { return menus.standardMenuEntry(static_cast<i_enumStandardMenu>(functionId)); });
    std::u16string menuName = modStdResources_TextBeforeBracket(entry);
    if (functionId == kOfflineParameterizeFunction && useConnectionMenu)
        plan.pages.push_back(CommunicationPage(menus));
    // Only rows 4 and 15 need a menu name. For example, function 4 with an empty entry yields no
    // page of its own. Function 2 with an empty entry still gets a page with an empty menu name.
    if (page->needsMenuName && menuName.empty())
        return plan;
    plan.pages.push_back({.access = page->access,
                          .menuName = std::move(menuName),
                          .title = StandardPageTitle(*page),
                          .actionType = static_cast<enumGuiActions>(page->actionType),
                          .progId = ProgIdOf(entry, page->defaultProgId)});
    return plan;
}

} // namespace hostpanels
