#pragma once
// What the window layer keeps per thread: the thread's top-level windows in
// z-order, the focus, the active window, the capture, whether the
// application is active, and the thread's timers without a window. It also
// hooks the thread's loop so that each pass paints the windows that need it.
#include "platform/loop/EventLoop.h"
#include "platform/ui/TwoEndedVector.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace plat {

class CWindow;

class CThreadUiState {
public:
    static CThreadUiState& Current();
    ~CThreadUiState();
    CThreadUiState(const CThreadUiState&) = delete;
    CThreadUiState& operator=(const CThreadUiState&) = delete;

    CEventLoop& Loop() { return *m_loop; }
    std::uint32_t ThreadId() const { return m_loop->ThreadId(); }

    // Top of the z-order first.
    CWindowList topLevel;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    bool appActive = true;
    // The window that was active when the application was deactivated.
    HWND activeBeforeDeactivation = nullptr;
    HCURSOR cursor = nullptr;
    std::map<UINT_PTR, CEventLoop::TimerId> threadTimers;
    UINT_PTR nextThreadTimerId = 0x7FF0;

private:
    CThreadUiState();

    std::shared_ptr<CEventLoop> m_loop;
    CEventLoop::HandlerId m_paintHandler = 0;
};

} // namespace plat
