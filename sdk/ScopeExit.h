#pragma once
// Runs a cleanup when the scope ends, also when it ends by a failure: the
// observers' walks use it to clear their dispatching state and drop the
// records detached meanwhile whatever a sink does.
#include <utility>

template <typename Cleanup>
class CScopeExit {
public:
    explicit CScopeExit(Cleanup cleanup) : m_cleanup(std::move(cleanup)) {}
    ~CScopeExit() { m_cleanup(); }
    CScopeExit(const CScopeExit&) = delete;
    CScopeExit& operator=(const CScopeExit&) = delete;

private:
    Cleanup m_cleanup;
};
