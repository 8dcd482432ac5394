#pragma once
// The container's life signal: the bottom bar's indicator moves while the
// core shows objects or communicates, at most once per 250 ms so that a
// burst of values does not spin it. The time of the last signal is the
// container's; these rules decide when and in which colour.
#include "host/jobs/GuiContainer.h"

#include <cstdint>
#include <optional>

class BottomBarControl;

namespace hostpanels {

inline constexpr std::uint32_t kLifeSignalIntervalMs = 250;

// Whether a signal is due at tick `now` (plat::CClock::TickCount) when the
// last one was given at tick `last`: more than 250 ms later, or at once
// when the tick count is below the last one (it wrapped). The ticks are
// taken as unsigned and subtracted modulo 2^32, so no tick value, 2^31
// included, overflows the test.
bool IsLifeSignalDue(std::uint32_t last, std::uint32_t now);

// What makes the container give a signal.
enum class ELifeSignalCause {
    ShownObject, // IDDGUI::ShowObject
    CommunicationStarted, // CommunicationSignal 0: always signals
    CommunicationInProgress, // CommunicationSignal 1
};

// The colour of the bar's LifeSignal for the container's bar style: the
// big bar 1; the small bar 2 for a communication and for a shown object
// while definitions wait to be read, else 1; no signal without a bar.
std::optional<std::int32_t> LifeSignalColor(i_enumBottomBarStyle style, ELifeSignalCause cause,
                                            bool definitionsWaiting);

// Gives the signal when the cause calls for one now: a started
// communication always and without touching `last`; the others only when
// due, and then `last` becomes now even when the style shows none.
void GiveLifeSignal(BottomBarControl& bar, std::uint32_t& last, ELifeSignalCause cause, i_enumBottomBarStyle style,
                    bool definitionsWaiting);

} // namespace hostpanels
