/*
 * Keeps at most one event-loop timer running for the control and backs its two dispatch
 * properties. Property initialization and each change to Interval or Enabled go through Restart.
 * Restart first kills any running timer, then arms a new one only when the control is not
 * terminated, is enabled, has a non-zero interval, is sited and the container reports run mode.
 * Each tick raises the Timer event through the control's site. Termination sets a flag, so no
 * later setter can arm the timer again.
 */
#include "platform/ui/host/TimerControl.h"

#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/RuntimeErrors.h"

namespace plat {

namespace {

constexpr IID kTimerIid = MakeGuid("6E0F3C81-2C4B-4D8E-9A17-3B5C7D9E0F21");
constexpr DISPID kInterval = 1;
constexpr DISPID kEnabled = 2;
// Upper bound of Interval. Only 0 to 65535 gets past SetInterval, so the cast to an unsigned
// 32-bit period in Restart never sees a negative value.
constexpr LONG kMaxInterval = 65535;

} // namespace

const CDispatchTable& CTimerControl::DispatchTable()
{
    // Built once on the first call and then shared by every timer.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CTimerControl>(members)
            .Long(u"Interval", kInterval, &CTimerControl::Interval, &CTimerControl::SetInterval)
            .Bool(u"Enabled", kEnabled, &CTimerControl::Enabled, &CTimerControl::SetEnabled);
        return CDispatchTable(kTimerIid, u"Timer", std::move(members));
    }();
    return table;
}

HRESULT CTimerControl::SetInterval(LONG ms)
{
    // A rejected value leaves m_interval and any running timer as they were; for example, 70000
    // raises and the old period keeps ticking.
    if (ms < 0 || ms > kMaxInterval)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    m_interval = ms;
    Restart();
    return S_OK;
}

void CTimerControl::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    Restart();
}

void CTimerControl::OnTerminate()
{
    // Set before Stop, so Restart refuses to arm a timer once the control is terminated, even if
    // Interval or Enabled are set afterwards.
    m_ended = true;
    Stop();
}

void CTimerControl::Restart()
{
    Stop();
    if (m_ended || !m_enabled || m_interval == 0 || !Site() || !AmbientUserMode())
        return;
    // The callback captures this, so the timer has to be killed before the control goes away; the
    // destructor and OnTerminate both call Stop for that.
    m_timer = CEventLoop::Current().SetTimer(static_cast<std::uint32_t>(m_interval), [this] { Tick(); });
}

void CTimerControl::Stop()
{
    if (m_timer != 0)
        CEventLoop::Current().KillTimer(m_timer);
    // Zero marks that no timer is held, so a second Stop does nothing.
    m_timer = 0;
}

void CTimerControl::Tick()
{
    CControlEvents::Raise(*this, u"Timer", kTimerEvent);
}

} // namespace plat
