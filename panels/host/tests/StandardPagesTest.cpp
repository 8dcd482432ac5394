// The standard pages of the function ids and the pages planned from a
// device's menu entries.
#include "panels/host/StandardPages.h"

#include "panels/pages/TextLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

using hostpanels::SPageStart;

// A device whose standard-menu entries are a table; a missing entry fails
// as the core's read of it would.
hostpanels::SDeviceMenus Menus(std::map<std::int32_t, std::u16string> entries, std::u16string communication = u"COMM")
{
    // The table is captured by copy, so both callbacks stay valid after the temporary map passed
    // in is gone; the entry text goes out exactly as stored, untrimmed, and the communication menu
    // name defaults to "COMM".
    return {.standardMenuEntry =
                [entries](i_enumStandardMenu id) {
                    const auto entry = entries.find(id);
                    if (entry == entries.end())
                        throw std::runtime_error("no entry");
                    return entry->second;
                },
            .communicationMenuName = [communication] { return communication; }};
}

TEST(StandardPagesTest, EachFunctionGetsItsPageTitleAccessAndActions)
{
    // An empty text language makes each expected title the base text before any "|de|" part, such
    // as "Online Parameterize".
    hostpanels::SetTextLanguage(u"");
    // Each function's raw menu entry and its expected page. Entries are trimmed, so " OBSERVE
    // [My.Page] " yields the menu "OBSERVE" and the page ProgID "My.Page". "SIM[" with no closing
    // bracket still yields "SIM" and the default "Plotwidgets.ctrlStdParam". Function 5 plans its
    // page from an empty entry and leaves the online requirement open.
    struct SCase {
        std::int32_t functionId;
        std::u16string entry;
        SPageStart page;
        std::optional<bool> onlineRequired;
    } cases[] = {
        {2,
         u"ONLINE_MENU",
         {i_ddmaTOnline, u"ONLINE_MENU", u"Online Parameterize", gatUD, u"Plotwidgets.ctrlStdParam"},
         true},
        {3, u"CMP", {i_ddmaTOnline, u"CMP", u"Online Compare", enumGuiActions{0}, u"Hostpanels.ctrlCompare"}, true},
        {5, u"", {i_ddmaTOffline, u"", u"Offline Compare", enumGuiActions{0}, u"Hostpanels.ctrlCompare"}, std::nullopt},
        {6, u" OBSERVE [My.Page] ", {i_ddmaTOnline, u"OBSERVE", u"Observe", enumGuiActions{0}, u"My.Page"}, true},
        {13, u"M", {i_ddmaTOnline, u"M", u"Adjust Set Value", gatUD, u"Plotwidgets.ctrlStdParam"}, true},
        {15, u"CFG", {i_ddmaTOffline, u"CFG", u"Configuration", gatUDW, u"Plotwidgets.ctrlStdParam"}, false},
        {10004, u"LOCK", {i_ddmaTOnline, u"LOCK", u"Lock/Unlock", gatUD, u"Plotwidgets.ctrlStdParam"}, true},
        {10007, u"TREND", {i_ddmaTOnline, u"TREND", u"Trend", enumGuiActions{0}, u"Plotwidgets.ctrlStdTrend"}, true},
        {10001, u"SIM[", {i_ddmaTOnline, u"SIM", u"Simulation", gatUD, u"Plotwidgets.ctrlStdParam"}, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.functionId);
        // Only the function's own id has an entry, and the connection menu is on, yet each
        // function here plans exactly one page.
        const auto plan = hostpanels::PlanStandardPages(test.functionId, true, Menus({{test.functionId, test.entry}}));
        EXPECT_EQ(plan.onlineRequired, test.onlineRequired) << "online required";
        ASSERT_EQ(plan.pages.size(), 1u) << "one page";
        EXPECT_EQ(plan.pages[0], test.page) << "the page";
    }
}

TEST(StandardPagesTest, IdsWithoutAPageGetNone)
{
    // The ids lie around and between the rows the table has: 0, 1, 14, 16, 10000, 10008 and -1.
    // Each has a menu entry, so no page comes from a missing menu.
    for (std::int32_t id : {0, 1, 14, 10000, 10008, -1, 16}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(hostpanels::FindStandardPage(id), nullptr) << "no row";
        const auto plan = hostpanels::PlanStandardPages(id, true, Menus({{id, u"MENU"}}));
        EXPECT_TRUE(plan.pages.empty()) << "no page";
        EXPECT_EQ(plan.onlineRequired, std::nullopt) << "online requirement left";
    }
}

TEST(StandardPagesTest, OfflineFunctionsNeedAMenuAndFourMayShowTheCommunicationPage)
{
    // German is set, but the planned pages keep the stored multi-language title such as
    // "Communication|de|Kommunikation". Only StandardPageTitle below picks the language's part.
    hostpanels::SetTextLanguage(u"de");
    const SPageStart communication{i_ddmaTOffline, u"COMM", u"Communication|de|Kommunikation", gatUDW,
                                   u"Plotwidgets.ctrlStdParam"};
    const SPageStart offline{i_ddmaTOffline, u"OFFLINE", u"Offline Parameterize", gatUDW, u"Plotwidgets.ctrlStdParam"};
    // Function 4 puts the communication page before its own page. A blank or whitespace-only entry
    // and an entry whose read throws both count as no menu. Function 15's entry holds only a
    // bracketed ProgID, so its menu name is empty; it gets no page, not even the communication
    // page.
    struct SCase {
        const char* name;
        std::int32_t functionId;
        std::map<std::int32_t, std::u16string> entries;
        bool connectionMenu;
        std::vector<SPageStart> pages;
    } cases[] = {
        {"4 with the connection menu", 4, {{4, u"OFFLINE"}}, true, {communication, offline}},
        {"4 without it", 4, {{4, u"OFFLINE"}}, false, {offline}},
        {"4 with an empty menu: the communication page only", 4, {{4, u"  "}}, true, {communication}},
        {"4 whose entry cannot be read", 4, {}, true, {communication}},
        {"4 with an empty menu and no connection menu", 4, {{4, u""}}, false, {}},
        {"15 with an empty menu", 15, {{15, u"[Other.Page]"}}, true, {}},
    };
    for (const auto& test : cases) {
        const auto plan = hostpanels::PlanStandardPages(test.functionId, test.connectionMenu, Menus(test.entries));
        EXPECT_EQ(plan.pages, test.pages) << test.name;
    }
    EXPECT_EQ(hostpanels::StandardPageTitle(*hostpanels::FindStandardPage(15)), u"Konfiguration")
        << "15 shares Configuration's text";
    // The text language is shared state, so it is reset for the tests that run after this one.
    hostpanels::SetTextLanguage(u"");
}

} // namespace
