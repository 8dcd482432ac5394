#pragma once
// The timer, kind "VB.Timer": raises Timer every Interval milliseconds
// (0 stops it, at most 65535) while Enabled, on the loop of the thread that
// made it and so on the process clock. It ticks only at run time (UserMode).
#include "platform/loop/EventLoop.h"
#include "platform/ui/host/UserControl.h"

namespace plat {

class CTimerControl final : public CUserControl<CTimerControl> {
public:
    static constexpr char16_t kKind[] = u"VB.Timer";
    static constexpr DISPID kTimerEvent = 1;

    CTimerControl() = default;
    ~CTimerControl() override { Stop(); }

    static const CDispatchTable& DispatchTable();

    LONG Interval() const { return m_interval; }
    // 380 outside 0 to 65535.
    HRESULT SetInterval(LONG ms);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

protected:
    void OnInitProperties() override { Restart(); }
    void OnTerminate() override;

private:
    void Restart();
    void Stop();
    void Tick();

    LONG m_interval = 0;
    bool m_enabled = true;
    bool m_ended = false;
    CEventLoop::TimerId m_timer = 0;
};

} // namespace plat
