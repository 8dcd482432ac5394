#pragma once
// The hover timer "tmrHit" of a control that tracks the pointer over its
// buttons: a 70 ms timer child made when the pointer arrives and removed
// when it leaves, so that an idle control runs no timer. A window hears no
// mouse move once the pointer has left it; the ticks are how the control
// notices that, and that its container was disabled meanwhile.
//
// The owner stops the timer when it ends. Its children may be closed
// before that: the timer is held counted, and removing a child that has
// gone already is no error here.
#include "platform/com/ComPtr.h"

#include <functional>

namespace plat {
class CControlCollection;
class CExtender;
} // namespace plat

class CHoverTimer {
public:
    static constexpr LONG kInterval = 70;
    static constexpr char16_t kName[] = u"tmrHit";

    explicit CHoverTimer(plat::CControlCollection& controls) : m_controls(controls) { }
    CHoverTimer(const CHoverTimer&) = delete;
    CHoverTimer& operator=(const CHoverTimer&) = delete;

    // Makes the timer, which calls `tick` on every tick; nothing while it
    // runs, and nothing when it cannot be made.
    void Start(std::function<void()> tick);
    // Errors ignored.
    void Stop();
    bool Running() const { return static_cast<bool>(m_timer); }

private:
    plat::CControlCollection& m_controls;
    plat::CComPtr<plat::CExtender> m_timer;
};
