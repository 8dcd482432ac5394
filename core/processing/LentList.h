#pragma once
// CLentList: a list lent out of a spare that its owner keeps from one use to
// the next, so that a steady run of uses (a reply's items, read after read)
// makes the list's room once. The list comes empty and goes back empty with
// its room when the loan ends, also when an exception ends it. A use within
// a use (a read started by something a read calls) finds the spare lent out
// and makes a list of its own, which the spare keeps afterwards. Room for
// more than kKeptRoom items (a rare large reply) is given back, not kept.
#include <cstddef>
#include <utility>
#include <vector>

template <class T> class CLentList {
public:
    static constexpr std::size_t kKeptRoom = 1024;

    explicit CLentList(std::vector<T>& spare) : m_spare(spare), m_list(std::move(spare)) { m_list.clear(); }
    CLentList(const CLentList&) = delete;
    CLentList& operator=(const CLentList&) = delete;
    ~CLentList()
    {
        m_list.clear();
        if (m_list.capacity() <= kKeptRoom)
            m_spare = std::move(m_list);
    }

    std::vector<T>& operator*() { return m_list; }
    std::vector<T>* operator->() { return &m_list; }
    const std::vector<T>* operator->() const { return &m_list; }

private:
    std::vector<T>& m_spare;
    std::vector<T> m_list;
};
