#include "platform/loop/EventLoop.h"

#include "platform/base/Clock.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <tuple>

namespace plat {

namespace {

std::atomic<std::uint32_t> g_nextThreadId{1};

struct CCallState {
    std::mutex mutex;
    bool done = false;
    bool cancelled = false;
    bool abandoned = false;
    std::exception_ptr error;
};

// Travels with the posted work of a Call. Work that is dropped unrun (its
// thread ended) tells the waiting caller so through the ticket's end.
class CCallTicket {
public:
    CCallTicket(std::shared_ptr<CCallState> state, std::shared_ptr<CEventLoop> caller)
        : m_state(std::move(state)), m_caller(std::move(caller)) {}
    CCallTicket(const CCallTicket&) = delete;
    CCallTicket& operator=(const CCallTicket&) = delete;
    ~CCallTicket()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            if (m_state->done)
                return;
            m_state->abandoned = true;
        }
        WakeCaller();
    }

    void Run(const CEventLoop::Work& work)
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            if (m_state->cancelled)
                return;
        }
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->error = error;
            m_state->done = true;
        }
        WakeCaller();
    }

private:
    void WakeCaller() { m_caller->Post([] {}); }

    std::shared_ptr<CCallState> m_state;
    std::shared_ptr<CEventLoop> m_caller;
};

} // namespace

class CEventLoop::CDepthGuard {
public:
    explicit CDepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~CDepthGuard() { --m_depth; }
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;

private:
    int& m_depth;
};

// Owns the thread's loop and closes it when the thread ends, so that work
// posted afterwards is refused instead of waiting forever.
class CEventLoop::CLoopHolder {
public:
    ~CLoopHolder()
    {
        if (m_loop)
            m_loop->Close();
    }
    const std::shared_ptr<CEventLoop>& Get()
    {
        if (!m_loop)
            m_loop = std::shared_ptr<CEventLoop>(new CEventLoop());
        return m_loop;
    }

private:
    std::shared_ptr<CEventLoop> m_loop;
};

CEventLoop& CEventLoop::Current()
{
    return *CurrentShared();
}

std::shared_ptr<CEventLoop> CEventLoop::CurrentShared()
{
    thread_local CLoopHolder holder;
    return holder.Get();
}

CEventLoop::CEventLoop()
    : m_threadId(g_nextThreadId.fetch_add(1)), m_owner(std::this_thread::get_id())
{
}

CEventLoop::~CEventLoop() = default;

bool CEventLoop::IsOwnerThread() const
{
    return std::this_thread::get_id() == m_owner;
}

void CEventLoop::RequireOwner(const char* operation) const
{
    if (!IsOwnerThread())
        throw std::logic_error(std::string("CEventLoop::") + operation + " called from another thread");
}

bool CEventLoop::Post(Work work)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_closed) {
            m_queue.push_back(std::move(work));
            m_wake.notify_all();
            return true;
        }
    }
    // Dropped outside the lock: its end may post elsewhere.
    work = nullptr;
    return false;
}

void CEventLoop::Quit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
    m_wake.notify_all();
}

bool CEventLoop::QuitRequested() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_quit;
}

void CEventLoop::Close()
{
    std::deque<Work> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        dropped.swap(m_queue);
    }
    dropped.clear();
    m_timers.clear();
    m_passHandlers.clear();
}

std::size_t CEventLoop::PumpOnce()
{
    RequireOwner("PumpOnce");
    CDepthGuard guard(m_depth);
    return Pass();
}

std::size_t CEventLoop::RunPending()
{
    RequireOwner("RunPending");
    return Pass();
}

std::size_t CEventLoop::Pass()
{
    std::size_t ran = RunPostedWork();
    RunPassHandlers();
    return ran + FireDueTimers();
}

std::size_t CEventLoop::RunPostedWork()
{
    std::size_t count;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        count = m_queue.size();
    }
    std::size_t ran = 0;
    for (; ran < count; ++ran) {
        Work work;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty())
                break;
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work();
    }
    return ran;
}

// The handlers registered when the pass began, each unless removed before
// its turn. The list stays in the order of the ascending IDs, so the next
// handler is the first with a higher ID than the last one run; a pass that
// runs on every turn of the loop copies no list.
void CEventLoop::RunPassHandlers()
{
    const HandlerId newest = m_nextHandlerId - 1;
    HandlerId last = 0;
    for (;;) {
        const auto next = std::find_if(m_passHandlers.begin(), m_passHandlers.end(),
                                       [&](const CPassHandler& h) { return h.id > last; });
        if (next == m_passHandlers.end() || next->id > newest)
            return;
        last = next->id;
        const std::shared_ptr<Work> handler = next->handler;
        (*handler)();
    }
}

std::size_t CEventLoop::FireDueTimers()
{
    const std::uint64_t now = CClock::NowMs();
    std::vector<std::pair<std::uint64_t, TimerId>> due;
    for (const auto& [id, timer] : m_timers)
        if (timer.due <= now)
            due.emplace_back(timer.due, id);
    std::sort(due.begin(), due.end());

    std::size_t fired = 0;
    for (const auto& [dueAt, id] : due) {
        auto it = m_timers.find(id);
        if (it == m_timers.end() || it->second.due > now)
            continue;
        CTimer& timer = it->second;
        const std::uint64_t next = timer.due + timer.interval;
        timer.due = next > now ? next : now + timer.interval;
        const std::shared_ptr<Work> tick = timer.tick;
        (*tick)();
        ++fired;
    }
    return fired;
}

bool CEventLoop::HasDueTimer() const
{
    const auto next = NextTimerDue();
    return next && *next <= CClock::NowMs();
}

std::optional<std::uint64_t> CEventLoop::NextTimerDue() const
{
    std::optional<std::uint64_t> next;
    for (const auto& entry : m_timers)
        if (!next || entry.second.due < *next)
            next = entry.second.due;
    return next;
}

bool CEventLoop::WaitForWork(std::uint32_t maxMs)
{
    if (HasDueTimer())
        return true;
    std::uint32_t waitMs = maxMs;
    if (!ClockIsVirtual()) {
        if (const auto next = NextTimerDue()) {
            const std::uint64_t now = CClock::NowMs();
            waitMs = static_cast<std::uint32_t>(std::min<std::uint64_t>(waitMs, *next - now));
        }
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [this] { return !m_queue.empty() || m_quit; };
    if (waitMs == kInfinite)
        m_wake.wait(lock, ready);
    else
        m_wake.wait_for(lock, std::chrono::milliseconds(waitMs), ready);
    const bool posted = ready();
    lock.unlock();
    return posted || HasDueTimer();
}

void CEventLoop::Run()
{
    RequireOwner("Run");
    for (;;) {
        RunPending();
        if (QuitRequested())
            return;
        // A virtual clock moves without telling anyone: look at it again after a slice.
        WaitForWork(ClockIsVirtual() ? kWaitSliceMs : kInfinite);
    }
}

bool CEventLoop::PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs)
{
    RequireOwner("PumpUntil");
    const std::uint64_t deadline = CClock::NowMs() + timeoutMs;
    for (;;) {
        PumpOnce();
        if (done())
            return true;
        if (timeoutMs != kInfinite && CClock::NowMs() >= deadline)
            return false;
        if (ClockIsVirtual())
            PassIdleVirtualTime(timeoutMs == kInfinite ? std::nullopt : std::optional(deadline));
        else
            WaitForWork(kWaitSliceMs);
    }
}

// Nothing moves a virtual clock while the thread merely waits: the wait
// moves it to the next due timer (the deadline at the latest), so that a
// time-out of minutes passes in as many passes as timers fire. Work that
// only another thread can bring (an awaited call, or a wait without timer
// or deadline) gets real time, a slice at a time, each counted as a slice
// of the clock.
void CEventLoop::PassIdleVirtualTime(std::optional<std::uint64_t> deadline)
{
    std::optional<std::uint64_t> wake = NextTimerDue();
    if (deadline)
        wake = wake ? std::min(*wake, *deadline) : *deadline;
    if (m_awaitedCalls > 0 || !wake) {
        if (!WaitForWork(kWaitSliceMs))
            CClock::Sleep(kWaitSliceMs);
        return;
    }
    if (WaitForWork(0))
        return;
    const std::uint64_t now = CClock::NowMs();
    if (*wake > now)
        CClock::Sleep(static_cast<std::uint32_t>(std::min<std::uint64_t>(*wake - now, kInfinite - 1)));
}

CEventLoop::TimerId CEventLoop::SetTimer(std::uint32_t intervalMs, Work tick)
{
    RequireOwner("SetTimer");
    const std::uint32_t interval = std::max(intervalMs, kMinTimerIntervalMs);
    const TimerId id = m_nextTimerId++;
    m_timers.emplace(id, CTimer{interval, CClock::NowMs() + interval, std::make_shared<Work>(std::move(tick))});
    return id;
}

bool CEventLoop::KillTimer(TimerId id)
{
    RequireOwner("KillTimer");
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    // The tick may be the one running: it stays alive through the pass's own reference.
    m_timers.erase(it);
    return true;
}

CEventLoop::HandlerId CEventLoop::AddPassHandler(Work handler)
{
    RequireOwner("AddPassHandler");
    const HandlerId id = m_nextHandlerId++;
    m_passHandlers.push_back(CPassHandler{id, std::make_shared<Work>(std::move(handler))});
    return id;
}

void CEventLoop::RemovePassHandler(HandlerId id)
{
    RequireOwner("RemovePassHandler");
    std::erase_if(m_passHandlers, [id](const CPassHandler& h) { return h.id == id; });
}

ECallResult CEventLoop::Call(const Work& work, std::uint32_t timeoutMs)
{
    if (IsOwnerThread()) {
        work();
        return ECallResult::Done;
    }
    auto state = std::make_shared<CCallState>();
    auto ticket = std::make_shared<CCallTicket>(state, CurrentShared());
    if (!Post([ticket, work] { ticket->Run(work); }))
        return ECallResult::LoopGone;
    ticket.reset();

    auto finished = [&state] {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->done || state->abandoned;
    };
    CEventLoop& waiting = Current();
    ++waiting.m_awaitedCalls;
    bool ended = false;
    try {
        ended = waiting.PumpUntil(finished, timeoutMs);
    } catch (...) {
        --waiting.m_awaitedCalls;
        throw;
    }
    --waiting.m_awaitedCalls;

    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!ended && !state->done) {
            state->cancelled = true;
            return ECallResult::TimedOut;
        }
        if (!state->done)
            return ECallResult::LoopGone;
        error = state->error;
    }
    if (error)
        std::rethrow_exception(error);
    return ECallResult::Done;
}

} // namespace plat
