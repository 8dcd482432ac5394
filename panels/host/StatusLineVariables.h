#pragma once
// The reserved host variables that the container shows on its bottom bar
// when the core shows them: the DTM's online state as the status icon and
// text, the progress of a running job as the status line's value and
// alternative text.
#include "core/automation/WrapperInterfaces.h"

#include <cstdint>
#include <string_view>

class BottomBarControl;

namespace hostpanels {

inline constexpr char16_t kOnlineStateVariable[] = u"__KVX__DTMOnlineState";
inline constexpr char16_t kProgressValueVariable[] = u"__KVX__ProgressValue";
inline constexpr char16_t kProgressTitleVariable[] = u"__KVX__ProgressTitle";

// The core's text "Offline", shown with the computer icon.
inline constexpr std::uint32_t kOfflineTextId = 1808;

// The status line's icons.
enum EStatusIcon : std::int32_t {
    kComputerIcon = 0,
    kGreyPlugsIcon = 1,
    kRedPlugsIcon = 2,
    kGreenPlugsIcon = 3,
};

// The icon of an online state (i_enumDTMOnlineStates): no connection is
// the computer for an offline function, grey plugs for one that needs the
// device; connecting grey; preparing to disconnect, disconnecting,
// checking and connected green; not connected and every other value red.
EStatusIcon OnlineStateIcon(std::int32_t onlineState, bool onlineRequired);

// The icon of the variable's value, then its text (ShowOnlineStateText).
void ShowOnlineState(BottomBarControl& bar, ICDDVariable& onlineState, bool onlineRequired);
// With the computer icon "Offline" in the text language, else the
// variable's display text translated; the status tooltip the same text.
void ShowOnlineStateText(BottomBarControl& bar, ICDDVariable& onlineState);

// "__KVX__ProgressValue" becomes the status line's value; an empty
// "__KVX__ProgressTitle" clears the alternative text and brings the
// status text back from the tooltip (the last online-state text), any
// other title becomes the alternative text, translated. False for a
// variable of another name, which changes nothing.
bool ShowProgressVariable(BottomBarControl& bar, std::u16string_view name, ICDDVariable& variable);

} // namespace hostpanels
