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
//
// Indexes that take the same entries in the same order, as the stores of
// the instances of one device library do, can follow the immutable table
// one of them shared (ShareTable) instead of building their own. A follower
// visits the whole table, the entries it has not added (yet) among them:
// each stands for an ID the caller does not hold, which its match turns
// down. An entry the table does not hold, more room than it has, or a
// change of an entry gives the follower a copy of its own first, so that
// nothing it does reaches the table or another index following it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// The table of an index, shared for other indexes to follow.
struct SNameSlot {
    // 0 for a free slot.
    std::uint32_t hash = 0;
    std::int32_t id = 0;

    friend bool operator==(const SNameSlot&, const SNameSlot&) = default;
};
using CNameTable = std::vector<SNameSlot>;

class CNameIndex {
public:
    static std::uint32_t Hash(std::string_view name);

    // The ID of the first entry under the hash that `match` accepts, to read
    // or to replace; null when none does.
    template <class Match>
    std::int32_t* Find(std::uint32_t hash, Match match)
    {
        const std::size_t at = SlotOf(hash, match);
        if (at == kNoSlot)
            return nullptr;
        if (m_followed)
            Depart();
        return &m_slots[at].id;
    }
    template <class Match>
    const std::int32_t* Find(std::uint32_t hash, Match match) const
    {
        const std::size_t at = SlotOf(hash, match);
        return at == kNoSlot ? nullptr : &Slots()[at].id;
    }

    void Add(std::uint32_t hash, std::int32_t id);
    // Room for `count` entries in all: adding up to them grows the table no
    // more.
    void Reserve(std::size_t count);
    // The entries added; after departing from a followed table, every entry
    // of its copy.
    std::size_t Size() const { return m_size; }

    // A copy of the table as it is now, for indexes to follow.
    std::shared_ptr<const CNameTable> ShareTable() const;
    // An empty index follows the table until it departs from it; an index
    // holding entries ignores it.
    void Follow(std::shared_ptr<const CNameTable> table);
    bool IsFollowing() const { return m_followed != nullptr; }

private:
    using SSlot = SNameSlot;
    // No name hashes to it: a hash of 0 is filed as 1.
    static constexpr std::uint32_t kEmpty = 0;
    static std::uint32_t Filed(std::uint32_t hash) { return hash == kEmpty ? 1 : hash; }
    static constexpr std::size_t kFirstSlots = 64;

    static constexpr std::size_t kNoSlot = ~std::size_t {0};

    // The slot of the first entry under the hash that `match` accepts, or
    // kNoSlot.
    template <class Match>
    std::size_t SlotOf(std::uint32_t hash, Match match) const
    {
        const CNameTable& slots = Slots();
        if (slots.empty())
            return kNoSlot;
        hash = Filed(hash);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = hash & mask; slots[at].hash != kEmpty; at = (at + 1) & mask) {
            if (slots[at].hash == hash && match(slots[at].id))
                return at;
        }
        return kNoSlot;
    }

    void Place(const SSlot& slot);
    void Grow();
    void Resize(std::size_t slots);
    const CNameTable& Slots() const { return m_followed ? *m_followed : m_slots; }
    // A table of its own: a copy of the followed one.
    void Depart();

    // Empty while following.
    CNameTable m_slots;
    std::shared_ptr<const CNameTable> m_followed;
    std::size_t m_size = 0;
};
