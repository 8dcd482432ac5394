#pragma once
// The event loop of one thread. Work posted to it runs in the order it was
// posted, always later than the call that posted it: only when the thread
// pumps. Timers tick on the owning thread while it pumps, on the process
// clock (plat::CClock), so tests move them with a virtual clock. A pass may
// be nested inside a handler (a wait that keeps the thread's messages
// flowing); Depth() tells how many such nested passes are running.
//
// Any thread may Post, Quit or Call; everything else belongs to the owning
// thread.
#include "platform/loop/ClockWait.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace plat {

enum class ECallResult {
    Done,      // the work ran to its end on the target thread
    TimedOut,  // the time-out ran out first; work not yet started never starts
    LoopGone   // the target thread ended before the work could run
};

class CEventLoop : public std::enable_shared_from_this<CEventLoop> {
public:
    using Work = std::function<void()>;
    using TimerId = std::uint32_t;
    using HandlerId = std::uint32_t;

    // Windows never runs a timer faster than this.
    static constexpr std::uint32_t kMinTimerIntervalMs = 10;

    // The calling thread's loop, made on first use; it closes when the thread ends.
    static CEventLoop& Current();
    static std::shared_ptr<CEventLoop> CurrentShared();

    CEventLoop(const CEventLoop&) = delete;
    CEventLoop& operator=(const CEventLoop&) = delete;
    ~CEventLoop();

    // A small number naming the owning thread, unique in the process.
    std::uint32_t ThreadId() const { return m_threadId; }
    bool IsOwnerThread() const;

    // Any thread. False (and the work is dropped) once the owning thread has ended.
    bool Post(Work work);
    // Any thread: makes Run return after its current pass; final for the loop.
    void Quit();
    bool QuitRequested() const;

    // One nested pass: the work posted before the pass began, then the pass
    // handlers, then every timer that is due (each at most once, in the
    // order of their due times). Counted in Depth() while it runs. Answers
    // how much work and how many ticks ran.
    std::size_t PumpOnce();
    // The same pass as the thread's own main loop would run it; not counted.
    std::size_t RunPending();
    // Passes running PumpOnce (or PumpUntil) on this thread now.
    int Depth() const { return m_depth; }
    // The thread's main loop: passes until Quit.
    void Run();
    // A re-entrant wait: nested passes until `done` answers true (true) or
    // `timeoutMs` run out on the process clock (false). Between passes the
    // thread sleeps until work arrives, a slice at most (see ClockWait.h).
    // On a virtual clock an idle pass moves the clock on to the next due
    // timer or the time-out at once, unless the thread waits for another
    // thread's answer (Call), which takes real time: such a wait goes on a
    // slice at a time.
    bool PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs);

    // Owning thread. The tick runs every `intervalMs` (at least the minimum)
    // until KillTimer; ticks missed while the thread did not pump are not
    // made up for.
    TimerId SetTimer(std::uint32_t intervalMs, Work tick);
    bool KillTimer(TimerId id);
    std::optional<std::uint64_t> NextTimerDue() const;
    // The timers set and not killed.
    std::size_t TimerCount() const { return m_timers.size(); }

    // Owning thread. Called once in every pass, after the posted work and
    // before the timers (the window layer paints there).
    HandlerId AddPassHandler(Work handler);
    void RemovePassHandler(HandlerId id);

    // Runs `work` on this loop's thread and waits for it; the calling thread
    // meanwhile keeps running its own loop, so calls made back to it are
    // served. On the owning thread the work runs at once. An exception that
    // leaves the work is thrown again in the caller.
    ECallResult Call(const Work& work, std::uint32_t timeoutMs = kInfinite);

private:
    struct CTimer {
        std::uint32_t interval;
        std::uint64_t due;
        std::shared_ptr<Work> tick;
    };
    struct CPassHandler {
        HandlerId id;
        std::shared_ptr<Work> handler;
    };
    class CDepthGuard;
    class CLoopHolder;

    CEventLoop();
    std::size_t Pass();
    std::size_t RunPostedWork();
    void RunPassHandlers();
    std::size_t FireDueTimers();
    bool HasDueTimer() const;
    // Sleeps until work is posted, a timer is due or `maxMs` of real time
    // have passed; answers whether there is something to run.
    bool WaitForWork(std::uint32_t maxMs);
    // PumpUntil's wait between two passes on a virtual clock.
    void PassIdleVirtualTime(std::optional<std::uint64_t> deadline);
    void Close();
    void RequireOwner(const char* operation) const;

    const std::uint32_t m_threadId;
    const std::thread::id m_owner;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Work> m_queue;
    bool m_closed = false;
    bool m_quit = false;

    int m_depth = 0;
    // Calls into other loops that this thread waits for now.
    int m_awaitedCalls = 0;
    TimerId m_nextTimerId = 1;
    std::map<TimerId, CTimer> m_timers;
    HandlerId m_nextHandlerId = 1;
    std::vector<CPassHandler> m_passHandlers;
};

} // namespace plat
