#pragma once
// A worker thread with a loop of its own: work posted to it, and calls made
// into it, run on that thread in order. Stands in for a single-threaded
// apartment.
#include "platform/loop/EventLoop.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {

enum class EStartResult { Started, AlreadyRunning, Failed };
enum class EStopResult {
    Stopped,    // the worker ended within the time-out
    NotRunning, // there was no worker
    Abandoned   // the time-out ran out; the worker ends on its own once its current work returns
};

class CApartment {
public:
    using Init = std::function<bool()>;
    using Cleanup = std::function<void()>;

    CApartment() = default;
    // Stops a running worker, waiting as long as it takes.
    ~CApartment();
    CApartment(const CApartment&) = delete;
    CApartment& operator=(const CApartment&) = delete;

    // Starts the worker and waits until it is ready. `init` runs first on
    // the worker (false fails the start, and the worker ends); `cleanup`
    // runs on the worker after its loop has ended.
    EStartResult Start(Init init = {}, Cleanup cleanup = {}, std::uint32_t timeoutMs = kInfinite);
    bool IsRunning() const;

    // The worker's loop; null without a running worker.
    std::shared_ptr<CEventLoop> Loop() const;
    bool Post(CEventLoop::Work work);
    ECallResult Call(const CEventLoop::Work& work, std::uint32_t timeoutMs = kInfinite);

    // Asks the worker to end after its current work and waits for it,
    // without pumping the calling thread's loop.
    EStopResult Stop(std::uint32_t timeoutMs);

private:
    struct CShared {
        std::mutex mutex;
        std::condition_variable changed;
        std::shared_ptr<CEventLoop> loop;
        bool ready = false;
        bool failed = false;
        bool ended = false;
        bool quitRequested = false;
    };

    static void WorkerBody(const std::shared_ptr<CShared>& shared, const Init& init, const Cleanup& cleanup);

    std::shared_ptr<CShared> m_shared;
    std::thread m_thread;
};

} // namespace plat
