#pragma once
// CIdMap: values by the ID of a definition, for the lookups a store makes
// several times per variable on every read. The table is open-addressed,
// its size a power of two and its hash multiplicative, so that a lookup
// needs no division and, mostly, one cache line of the table; the values
// lie in fixed blocks apart from it, so that a value stays where it is
// while further IDs are added (until Clear). IDs are never removed one by
// one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <class T> class CIdMap {
public:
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
        int bits = m_slots.empty() ? kFirstSlotBits : 32 - m_shift;
        while (2 * count > (std::size_t {1} << bits))
            ++bits;
        if ((std::size_t {1} << bits) > m_slots.size())
            Resize(bits);
        m_blocks.reserve((count + kBlockSize - 1) / kBlockSize);
    }

    void Clear()
    {
        m_slots.clear();
        m_blocks.clear();
        m_size = 0;
        m_shift = kNoSlots;
    }

private:
    struct SSlot {
        std::int32_t id = 0;
        // The place of the ID's value; kEmpty for a free slot.
        std::int32_t value = kEmpty;
    };
    static constexpr std::int32_t kEmpty = -1;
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

    std::int32_t ValueIndex(std::int32_t id) const
    {
        if (m_slots.empty())
            return kEmpty;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = Home(id);; at = (at + 1) & mask) {
            const SSlot& slot = m_slots[at];
            if (slot.value == kEmpty || slot.id == id)
                return slot.value;
        }
    }

    T& ValueAt(std::int32_t index) { return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }
    const T& ValueAt(std::int32_t index) const { return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }

    // The ID's value, a default one added when the ID is new.
    T& Emplace(std::int32_t id)
    {
        if (T* held = Find(id))
            return *held;
        if (2 * (m_size + 1) > m_slots.size())
            Grow();
        const auto index = static_cast<std::int32_t>(m_size);
        if (m_size % kBlockSize == 0)
            m_blocks.push_back(std::make_unique<T[]>(kBlockSize));
        ++m_size;
        Place(id, index);
        return ValueAt(index);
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
        for (const SSlot& slot : old) {
            if (slot.value != kEmpty)
                Place(slot.id, slot.value);
        }
    }

    std::vector<SSlot> m_slots;
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::size_t m_size = 0;
    int m_shift = kNoSlots;
};
