/*
 * Creates each thread's UI state on first use and hooks a paint pass into that thread's loop. At
 * thread exit it removes the thread's windows, its timers and that hook.
 */
#include "platform/ui/ThreadUiState.h"

#include "platform/ui/Window.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"

namespace plat {

CThreadUiState& CThreadUiState::Current()
{
    thread_local CThreadUiState state;
    return state;
}

CThreadUiState::CThreadUiState() : m_loop(CEventLoop::CurrentShared())
{
    m_paintHandler = m_loop->AddPassHandler([] { detail::PaintPendingWindows(); });
}

CThreadUiState::~CThreadUiState()
{
    // The thread ends: its windows go without messages, since nothing can run them any more.
    CWindowManager& manager = CWindowManager::Instance();
    // Windows are matched by thread id, then marked destroyed and removed without any message
    // being sent to them.
    for (const auto& window : manager.All())
        if (window->threadId == ThreadId()) {
            window->destroyed = true;
            manager.DropTarget(*window);
            manager.Remove(window->handle);
        }
    for (const auto& timer : threadTimers)
        m_loop->KillTimer(timer.second);
    m_loop->RemovePassHandler(m_paintHandler);
}

} // namespace plat
