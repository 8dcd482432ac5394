/*
 * Runs a worker thread with its own event loop and shares a mutex-guarded block with it by shared
 * pointer. The worker runs init, publishes its loop and outcome, runs the loop until Quit, runs
 * cleanup and marks the block ended, waking waiters each time. Start waits for the ready or failed
 * answer; Loop, Post and Call reach the loop only while it is ready and not ended; Stop asks it to
 * quit and waits for ended.
 */
#include "platform/loop/Apartment.h"

#include <system_error>

namespace plat {

CApartment::~CApartment()
{
    Stop(kInfinite);
}

void CApartment::WorkerBody(const std::shared_ptr<CShared>& shared, const Init& init, const Cleanup& cleanup)
{
    // An empty init counts as success.
    const bool ready = !init || init();
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->loop = CEventLoop::CurrentShared();
        shared->ready = ready;
        shared->failed = !ready;
        shared->ended = !ready;
        // Stop may have asked to quit before the loop was published, when there was no loop to
        // quit; the flag carries that request so Run returns after its first pass.
        if (shared->quitRequested)
            shared->loop->Quit();
        shared->changed.notify_all();
    }
    if (!ready)
        return;
    shared->loop->Run();
    if (cleanup)
        cleanup();
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->ended = true;
    shared->changed.notify_all();
}

EStartResult CApartment::Start(Init init, Cleanup cleanup, std::uint32_t timeoutMs)
{
    if (m_thread.joinable() || IsRunning())
        return EStartResult::AlreadyRunning;
    auto shared = std::make_shared<CShared>();
    try {
        m_thread = std::thread([shared, init = std::move(init), cleanup = std::move(cleanup)] {
            WorkerBody(shared, init, cleanup);
        });
    } catch (const std::system_error&) {
        return EStartResult::Failed;
    }
    m_shared = shared;
    std::unique_lock<std::mutex> lock(shared->mutex);
    const bool answered = WaitWithClock(shared->changed, lock, [&] { return shared->ready || shared->failed; }, timeoutMs);
    if (answered && shared->ready)
        return EStartResult::Started;
    // Unlocked because Stop takes the same mutex; a start that timed out gets the same time-out
    // again for stopping.
    lock.unlock();
    Stop(timeoutMs);
    return EStartResult::Failed;
}

bool CApartment::IsRunning() const
{
    if (!m_shared)
        return false;
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->ready && !m_shared->ended;
}

std::shared_ptr<CEventLoop> CApartment::Loop() const
{
    if (!IsRunning())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->loop;
}

bool CApartment::Post(CEventLoop::Work work)
{
    const auto loop = Loop();
    return loop && loop->Post(std::move(work));
}

ECallResult CApartment::Call(const CEventLoop::Work& work, std::uint32_t timeoutMs)
{
    const auto loop = Loop();
    if (!loop)
        return ECallResult::LoopGone;
    return loop->Call(work, timeoutMs);
}

EStopResult CApartment::Stop(std::uint32_t timeoutMs)
{
    if (!m_thread.joinable())
        return EStopResult::NotRunning;
    std::shared_ptr<CShared> shared = m_shared;
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->quitRequested = true;
    if (shared->loop)
        shared->loop->Quit();
    const bool ended = WaitWithClock(shared->changed, lock, [&] { return shared->ended; }, timeoutMs);
    lock.unlock();
    // On time-out the thread is detached rather than joined, so the destructor does not block; the
    // worker holds its own reference to the block and can still write ended later.
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
    m_shared.reset();
    return ended ? EStopResult::Stopped : EStopResult::Abandoned;
}

} // namespace plat
