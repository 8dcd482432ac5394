/*
 * Shows the reserved host variables on the bottom bar. The online state becomes a status icon and
 * a text, and the progress variables set the status line's value or alternative text.
 * ShowOnlineState sets the icon first because ShowOnlineStateText chooses its text by the icon now
 * shown. The online text is also copied into the bar's status tooltip, and an emptied progress
 * title restores the status text from there.
 */
#include "panels/host/StatusLineVariables.h"

#include "host/documents/WrapperRead.h"
#include "panels/host/BottomBarControl.h"
#include "panels/host/DTMStatus.h"
#include "panels/pages/TextLanguage.h"

namespace hostpanels {

namespace {

// i_enumDTMOnlineStates
constexpr std::int32_t kNoConnection = 0;
constexpr std::int32_t kNotConnected = 1;
constexpr std::int32_t kPrepareDisconnect = 10;
constexpr std::int32_t kDisconnecting = 11;
constexpr std::int32_t kConnecting = 20;
constexpr std::int32_t kCheckConnection = 21;
constexpr std::int32_t kConnected = 100;

plat::CComPtr<ICDDCommonVariant> ValueOf(ICDDVariable& variable)
{
    return WrapperRead(&variable, &ICDDVariable::get_Value);
}

} // namespace

EStatusIcon OnlineStateIcon(std::int32_t onlineState, bool onlineRequired)
{
    switch (onlineState) {
    case kNoConnection:
        // With no connection, the icon depends on whether the function needs the device.
        return onlineRequired ? kGreyPlugsIcon : kComputerIcon;
    case kNotConnected:
        return kRedPlugsIcon;
    case kPrepareDisconnect:
    case kDisconnecting:
    case kCheckConnection:
    case kConnected:
        return kGreenPlugsIcon;
    case kConnecting:
        return kGreyPlugsIcon;
    default:
        // Unlisted states, for example 50, show red like not connected.
        return kRedPlugsIcon;
    }
}

void ShowOnlineState(BottomBarControl& bar, ICDDVariable& onlineState, bool onlineRequired)
{
    // The state is read as an integer from the variable's value object.
    const LONG state = WrapperRead(ValueOf(onlineState).Get(), &ICDDCommonVariant::get_Int);
    bar.StatusLine().SetStatusIcon(OnlineStateIcon(state, onlineRequired));
    ShowOnlineStateText(bar, onlineState);
}

void ShowOnlineStateText(BottomBarControl& bar, ICDDVariable& onlineState)
{
    ctrlDTMStatus& line = bar.StatusLine();
    // Keyed off the icon already on the line, so SetStatusIcon must come first. With the computer
    // icon, the variable's display text is ignored.
    if (line.StatusIcon() == kComputerIcon)
        line.SetText(StdText(kOfflineTextId));
    else
        line.SetText(TranslatedText(WrapperRead(&onlineState, &ICDDVariable::get_DisplayString).View()));
    // Kept as the tooltip so ShowProgressVariable can put this text back when a job's title is
    // cleared.
    bar.SetDTMStatusToolTipText(line.Text());
    bar.Repaint();
}

bool ShowProgressVariable(BottomBarControl& bar, std::u16string_view name, ICDDVariable& variable)
{
    ctrlDTMStatus& line = bar.StatusLine();
    // The value name is matched first. Any name other than the two progress names returns false
    // before anything is read.
    if (name == kProgressValueVariable) {
        line.SetValue(WrapperRead(ValueOf(variable).Get(), &ICDDCommonVariant::get_Double));
        return true;
    }
    if (name != kProgressTitleVariable)
        return false;
    const plat::CBstr title = WrapperRead(ValueOf(variable).Get(), &ICDDCommonVariant::get_String);
    // An empty title ends the job display. The alternative text is cleared and the main text is
    // restored from the saved tooltip.
    if (title.View().empty()) {
        line.SetAltText(u"");
        line.SetText(bar.DTMStatusToolTipText());
    } else {
        line.SetAltText(TranslatedText(title.View()));
    }
    bar.Repaint();
    return true;
}

} // namespace hostpanels
