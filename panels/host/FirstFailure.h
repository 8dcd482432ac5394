#pragma once
// Steps that must all run even when one of them fails, as a batch that
// should not stop half done: each step runs on its own, the first failure
// is kept and raised once every step has had its turn.
#include <exception>
#include <utility>

namespace hostpanels {

class CFirstFailure {
public:
    template <typename Step>
    void Run(Step&& step) noexcept
    {
        try {
            std::forward<Step>(step)();
        } catch (...) {
            if (!m_first)
                m_first = std::current_exception();
        }
    }

    bool Failed() const { return static_cast<bool>(m_first); }
    // Raises the first failure again; nothing when every step succeeded.
    void RaiseFirst() const
    {
        if (m_first)
            std::rethrow_exception(m_first);
    }

private:
    std::exception_ptr m_first;
};

} // namespace hostpanels
