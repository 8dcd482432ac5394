#pragma once
// The container's enabling rules as values: which bottom-bar buttons are
// shown and enabled, whether the bar, the tab strip and the online-state
// box show, and which page is visible, from the device's online state, the
// function and the settings. The container applies them in the order given.
#include <cstdint>
#include <vector>

namespace hostpanels {

// The bottom bar's button codes.
inline constexpr std::int32_t kDownloadButton = 1;
inline constexpr std::int32_t kUploadButton = 2;
inline constexpr std::int32_t kHelpButton = 6;
inline constexpr std::int32_t kPrintButton = 7;

struct SEnablingState {
    std::int32_t style = 1;
    bool online = false;
    bool privateDialogs = false;
    bool onlineRequired = false;
    bool sdkRequiresOnline = false;
    bool hideDefaultButton = false;
    bool hasHelpFile = false;
    bool printAllowed = false;
    bool printDisabledForFunction = false;
    int tabCount = 0;
};

// One call on the bar: ButtonVisible or ButtonEnabled of a code.
struct SBarButtonCall {
    enum class EWhat { Visible, Enabled };
    EWhat what;
    std::int32_t code;
    bool value;

    bool operator==(const SBarButtonCall&) const = default;
};

// The bar's button calls in their order (Refresh follows them).
std::vector<SBarButtonCall> EnablingBarCalls(const SEnablingState& state);
// The bar site shows for every style but none.
bool BarShown(const SEnablingState& state);
// The strip shows with more than one tab, unless the extension panel's
// device is offline.
bool TabStripShown(const SEnablingState& state);
// The online-state page shows while the function needs a device that is offline.
bool OnlineBoxShown(const SEnablingState& state);
// A standard page shows when it is the selected one and its device is there if needed.
bool StandardPageShown(const SEnablingState& state, bool selected);

} // namespace hostpanels
