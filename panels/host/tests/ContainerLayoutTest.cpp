// The container's layout and enabling rules as values: bar sizes and
// buttons, tab overhead and minimum size, the page area and the page
// placement, and the enabling's bar calls and visibilities.
#include "panels/host/ContainerLayout.h"
#include "panels/host/ContainerEnabling.h"

#include <gtest/gtest.h>

namespace {

using hostpanels::EPageSites;
using hostpanels::SBox;
using hostpanels::SButtonShown;

// Client area is 500 by 300. Small style: height 25, top 300 − 25 = 275, page boxes 274 high. Big:
// 48, top 252. Style 0 has no height, top 300, and the pages reach the bottom. Unknown style 3
// gives top 0, tabs the full 300 and an online box of height 0.
TEST(ContainerLayoutTest, TheBarStyleGivesHeightTopAndPageArea)
{
    struct SCase {
        const char* name;
        std::int32_t style;
        std::optional<int> height;
        int top;
        SBox tabs;
        SBox onlineBox;
    } cases[] = {
        {"small", 1, 25, 275, {0, 0, 500, 274}, {0, 0, 500, 274}},
        {"big", 2, 48, 252, {0, 0, 500, 251}, {0, 0, 500, 251}},
        {"none: the pages reach the bottom", 0, std::nullopt, 300, {0, 0, 500, 299}, {0, 0, 500, 299}},
        {"unknown: the strip fills, the box has no height", 3, std::nullopt, 0, {0, 0, 500, 300}, {0, 0, 500, 0}},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(hostpanels::BarSiteHeight(test.style), test.height) << test.name;
        // value_or(0) lets styles without a bar height still yield a top.
        const int top = hostpanels::BarTop(test.style, 300, test.height.value_or(0));
        EXPECT_EQ(top, test.top) << test.name;
        const hostpanels::SPageArea area = hostpanels::PageArea(top, 500, 300);
        EXPECT_EQ(area.tabs, test.tabs) << test.name;
        EXPECT_EQ(area.onlineBox, test.onlineBox) << test.name;
    }
}

// The table's state fields are, in order, bar style, online function, default button hidden and an
// optional connection value.
TEST(ContainerLayoutTest, TheBarShowsSetDefaultRefreshAndReconnectByFunctionAndState)
{
    struct SCase {
        const char* name;
        hostpanels::SLayoutState state;
        bool setDefault;
        bool refresh;
        bool reconnect;
    } cases[] = {
        {"small, offline function", {1, false, false, std::nullopt}, true, false, false},
        {"small, default button hidden", {1, false, true, std::nullopt}, false, false, false},
        {"small, online function", {1, true, false, 20}, false, true, true},
        {"big, online function, state unknown", {2, true, false, std::nullopt}, false, true, false},
        {"big, connected", {2, true, false, 100}, false, true, true},
        {"big, not connected", {2, true, false, 1}, false, false, true},
        {"big, offline function", {2, false, false, 100}, true, false, false},
    };
    for (const SCase& test : cases) {
        // Codes 3, 5 and 4 in this order: set default, refresh, reconnect; the list keeps that
        // order for styles 1 and 2.
        const std::vector<SButtonShown> expected{{3, test.setDefault}, {5, test.refresh}, {4, test.reconnect}};
        EXPECT_EQ(hostpanels::LayoutBarButtons(test.state), expected) << test.name;
    }
    // Style 0 and the unknown style 7 give no buttons at all.
    EXPECT_TRUE(hostpanels::LayoutBarButtons({0, true, false, std::nullopt}).empty()) << "no bar, no buttons";
    EXPECT_TRUE(hostpanels::LayoutBarButtons({7, true, false, std::nullopt}).empty()) << "unknown bar";
}

// Two tabs add the tab row, strip height minus client height: 274 − 248 = 26; the width is the
// frame, 500 − 496 = 4. Minimum outer size: (600 + 4) and (400 + 25 + 26) pixels, each times 15
// twips.
TEST(ContainerLayoutTest, TheMinimumCountsTheBarAndWithTwoTabsTheStripsFrame)
{
    const SBox strip{0, 0, 500, 274};
    const SBox client{2, 24, 496, 248};
    const hostpanels::SOverhead one = hostpanels::TabOverhead(25, 1, strip, client);
    EXPECT_EQ(one.height, 25) << "one tab: the bar only";
    EXPECT_EQ(one.width, 0) << "one tab: no width";
    const hostpanels::SOverhead two = hostpanels::TabOverhead(25, 2, strip, client);
    EXPECT_EQ(two.height, 25 + 26) << "two tabs: bar and tab row";
    EXPECT_EQ(two.width, 4) << "two tabs: the frame";
    const hostpanels::STwipsSize minimum = hostpanels::MinimumOuterSize(600, 400, two);
    EXPECT_EQ(minimum.width, 604 * 15) << "width in twips";
    EXPECT_EQ(minimum.height, 451 * 15) << "height in twips";
}

// One tab puts pages over the whole strip and hides the strip; two tabs use its client area.
// Offline while online is required moves the box to minus its own width and height, so it lies
// fully off the top-left corner; the strip is hidden there too.
TEST(ContainerLayoutTest, PagesGoIntoTheStripOrOutOfSight)
{
    const SBox strip{0, 0, 500, 274};
    const SBox client{2, 24, 496, 248};
    struct SCase {
        const char* name;
        bool online;
        bool onlineRequired;
        int tabs;
        EPageSites placement;
        SBox site;
        bool stripShown;
    } cases[] = {
        {"one tab: the whole strip", true, true, 1, EPageSites::InStrip, strip, false},
        {"two tabs: the client area", false, false, 2, EPageSites::InClient, client, true},
        {"offline while required, one tab", false, true, 1, EPageSites::OutOfSightStrip, {-500, -274, 500, 274}, false},
        {"offline while required, two tabs",
         false,
         true,
         2,
         EPageSites::OutOfSightClient,
         {-496, -248, 496, 248},
         false},
    };
    for (const SCase& test : cases) {
        const EPageSites placement = hostpanels::PagePlacement(test.online, test.onlineRequired, test.tabs);
        EXPECT_EQ(placement, test.placement) << test.name;
        EXPECT_EQ(hostpanels::PageSiteBox(placement, strip, client), test.site) << test.name;
        EXPECT_EQ(hostpanels::TabStripShownInLayout(placement), test.stripShown) << test.name;
    }
}

TEST(ContainerEnablingTest, TheBarsButtonsFollowTheOnlineStateAndSettings)
{
    using EWhat = hostpanels::SBarButtonCall::EWhat;
    hostpanels::SEnablingState state{
        .online = false, .privateDialogs = true, .onlineRequired = true, .hasHelpFile = true, .printAllowed = true};
    // Offline while required, per the expected list: 1 and 2 hidden and disabled, 6 shown and
    // enabled, 3 and 5 disabled, 4 enabled, 7 shown but disabled.
    const std::vector<hostpanels::SBarButtonCall> offline{
        {EWhat::Visible, 1, false}, {EWhat::Visible, 2, false}, {EWhat::Enabled, 1, false}, {EWhat::Enabled, 2, false},
        {EWhat::Visible, 6, true},  {EWhat::Enabled, 6, true},  {EWhat::Enabled, 3, false}, {EWhat::Enabled, 5, false},
        {EWhat::Enabled, 4, true},  {EWhat::Visible, 7, true},  {EWhat::Enabled, 7, false}};
    EXPECT_EQ(hostpanels::EnablingBarCalls(state), offline) << "offline while required";

    // Returns the value of the Enabled call for the code, or false when the calls hold none for
    // it.
    auto enabled = [](const hostpanels::SEnablingState& s, std::int32_t code) {
        for (const auto& call : hostpanels::EnablingBarCalls(s))
            if (call.what == EWhat::Enabled && call.code == code)
                return call.value;
        return false;
    };
    // Each change below builds on the state left by the previous ones.
    state.online = true;
    EXPECT_TRUE(enabled(state, 7)) << "print online";
    EXPECT_TRUE(enabled(state, 5)) << "refresh online";
    EXPECT_FALSE(enabled(state, 4)) << "no reconnect online";
    state.printDisabledForFunction = true;
    EXPECT_FALSE(enabled(state, 7)) << "print disabled for the function";
    state.privateDialogs = false;
    EXPECT_FALSE(enabled(state, 6)) << "help needs private dialogs";
    state.privateDialogs = true;
    state.hasHelpFile = false;
    EXPECT_FALSE(enabled(state, 6)) << "help needs a file";
    state.onlineRequired = false;
    // Online is still true here; what counts for set default is that online is no longer required.
    EXPECT_TRUE(enabled(state, 3)) << "set default for offline functions";
    state.hideDefaultButton = true;
    EXPECT_FALSE(enabled(state, 3)) << "unless hidden";
}

// Fields left out of the designated initializers take their defaults.
TEST(ContainerEnablingTest, StripBoxAndPagesShowByTabsAndOnlineState)
{
    struct SCase {
        const char* name;
        hostpanels::SEnablingState state;
        bool strip;
        bool box;
        bool selectedPage;
    } cases[] = {
        {"one tab, online", {.online = true, .onlineRequired = true, .tabCount = 1}, false, false, true},
        {"two tabs, offline function", {.onlineRequired = false, .tabCount = 2}, true, false, true},
        {"offline while required", {.onlineRequired = true, .tabCount = 2}, true, true, false},
        {"extension panel offline while it requires online",
         {.sdkRequiresOnline = true, .tabCount = 2},
         false,
         true,
         true},
        {"extension panel online", {.online = true, .sdkRequiresOnline = true, .tabCount = 2}, true, false, true},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(hostpanels::TabStripShown(test.state), test.strip) << test.name;
        EXPECT_EQ(hostpanels::OnlineBoxShown(test.state), test.box) << test.name;
        EXPECT_EQ(hostpanels::StandardPageShown(test.state, true), test.selectedPage) << test.name;
        // No case shows a standard page that is not selected.
        EXPECT_FALSE(hostpanels::StandardPageShown(test.state, false)) << test.name << ": not selected";
    }
    // Only style matters here; style 0 hides the bar and 1 and 2 show it.
    EXPECT_FALSE(hostpanels::BarShown({.style = 0})) << "style 0 keeps the bar hidden";
    EXPECT_TRUE(hostpanels::BarShown({.style = 1})) << "small";
    EXPECT_TRUE(hostpanels::BarShown({.style = 2})) << "big";
}

} // namespace
