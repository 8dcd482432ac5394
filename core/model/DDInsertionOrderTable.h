#pragma once
// CDDInsertionOrderTable: a CDDHashTable that also remembers the order in
// which its entries went in. Iteration visits in the hash table's fixed
// order, so a set over this table keeps the binary and text forms of a
// hash-table set; EntryAt reaches the entries by their place in insertion
// order besides. An entry that is erased and put in again (a replacement)
// counts as the newest. A copy keeps the source's insertion order.
#include "core/model/DDHashTable.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class CDDInsertionOrderTable {
public:
    using key_type = CStrPP;
    using mapped_type = T;
    using value_type = typename CDDHashTable<T>::value_type;
    using size_type = typename CDDHashTable<T>::size_type;
    using iterator = typename CDDHashTable<T>::iterator;
    using const_iterator = typename CDDHashTable<T>::const_iterator;

    CDDInsertionOrderTable() = default;

    // The entries of the copy sit in nodes of its own: the order is found
    // again key by key.
    CDDInsertionOrderTable(const CDDInsertionOrderTable& other) : m_table(other.m_table)
    {
        m_order.reserve(other.m_order.size());
        for (const value_type* entry : other.m_order)
            m_order.push_back(&*m_table.find(entry->first));
    }

    CDDInsertionOrderTable& operator=(const CDDInsertionOrderTable& other)
    {
        if (this != &other) {
            CDDInsertionOrderTable copy(other);
            swap(copy);
        }
        return *this;
    }

    ~CDDInsertionOrderTable() = default;

    // The nodes stay where they are, so the recorded entries stay valid.
    void swap(CDDInsertionOrderTable& other) noexcept
    {
        m_table.swap(other.m_table);
        m_order.swap(other.m_order);
    }

    size_type size() const { return m_table.size(); }
    bool empty() const { return m_table.empty(); }

    iterator begin() { return m_table.begin(); }
    const_iterator begin() const { return m_table.begin(); }
    iterator end() { return m_table.end(); }
    const_iterator end() const { return m_table.end(); }

    iterator find(const CStrPP& key) { return m_table.find(key); }
    const_iterator find(const CStrPP& key) const { return m_table.find(key); }

    // Room for the new entry's place is made first, so that recording it
    // cannot fail once the entry is in.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const CStrPP& key, Args&&... args)
    {
        if (iterator present = m_table.find(key); present != m_table.end())
            return {present, false};
        if (m_order.size() == m_order.capacity())
            m_order.reserve(std::max<std::size_t>(kFirstOrderCapacity, 2 * m_order.size()));
        auto placed = m_table.try_emplace(key, std::forward<Args>(args)...);
        m_order.push_back(&*placed.first);
        return placed;
    }

    size_type erase(const CStrPP& key)
    {
        const iterator found = m_table.find(key);
        if (found == m_table.end())
            return 0;
        m_order.erase(std::find(m_order.begin(), m_order.end(), &*found));
        return m_table.erase(key);
    }

    void clear()
    {
        m_order.clear();
        m_table.clear();
    }

    // The entry that went in `position`-th (from 0) of those present, or null.
    value_type* EntryAt(size_type position) { return position < m_order.size() ? m_order[position] : nullptr; }
    const value_type* EntryAt(size_type position) const
    {
        return position < m_order.size() ? m_order[position] : nullptr;
    }

private:
    static constexpr std::size_t kFirstOrderCapacity = 8;

    CDDHashTable<T> m_table;
    // The table's entries, oldest first.
    std::vector<value_type*> m_order;
};

template <class T>
inline constexpr bool ddhash::IsHashTable<CDDInsertionOrderTable<T>> = true;
