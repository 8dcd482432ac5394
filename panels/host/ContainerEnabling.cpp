/*
 * Turns one SEnablingState into the bottom bar's button calls and into show or hide decisions for
 * the bar, the tab strip, the online-state box and the standard pages. Each function is pure and
 * keeps no state; the container gathers the state and applies the calls in vector order.
 */
#include "panels/host/ContainerEnabling.h"

#include "panels/host/ContainerLayout.h"

namespace hostpanels {

namespace {

constexpr std::int32_t kStyleNone = 0;

bool PrintEnabled(const SEnablingState& state)
{
    // For example, print allowed and offline with onlineRequired false gives enabled; the same
    // with onlineRequired true gives disabled.
    return state.printAllowed && (state.online || !state.onlineRequired) && !state.printDisabledForFunction;
}

} // namespace

std::vector<SBarButtonCall> EnablingBarCalls(const SEnablingState& state)
{
    using EWhat = SBarButtonCall::EWhat;
    // Download and Upload are hidden before their enabled state is set, and the Set default,
    // Refresh and Reconnect codes come from ContainerLayout.h.
    return {
        {EWhat::Visible, kDownloadButton, false},
        {EWhat::Visible, kUploadButton, false},
        {EWhat::Enabled, kDownloadButton, state.online},
        {EWhat::Enabled, kUploadButton, state.online},
        {EWhat::Visible, kHelpButton, true},
        {EWhat::Enabled, kHelpButton, state.hasHelpFile && state.privateDialogs},
        {EWhat::Enabled, kSetDefaultButton, !state.onlineRequired && !state.hideDefaultButton},
        {EWhat::Enabled, kRefreshButton, state.online},
        {EWhat::Enabled, kReconnectButton, !state.online},
        {EWhat::Visible, kPrintButton, state.printAllowed},
        {EWhat::Enabled, kPrintButton, PrintEnabled(state)},
    };
}

// Without a bar the layout gives the pages the full height; showing the
// bar there would cover their bottom with a bar that was never placed.
bool BarShown(const SEnablingState& state)
{
    return state.style != kStyleNone;
}

bool TabStripShown(const SEnablingState& state)
{
    // For example, three tabs, offline, with sdkRequiresOnline set: the strip is hidden. The same
    // state online shows it.
    return state.tabCount > 1 && (state.online || !state.sdkRequiresOnline);
}

bool OnlineBoxShown(const SEnablingState& state)
{
    // Only one of the two requirements is needed; once the device is online the box hides either
    // way.
    return (state.sdkRequiresOnline || state.onlineRequired) && !state.online;
}

bool StandardPageShown(const SEnablingState& state, bool selected)
{
    // An unselected page never shows, whatever the online state.
    return selected && (state.online || !state.onlineRequired);
}

} // namespace hostpanels
