#pragma once
// The container's layout as values: from the bar style, the sizes read from
// the controls and the function's online state it gives the bar's height
// and top, the buttons the bar style shows, the minimum outer size, the
// rectangles of the tab strip and the online-state box, and where the
// pages go. The container reads the sizes, moves the controls and sets the
// buttons; everything here is in the container's pixels, except the outer
// size in twips.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace hostpanels {

inline constexpr int kSmallBarHeight = 25;
inline constexpr int kBigBarHeight = 48;
// The online state of a connected device (i_enumDTMOnlineStates).
inline constexpr std::int32_t kOnlineStateConnected = 100;
// The bar's buttons whose visibility the layout decides.
inline constexpr std::int32_t kSetDefaultButton = 3;
inline constexpr std::int32_t kReconnectButton = 4;
inline constexpr std::int32_t kRefreshButton = 5;

struct SBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    bool operator==(const SBox&) const = default;
};

struct SButtonShown {
    std::int32_t code;
    bool visible;

    bool operator==(const SButtonShown&) const = default;
};

struct SLayoutState {
    std::int32_t style = 1;
    bool onlineRequired = false;
    bool hideDefaultButton = false;
    // The last shown "__KVX__DTMOnlineState"; none until one was shown.
    std::optional<std::int32_t> onlineState;
};

// The height the bar site is given: 25 small, 48 big; none for no bar and
// for unknown styles, whose bar is left alone.
std::optional<int> BarSiteHeight(std::int32_t style);

// The buttons of the small and the big bar that depend on the function:
// Set default, then Refresh, then Reconnect. None for other styles.
std::vector<SButtonShown> LayoutBarButtons(const SLayoutState& state);

// What the bar and the tabs take from a page's height and width: the bar's
// height, and with more than one tab the strip's frame and tab row.
struct SOverhead {
    int height = 0;
    int width = 0;
};
SOverhead TabOverhead(int barHeight, int tabCount, const SBox& strip, const SBox& stripClient);

// The smallest outer size, in twips, that gives every page its minimum.
struct STwipsSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
STwipsSize MinimumOuterSize(int minPageWidth, int minPageHeight, const SOverhead& overhead);

// The top of the bar: the inner height less the bar for the small and the
// big bar, the inner height without a bar, 0 for unknown styles.
int BarTop(std::int32_t style, int innerHeight, int barHeight);

// The tab strip's and the online-state box's rectangles above the bar.
struct SPageArea {
    SBox tabs;
    SBox onlineBox;
};
SPageArea PageArea(int barTop, int innerWidth, int innerHeight);

// Where the pages go: out of sight (their size kept) while the function
// needs a device that is offline; in the strip's client area with more
// than one tab, else over the strip's whole rectangle.
enum class EPageSites { OutOfSightClient, OutOfSightStrip, InClient, InStrip };
EPageSites PagePlacement(bool online, bool onlineRequired, int tabCount);
SBox PageSiteBox(EPageSites placement, const SBox& strip, const SBox& stripClient);
// Whether the tab strip shows for that placement.
bool TabStripShownInLayout(EPageSites placement);

} // namespace hostpanels
