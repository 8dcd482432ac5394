/*
 * GiveLifeSignal tests the interval with IsLifeSignalDue, moves the caller's last tick forward,
 * and takes the colour from LifeSignalColor before calling the bar.
 */
#include "panels/host/LifeSignal.h"

#include "panels/host/BottomBarControl.h"
#include "platform/base/Clock.h"

namespace hostpanels {

namespace {

constexpr std::int32_t kFirstColumn = 1;
constexpr std::int32_t kSecondColumn = 2;

} // namespace

bool IsLifeSignalDue(std::uint32_t last, std::uint32_t now)
{
    // With last 1000, now 1251 is due (251 > 250) but now 1250 is not. With last 4294967000, now
    // 100 is due at once because last > now.
    return last > now || now - last > kLifeSignalIntervalMs;
}

std::optional<std::int32_t> LifeSignalColor(i_enumBottomBarStyle style, ELifeSignalCause cause, bool definitionsWaiting)
{
    switch (style) {
    case i_bbsBig:
        return kFirstColumn;
    case i_bbsSmall:
        // On the small bar, only a shown object with no definitions waiting gets the first column.
        if (cause != ELifeSignalCause::ShownObject || definitionsWaiting)
            return kSecondColumn;
        return kFirstColumn;
    default:
        // Any style other than the big or small bar gives no colour.
        return std::nullopt;
    }
}

void GiveLifeSignal(BottomBarControl& bar, std::uint32_t& last, ELifeSignalCause cause, i_enumBottomBarStyle style,
                    bool definitionsWaiting)
{
    if (cause != ELifeSignalCause::CommunicationStarted) {
        const std::uint32_t now = plat::CClock::TickCount();
        if (!IsLifeSignalDue(last, now))
            return;
        last = now;
    }
    if (const auto color = LifeSignalColor(style, cause, definitionsWaiting))
        bar.LifeSignal(*color, false);
}

} // namespace hostpanels
