#pragma once
// CIdMap: values by the ID of a definition, for the lookups a store makes
// several times per variable on every read. The table is open-addressed,
// its size a power of two and its hash multiplicative, so that a lookup
// needs no division and, mostly, one cache line of the table; the values
// lie in fixed blocks apart from it, so that a value stays where it is
// while further IDs are added (until Clear). IDs are never removed one by
// one.
//
// Maps filled with the same IDs in the same order, as the stores of the
// instances of one device library are, end with the same table: such a map
// can follow the table another map shared (ShareTable) instead of building
// its own. A followed table is immutable and knows the place each ID took;
// the follower holds its values alone and sees an ID of the table only once
// it added that ID itself, at the same place. The first ID that departs
// from the table (another ID, or more than the table was made for) gives the
// follower a table of its own, built from the IDs it holds, so that nothing
// it does ever reaches the followed table or another map following it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The table of a map, shared for other maps to follow.
class CIdTable {
public:
    struct SSlot {
        std::int32_t id = 0;
        // The place of the ID's value; kEmpty for a free slot.
        std::int32_t value = kEmpty;
    };
    static constexpr std::int32_t kEmpty = -1;

    CIdTable(std::vector<SSlot> slots, int shift) : m_slots(std::move(slots)), m_shift(shift) {}

    const std::vector<SSlot>& Slots() const { return m_slots; }
    int Shift() const { return m_shift; }

private:
    const std::vector<SSlot> m_slots;
    const int m_shift;
};

template <class T> class CIdMap {
public:
    CIdMap() = default;
    // The map keeps a pointer into its own table.
    CIdMap(const CIdMap&) = delete;
    CIdMap& operator=(const CIdMap&) = delete;

    T* Find(std::int32_t id)
    {
        const std::int32_t at = ValueIndex(id);
        return at < 0 ? nullptr : &ValueAt(at);
    }
    const T* Find(std::int32_t id) const
    {
        const std::int32_t at = ValueIndex(id);
        return at < 0 ? nullptr : &ValueAt(at);
    }
    bool Contains(std::int32_t id) const { return ValueIndex(id) >= 0; }
    std::size_t Size() const { return m_size; }

    // The ID's value from now on; answers it.
    T& InsertOrAssign(std::int32_t id, T value)
    {
        T& held = Emplace(id);
        held = std::move(value);
        return held;
    }

    // The ID's value, a default one added when the ID is new: for a caller
    // that fills in a new value in place.
    T& Insert(std::int32_t id)
    {
        // A store that follows a table adds its IDs in the table's order:
        // the ID's place is the next one, in the last block, and nothing
        // else needs checking.
        if (m_followed && m_size % kBlockSize != 0 && TableIndex(id) == static_cast<std::int32_t>(m_size))
            return ValueAt(static_cast<std::int32_t>(m_size++));
        return Emplace(id);
    }

    // Adds the ID with the value unless it is held already; answers the
    // value held.
    T& TryInsert(std::int32_t id, T value)
    {
        if (T* held = Find(id))
            return *held;
        return InsertOrAssign(id, std::move(value));
    }

    // Room for `count` IDs in all: adding up to them grows the table no more.
    void Reserve(std::size_t count)
    {
        if (m_followed && 2 * count > m_followed->Slots().size())
            Depart();
        if (m_followed) {
            m_blocks.reserve((count + kBlockSize - 1) / kBlockSize);
            return;
        }
        int bits = m_slots.empty() ? kFirstSlotBits : 32 - m_shift;
        while (2 * count > (std::size_t {1} << bits))
            ++bits;
        if ((std::size_t {1} << bits) > m_slots.size())
            Resize(bits);
        m_blocks.reserve((count + kBlockSize - 1) / kBlockSize);
    }

    // A copy of the table as it is now, for maps to follow.
    std::shared_ptr<const CIdTable> ShareTable() const
    {
        if (m_followed)
            return m_followed;
        return std::make_shared<const CIdTable>(m_slots, m_shift);
    }
    // An empty map follows the table until it departs from it; a map
    // holding IDs ignores it.
    void Follow(std::shared_ptr<const CIdTable> table)
    {
        if (m_size > 0 || !m_slots.empty() || !table || table->Slots().empty())
            return;
        m_shift = table->Shift();
        m_followed = std::move(table);
        Aim();
    }
    bool IsFollowing() const { return m_followed != nullptr; }

    void Clear()
    {
        m_followed.reset();
        m_slots.clear();
        m_blocks.clear();
        m_size = 0;
        m_shift = kNoSlots;
        Aim();
    }

private:
    using SSlot = CIdTable::SSlot;
    static constexpr std::int32_t kEmpty = CIdTable::kEmpty;
    static constexpr int kBlockBits = 5;
    static constexpr std::size_t kBlockSize = std::size_t {1} << kBlockBits;
    static constexpr int kNoSlots = 32;
    static constexpr int kFirstSlotBits = 6;

    // Fibonacci hashing: the product's high bits spread IDs that follow one
    // another over the whole table.
    std::size_t Home(std::int32_t id) const
    {
        return static_cast<std::uint32_t>(static_cast<std::uint32_t>(id) * 2654435769u) >> m_shift;
    }

    // A place beyond the values held is one a followed table gave an ID this
    // map has not added (yet); an own table holds none.
    std::int32_t ValueIndex(std::int32_t id) const
    {
        const std::int32_t at = TableIndex(id);
        return at < static_cast<std::int32_t>(m_size) ? at : kEmpty;
    }

    // The place the ID took in the table looked up, held or not yet.
    std::int32_t TableIndex(std::int32_t id) const
    {
        if (!m_lookup)
            return kEmpty;
        for (std::size_t at = Home(id);; at = (at + 1) & m_mask) {
            const SSlot& slot = m_lookup[at];
            if (slot.value == kEmpty || slot.id == id)
                return slot.value;
        }
    }

    // Lookups probe the followed table, or else the own one.
    void Aim()
    {
        const std::vector<SSlot>& slots = m_followed ? m_followed->Slots() : m_slots;
        m_lookup = slots.empty() ? nullptr : slots.data();
        m_mask = slots.empty() ? 0 : slots.size() - 1;
    }

    // The table of its own: the followed one's IDs this map holds.
    void Depart()
    {
        const std::shared_ptr<const CIdTable> followed = std::exchange(m_followed, nullptr);
        m_slots.assign(followed->Slots().size(), SSlot {});
        Aim();
        for (const SSlot& slot : followed->Slots()) {
            if (slot.value != kEmpty && slot.value < static_cast<std::int32_t>(m_size))
                Place(slot.id, slot.value);
        }
    }

    T& ValueAt(std::int32_t index) { return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }
    const T& ValueAt(std::int32_t index) const { return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }

    // The ID's value, a default one added when the ID is new.
    T& Emplace(std::int32_t id)
    {
        const auto index = static_cast<std::int32_t>(m_size);
        if (m_followed) {
            const std::int32_t at = TableIndex(id);
            if (at != kEmpty && at <= index)
                return at == index ? Append() : ValueAt(at);
            Depart();
        } else if (T* held = Find(id)) {
            return *held;
        }
        if (2 * (m_size + 1) > m_slots.size())
            Grow();
        T& value = Append();
        Place(id, index);
        return value;
    }

    // A default value at the next place.
    T& Append()
    {
        if (m_size % kBlockSize == 0)
            m_blocks.push_back(std::make_unique<T[]>(kBlockSize));
        return ValueAt(static_cast<std::int32_t>(m_size++));
    }

    void Place(std::int32_t id, std::int32_t index)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = Home(id);
        while (m_slots[at].value != kEmpty)
            at = (at + 1) & mask;
        m_slots[at] = SSlot {id, index};
    }

    // Doubles the table (the values keep their places) so that at most half
    // of it is used.
    void Grow() { Resize(m_slots.empty() ? kFirstSlotBits : 32 - m_shift + 1); }

    void Resize(int bits)
    {
        std::vector<SSlot> old = std::exchange(m_slots, std::vector<SSlot>(std::size_t {1} << bits));
        m_shift = 32 - bits;
        Aim();
        for (const SSlot& slot : old) {
            if (slot.value != kEmpty)
                Place(slot.id, slot.value);
        }
    }

    // Empty while following.
    std::vector<SSlot> m_slots;
    std::shared_ptr<const CIdTable> m_followed;
    std::vector<std::unique_ptr<T[]>> m_blocks;
    const SSlot* m_lookup = nullptr;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
    int m_shift = kNoSlots;
};
