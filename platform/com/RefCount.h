#pragma once
// Reference-count policies for plat::CComObject. Objects of one apartment
// count with plain integers; objects reached from several threads count
// atomically. Both start at 0 (the creator adds the first reference) and
// let their owner read and set the count: some objects set it on purpose
// in their final release.
#include "platform/com/WinTypes.h"

#include <atomic>

namespace plat {

class CPlainRefCount {
public:
    LONG Increment() { return ++m_count; }
    LONG Decrement() { return --m_count; }
    LONG Get() const { return m_count; }
    void Set(LONG count) { m_count = count; }

private:
    LONG m_count = 0;
};

class CAtomicRefCount {
public:
    LONG Increment() { return ++m_count; }
    LONG Decrement() { return --m_count; }
    LONG Get() const { return m_count.load(); }
    void Set(LONG count) { m_count.store(count); }

private:
    std::atomic<LONG> m_count{0};
};

} // namespace plat
