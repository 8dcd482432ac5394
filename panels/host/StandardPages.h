#pragma once
// The standard pages of the DTM functions: which page a function id gets
// (access, action type, title, whether the function works on the online
// device, the page class) and the pages to add for it from the device's
// standard-menu entries.
#include "core/com/GUIInterfaces.h"
#include "core/processing/CoreEnumerations.h"
#include "core/processing/DeviceInformation.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostpanels {

// The page of a standard menu that names no ProgID of its own.
inline constexpr char16_t kStdParamProgId[] = u"Plotwidgets.ctrlStdParam";
inline constexpr char16_t kStdTrendProgId[] = u"Plotwidgets.ctrlStdTrend";
inline constexpr char16_t kCompareProgId[] = u"Hostpanels.ctrlCompare";

// The offline parameterisation function, which may show the communication
// page first.
inline constexpr std::int32_t kOfflineParameterizeFunction = i_kvxsMOfflineParameterize;
// The communication page's title: the core's text with all its languages.
inline constexpr std::uint32_t kCommunicationTitleText = 1500;

struct SStandardPage {
    std::int32_t functionId;
    // The core's standard text of the title; 0 for a literal title.
    std::uint32_t titleText;
    std::u16string_view literalTitle;
    i_enumDDAccessType access;
    // 0: the page offers no upload or download.
    std::int32_t actionType;
    std::u16string_view defaultProgId;
    // What the function sets m_bOnlineRequired to; none leaves it.
    std::optional<bool> onlineRequired;
    // A function whose device names no menu for it shows no page.
    bool needsMenuName;
};

// The row of a function id; null for ids without a standard page (0, 1,
// 14, 10000 and those beyond 10007 or below 0).
const SStandardPage* FindStandardPage(std::int32_t functionId);

// The title in the panels' text language: the standard text or the literal.
std::u16string StandardPageTitle(const SStandardPage& page);

// One page for the container to add.
struct SPageStart {
    i_enumDDAccessType access;
    std::u16string menuName;
    std::u16string title;
    enumGuiActions actionType;
    std::u16string progId;

    bool operator==(const SPageStart&) const = default;
};

struct SStandardPagePlan {
    std::optional<bool> onlineRequired;
    std::vector<SPageStart> pages;
};

// What the device says of its menus. Each may raise: a failing read counts
// as an empty text, and the plan goes on.
struct SDeviceMenus {
    // IDDInformation::StandardMenuEntry: the menu name, optionally followed by a ProgID in brackets.
    std::function<std::u16string(i_enumStandardMenu)> standardMenuEntry;
    // IDDInformation::StandardAttributeName of the communication menu.
    std::function<std::u16string()> communicationMenuName;
};

// The pages of a function, in the order they are added. The offline
// parameterisation function, with the connection menu on, gets the
// communication page first, whether or not its own menu follows.
SStandardPagePlan PlanStandardPages(std::int32_t functionId, bool useConnectionMenu, const SDeviceMenus& menus);

} // namespace hostpanels
