#pragma once
// The lock count of a server module: the number of its live objects and
// class-object locks. A module may be unloaded only while it is 0.
//
// ThisModuleLock() is the count of the shared module (or program) whose
// code calls it: hidden visibility gives every module its own copy, as a
// per-DLL global does on Windows. Build server modules with
// VISIBILITY_INLINES_HIDDEN so that the object templates that call it are
// never shared between modules.
#include "platform/com/WinTypes.h"

#include <atomic>

namespace plat {

class CModuleLock {
public:
    LONG Lock() { return ++m_count; }
    LONG Unlock() { return --m_count; }
    LONG Count() const { return m_count.load(); }

private:
    std::atomic<LONG> m_count{0};
};

[[gnu::visibility("hidden")]] inline CModuleLock& ThisModuleLock()
{
    static CModuleLock lock;
    return lock;
}

} // namespace plat
