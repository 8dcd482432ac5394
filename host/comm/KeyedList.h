#pragma once
// CKeyedList: the host's keyed collection in the manner of a VB Collection.
// Entries keep the order in which they were added and are reached by key or
// by 1-based position; keys are unique texts compared without regard to case, as the
// collection compares them. Adding a key that is present, asking for a key
// that is not and a position outside the list fail with EHostError (VB
// errors 457, 5 and 9); removal and Find leave a missing key alone.
//
// The communication proxy keeps its job queue in one, so that taking the
// oldest entry and removing any entry by key are cheap.
#include "host/documents/HostError.h"
#include "platform/base/CaseFold.h"
#include "platform/com/ComErrors.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

template <class T>
class CKeyedList {
public:
    static constexpr char16_t kErrorSource[] = u"Collection";
    static constexpr std::uint32_t kVbKeyInUse = 457;
    static constexpr std::uint32_t kVbSubscriptOutOfRange = 9;

    struct SEntry {
        std::u16string key;
        T value;
    };
    using const_iterator = typename std::list<SEntry>::const_iterator;

    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    bool Exists(std::u16string_view key) const { return m_index.find(key) != m_index.end(); }

    // Appends; a key that is present fails and changes nothing. Answers the
    // entry's own key text, which stays while the entry lives.
    const std::u16string& Add(std::u16string key, T value)
    {
        if (Exists(key))
            throw EHostError(VbError(kVbKeyInUse), kErrorSource,
                             u"This key is already associated with an element of this collection");
        m_entries.push_back({std::move(key), std::move(value)});
        try {
            m_index.emplace(m_entries.back().key, std::prev(m_entries.end()));
        } catch (...) {
            m_entries.pop_back();
            throw;
        }
        return m_entries.back().key;
    }

    // The value under the key; a missing key fails.
    T& Item(std::u16string_view key)
    {
        const auto found = m_index.find(key);
        if (found == m_index.end())
            throw EHostError(VbError(kVbInvalidProcedureCall), kErrorSource, u"Invalid procedure call or argument");
        return found->second->value;
    }
    // The value under the key, or null.
    T* Find(std::u16string_view key)
    {
        const auto found = m_index.find(key);
        return found == m_index.end() ? nullptr : &found->second->value;
    }
    const T* Find(std::u16string_view key) const
    {
        const auto found = m_index.find(key);
        return found == m_index.end() ? nullptr : &found->second->value;
    }
    // The value at a 1-based position in insertion order; a position
    // outside the list fails.
    T& ItemAt(std::size_t position)
    {
        if (position < 1 || position > m_entries.size())
            throw EHostError(VbError(kVbSubscriptOutOfRange), kErrorSource, u"Subscript out of range");
        return std::next(m_entries.begin(), static_cast<std::ptrdiff_t>(position - 1))->value;
    }
    // The oldest entry's value; the list must not be empty.
    T& First() { return m_entries.front().value; }
    const T& First() const { return m_entries.front().value; }
    const std::u16string& FirstKey() const { return m_entries.front().key; }

    // The oldest entry, taken out of the list, which must not be empty.
    SEntry TakeFirst()
    {
        m_index.erase(m_entries.front().key);
        SEntry first = std::move(m_entries.front());
        m_entries.pop_front();
        return first;
    }

    // True when the key was there.
    bool Remove(std::u16string_view key)
    {
        const auto found = m_index.find(key);
        if (found == m_index.end())
            return false;
        const auto entry = found->second;
        m_index.erase(found);
        m_entries.erase(entry);
        return true;
    }
    void Clear()
    {
        m_index.clear();
        m_entries.clear();
    }
    void Swap(CKeyedList& other) noexcept
    {
        m_entries.swap(other.m_entries);
        m_index.swap(other.m_index);
    }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    // The index's keys view the entries' own key texts, which stay where
    // they are while the entry lives.
    std::list<SEntry> m_entries;
    // Keys mostly come back exactly as they were given (invoke ids): an exact
    // match is settled by one comparison of memory before the case-blind
    // comparison.
    struct SKeyLess {
        using is_transparent = void;
        bool operator()(std::u16string_view left, std::u16string_view right) const
        {
            if (left.size() == right.size()
                && (left.empty() || std::memcmp(left.data(), right.data(), left.size() * sizeof(char16_t)) == 0))
                return false;
            return plat::CompareNoCase(left, right) < 0;
        }
    };

    std::map<std::u16string_view, typename std::list<SEntry>::iterator, SKeyLess> m_index;
};
