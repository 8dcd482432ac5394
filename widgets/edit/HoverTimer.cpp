/*
 * Adds the hover timer as a child of the owner's control collection and removes it again, passing
 * only its timer event on to the given callback.
 */
#include "widgets/edit/HoverTimer.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/host/ControlCollection.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TimerControl.h"

#include <utility>

void CHoverTimer::Start(std::function<void()> tick)
{
    if (m_timer)
        return;
    plat::CExtender* timer = nullptr;
    if (FAILED(m_controls.Add(plat::CTimerControl::kKind, kName, nullptr, &timer)) || !timer)
        return;
    if (auto* control = dynamic_cast<plat::CTimerControl*>(timer->Control())) {
        control->SetInterval(kInterval);
        control->SetEnabled(true);
    }
    // The handler receives every event of the child, and only the timer's own event calls tick.
    timer->OnAnyEvent([tick = std::move(tick)](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Dispid() == plat::CTimerControl::kTimerEvent)
            tick();
    });
    m_timer = plat::CComPtr<plat::CExtender>(timer);
}

void CHoverTimer::Stop()
{
    // The member is cleared first, so Running answers false and a later Start makes a new timer
    // even when the removal below fails.
    const plat::CComPtr<plat::CExtender> timer = std::exchange(m_timer, {});
    if (!timer)
        return;
    if (auto* control = dynamic_cast<plat::CTimerControl*>(timer->Control()))
        control->SetEnabled(false);
    plat::TryStep([this] { return m_controls.Remove(kName); });
}
