/*
 * Pure layout arithmetic for the container: bar heights and top, the function-dependent bar
 * buttons, the tab strip's overhead, the minimum outer size and the page rectangles. Nothing is
 * kept between calls. The container feeds in sizes it reads from its controls, then moves the
 * controls and sets the buttons from the results.
 */
#include "panels/host/ContainerLayout.h"

#include "platform/com/VbConvert.h"
#include "platform/ui/ScreenUnits.h"

namespace hostpanels {

namespace {

constexpr std::int32_t kStyleNone = 0;
constexpr std::int32_t kStyleSmall = 1;
constexpr std::int32_t kStyleBig = 2;

int Round(double value)
{
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(plat::RoundHalfEven(value));
}

bool KnownBar(std::int32_t style)
{
    return style == kStyleSmall || style == kStyleBig;
}

// The big bar shows the device's connection: Refresh while connected or
// not yet known, Reconnect once a state other than connected is known.
std::pair<bool, bool> BigBarRefreshAndReconnect(const SLayoutState& state)
{
    // Without an online requirement the big bar shows neither Refresh nor Reconnect.
    if (!state.onlineRequired)
        return {false, false};
    if (!state.onlineState)
        return {true, false};
    if (*state.onlineState == kOnlineStateConnected)
        return {true, true};
    return {false, true};
}

} // namespace

std::optional<int> BarSiteHeight(std::int32_t style)
{
    if (style == kStyleSmall)
        return kSmallBarHeight;
    if (style == kStyleBig)
        return kBigBarHeight;
    return std::nullopt;
}

std::vector<SButtonShown> LayoutBarButtons(const SLayoutState& state)
{
    if (!KnownBar(state.style))
        return {};
    const bool setDefault = !state.onlineRequired && !state.hideDefaultButton;
    // The small bar shows Refresh and Reconnect together exactly when the function requires
    // online; the big bar follows the last online state.
    const auto [refresh, reconnect] = state.style == kStyleSmall ? std::pair{state.onlineRequired, state.onlineRequired}
                                                                 : BigBarRefreshAndReconnect(state);
    return {{kSetDefaultButton, setDefault}, {kRefreshButton, refresh}, {kReconnectButton, reconnect}};
}

SOverhead TabOverhead(int barHeight, int tabCount, const SBox& strip, const SBox& stripClient)
{
    // With one tab or none there is no strip frame, so only the bar takes height.
    if (tabCount <= 1)
        return {.height = barHeight, .width = 0};
    // For example, a bar of 25 and a strip 300 high whose client is 270 gives height 55; widths of
    // 200 and 196 give width 4.
    return {.height = Round(barHeight + strip.height - stripClient.height),
            .width = Round(strip.width - stripClient.width)};
}

STwipsSize MinimumOuterSize(int minPageWidth, int minPageHeight, const SOverhead& overhead)
{
    // The overhead is added in pixels before the conversion, so rounding happens once per side;
    // for example, a 400 minimum plus 4 gives 404 pixels converted.
    return {.width = Round(plat::PixelsToTwips(minPageWidth + overhead.width)),
            .height = Round(plat::PixelsToTwips(minPageHeight + overhead.height))};
}

int BarTop(std::int32_t style, int innerHeight, int barHeight)
{
    if (KnownBar(style))
        return innerHeight - barHeight;
    // With no bar, its top sits at the inner height and takes no room; an unknown style gives 0.
    return style == kStyleNone ? innerHeight : 0;
}

SPageArea PageArea(int barTop, int innerWidth, int innerHeight)
{
    const double width = innerWidth;
    // A bar top below 1 (for example, 0 from an unknown style) gives the tabs the whole inner
    // height and the online box none.
    if (barTop < 1)
        return {.tabs = {0, 0, width, static_cast<double>(innerHeight)}, .onlineBox = {0, 0, width, 0}};
    // For example, an inner height of 500 and a small bar put the top at 475, so both boxes get
    // 474 and keep one pixel row free above the bar.
    const SBox above{0, 0, width, static_cast<double>(barTop - 1)};
    return {.tabs = above, .onlineBox = above};
}

EPageSites PagePlacement(bool online, bool onlineRequired, int tabCount)
{
    const bool severalTabs = tabCount > 1;
    if (!online && onlineRequired)
        return severalTabs ? EPageSites::OutOfSightClient : EPageSites::OutOfSightStrip;
    return severalTabs ? EPageSites::InClient : EPageSites::InStrip;
}

SBox PageSiteBox(EPageSites placement, const SBox& strip, const SBox& stripClient)
{
    switch (placement) {
    case EPageSites::OutOfSightClient:
        // A negative left and top of the box's own size put it just outside the visible area while
        // its size is kept.
        return {-stripClient.width, -stripClient.height, stripClient.width, stripClient.height};
    case EPageSites::OutOfSightStrip:
        return {-strip.width, -strip.height, strip.width, strip.height};
    case EPageSites::InClient:
        return stripClient;
    case EPageSites::InStrip:
        break;
    }
    // InStrip breaks to here, as does any value the switch does not list.
    return strip;
}

bool TabStripShownInLayout(EPageSites placement)
{
    // Out-of-sight placements hide the strip, and so does InStrip, which covers the strip's whole
    // rectangle.
    return placement == EPageSites::InClient;
}

} // namespace hostpanels
