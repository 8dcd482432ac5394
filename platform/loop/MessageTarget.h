#pragma once
// A message target in the manner of a hidden window: numbered messages with
// two parameters are posted to it and reach its handler on the owning
// thread's loop, in order; timers are kept by id and deliver the timer
// message with the id as the first parameter. When the target goes, its
// queued messages and its timers go with it.
#include "platform/loop/EventLoop.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace plat {

class CMessageTarget {
public:
    using Handler = std::function<std::intptr_t(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;

    // The number the timer message has in the window system (WM_TIMER).
    static constexpr std::uint32_t kTimerMessage = 0x0113;

    // Bound to the calling thread's loop.
    explicit CMessageTarget(Handler handler);
    ~CMessageTarget();
    CMessageTarget(const CMessageTarget&) = delete;
    CMessageTarget& operator=(const CMessageTarget&) = delete;

    // Any thread, while the target exists. False when the owning thread has ended.
    bool Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // Owning thread: the handler runs now.
    std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

    // Owning thread. Starts timer `id` (again, with the new interval, when it
    // runs); each tick hands (kTimerMessage, id, lParam) to the handler.
    void SetTimer(std::uintptr_t id, std::uint32_t intervalMs, std::intptr_t lParam = 0);
    bool KillTimer(std::uintptr_t id);
    bool HasTimer(std::uintptr_t id) const { return m_timers.count(id) != 0; }

    CEventLoop& Loop() const { return *m_loop; }

private:
    struct CState {
        explicit CState(Handler h) : handler(std::move(h)) {}
        std::atomic<bool> alive{true};
        Handler handler;
    };

    std::shared_ptr<CEventLoop> m_loop;
    std::shared_ptr<CState> m_state;
    std::map<std::uintptr_t, CEventLoop::TimerId> m_timers;
};

} // namespace plat
