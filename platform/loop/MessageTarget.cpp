/*
 * Wraps the handler in a shared state that posted messages and timer ticks capture, so work still
 * queued after the target dies finds alive false and skips the handler. Timers map the caller's
 * ids to loop timer ids.
 */
#include "platform/loop/MessageTarget.h"

namespace plat {

CMessageTarget::CMessageTarget(Handler handler)
    : m_loop(CEventLoop::CurrentShared()), m_state(std::make_shared<CState>(std::move(handler)))
{
}

CMessageTarget::~CMessageTarget()
{
    // Queued posts are not removed from the loop; clearing this first turns them into no-ops.
    m_state->alive = false;
    for (const auto& entry : m_timers)
        m_loop->KillTimer(entry.second);
}

bool CMessageTarget::Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::shared_ptr<CState> state = m_state;
    return m_loop->Post([state, message, wParam, lParam] {
        if (state->alive)
            state->handler(message, wParam, lParam);
    });
}

std::intptr_t CMessageTarget::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    std::shared_ptr<CState> state = m_state;
    return state->handler(message, wParam, lParam);
}

void CMessageTarget::SetTimer(std::uintptr_t id, std::uint32_t intervalMs, std::intptr_t lParam)
{
    // Setting an id that already runs replaces its timer, so one id never has two ticks.
    KillTimer(id);
    std::shared_ptr<CState> state = m_state;
    m_timers[id] = m_loop->SetTimer(intervalMs, [state, id, lParam] {
        if (state->alive)
            state->handler(kTimerMessage, id, lParam);
    });
}

bool CMessageTarget::KillTimer(std::uintptr_t id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    m_loop->KillTimer(it->second);
    m_timers.erase(it);
    return true;
}

} // namespace plat
