#pragma once
// CProcessingLock: keeps the SDK manager's update cycle, its exclusive
// grant and its description processing from running inside one another.
// Those steps run on the manager's thread and call out to observers,
// display controls and modules, which may call straight back into another
// such step; that nested try must fail (the step is then deferred or
// refused), never enter a second time and never deadlock. A try from
// another thread waits until the holder leaves.
//
// A try takes the section (recursive, so that the nested try on the
// holder's thread gets through to the busy flag) and then the busy flag;
// when the flag is set already, the section is left at once and the try
// fails. Leave clears the flag and leaves the section. The manager's own
// operations do not take the lock.
#include <atomic>
#include <mutex>

class CProcessingLock {
public:
    CProcessingLock() = default;
    CProcessingLock(const CProcessingLock&) = delete;
    CProcessingLock& operator=(const CProcessingLock&) = delete;

    // True when the lock was taken; the caller must Leave it.
    bool TryEnter();
    // Only after a successful TryEnter, on the same thread.
    void Leave();
    bool IsBusy() const { return m_busy.load(); }

private:
    std::recursive_mutex m_section;
    std::atomic<bool> m_busy{false};
};

// Tries the lock for one scope and leaves it at the scope's end, also when
// the scope ends by an exception.
class CProcessingLockGuard {
public:
    explicit CProcessingLockGuard(CProcessingLock& lock) : m_lock(lock), m_entered(lock.TryEnter()) {}
    ~CProcessingLockGuard()
    {
        if (m_entered)
            m_lock.Leave();
    }
    CProcessingLockGuard(const CProcessingLockGuard&) = delete;
    CProcessingLockGuard& operator=(const CProcessingLockGuard&) = delete;

    bool Entered() const { return m_entered; }

private:
    CProcessingLock& m_lock;
    bool m_entered;
};
