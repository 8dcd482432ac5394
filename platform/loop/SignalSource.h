#pragma once
// Signals and a timer for one owner, delivered on the owning thread's loop.
// Every Signal leads to one signal event with the same data, later, in the
// order of the Signal calls, never inside the call that signalled. Events of
// one source never nest: while a handler of the source runs (and pumps the
// loop, say), further signals wait until it has returned, and timer ticks
// that fall due meanwhile are dropped as a window timer's would be.
#include "platform/loop/EventLoop.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace plat {

template <typename Data>
class CSignalSource {
public:
    using SignalHandler = std::function<void(const Data&)>;
    using TimerHandler = std::function<void()>;

    // Bound to the calling thread's loop.
    CSignalSource(SignalHandler onSignal, TimerHandler onTimer)
        : m_state(std::make_shared<CState>(std::move(onSignal), std::move(onTimer)))
    {
        m_state->self = m_state;
    }
    ~CSignalSource()
    {
        StopTimer();
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->alive = false;
        m_state->pending.clear();
    }
    CSignalSource(const CSignalSource&) = delete;
    CSignalSource& operator=(const CSignalSource&) = delete;

    // Any thread while the source exists.
    void Signal(Data data)
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->pending.push_back(std::move(data));
        }
        CState::PostDelivery(m_state);
    }

    // Owning thread. Restarts the timer when it runs.
    void StartTimer(std::uint32_t intervalMs)
    {
        StopTimer();
        std::weak_ptr<CState> weak = m_state;
        m_timer = m_state->loop->SetTimer(intervalMs, [weak] {
            if (auto state = weak.lock())
                state->Tick();
        });
    }
    void StopTimer()
    {
        if (m_timer) {
            m_state->loop->KillTimer(m_timer);
            m_timer = 0;
        }
    }
    bool TimerRunning() const { return m_timer != 0; }

private:
    struct CState {
        CState(SignalHandler s, TimerHandler t)
            : loop(CEventLoop::CurrentShared()), onSignal(std::move(s)), onTimer(std::move(t))
        {
        }

        static void PostDelivery(const std::shared_ptr<CState>& state)
        {
            std::weak_ptr<CState> weak = state;
            state->loop->Post([weak] {
                if (auto self = weak.lock())
                    self->DeliverOne();
            });
        }

        void DeliverOne()
        {
            Data data;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!alive || pending.empty())
                    return;
                if (inHandler) {
                    ++deferred;
                    return;
                }
                data = std::move(pending.front());
                pending.pop_front();
                inHandler = true;
            }
            RunHandler([&] { onSignal(data); });
        }

        void Tick()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (inHandler || !alive)
                    return;
            }
            RunHandler(onTimer);
        }

        template <typename Fn>
        void RunHandler(Fn&& handler)
        {
            // The handler may end the source; this state outlives the call.
            std::shared_ptr<CState> keep = self.lock();
            {
                std::lock_guard<std::mutex> lock(mutex);
                inHandler = true;
            }
            try {
                handler();
            } catch (...) {
                Finish();
                throw;
            }
            Finish();
        }

        void Finish()
        {
            int redeliver;
            {
                std::lock_guard<std::mutex> lock(mutex);
                inHandler = false;
                redeliver = deferred;
                deferred = 0;
            }
            const std::shared_ptr<CState> me = self.lock();
            for (int i = 0; i < redeliver && me; ++i)
                PostDelivery(me);
        }

        std::shared_ptr<CEventLoop> loop;
        SignalHandler onSignal;
        TimerHandler onTimer;
        std::weak_ptr<CState> self;
        std::mutex mutex;
        std::deque<Data> pending;
        bool alive = true;
        bool inHandler = false;
        int deferred = 0;
    };

    std::shared_ptr<CState> m_state;
    CEventLoop::TimerId m_timer = 0;
};

} // namespace plat
