#pragma once
// CNameIndex: IDs by the hash of a name, for a store's lookups by name. The
// index keeps no names: an entry stands for the name of whatever the caller
// finds under its ID, which the caller's match compares, so that different
// names whose hashes meet only cost a comparison. IDs under one hash are
// visited in the order they were added.
//
// The table is open-addressed (eight bytes an entry, at most half full), so
// that a store of a few hundred objects indexes their names in one block
// instead of a node each. Entries are never removed.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class CNameIndex {
public:
    static std::uint32_t Hash(std::string_view name);

    // The ID of the first entry under the hash that `match` accepts, to read
    // or to replace; null when none does.
    template <class Match>
    std::int32_t* Find(std::uint32_t hash, Match match)
    {
        return const_cast<std::int32_t*>(std::as_const(*this).Find(hash, match));
    }
    template <class Match>
    const std::int32_t* Find(std::uint32_t hash, Match match) const
    {
        if (m_slots.empty())
            return nullptr;
        hash = Filed(hash);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = hash & mask; m_slots[at].hash != kEmpty; at = (at + 1) & mask) {
            if (m_slots[at].hash == hash && match(m_slots[at].id))
                return &m_slots[at].id;
        }
        return nullptr;
    }

    void Add(std::uint32_t hash, std::int32_t id);
    // Room for `count` entries in all: adding up to them grows the table no
    // more.
    void Reserve(std::size_t count);
    std::size_t Size() const { return m_size; }

private:
    struct SSlot {
        std::uint32_t hash = kEmpty;
        std::int32_t id = 0;
    };
    // No name hashes to it: a hash of 0 is filed as 1.
    static constexpr std::uint32_t kEmpty = 0;
    static std::uint32_t Filed(std::uint32_t hash) { return hash == kEmpty ? 1 : hash; }
    static constexpr std::size_t kFirstSlots = 64;

    void Place(const SSlot& slot);
    void Grow();
    void Resize(std::size_t slots);

    std::vector<SSlot> m_slots;
    std::size_t m_size = 0;
};
