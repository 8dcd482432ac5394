#include "core/processing/NameIndex.h"

#include <algorithm>
#include <functional>
#include <utility>

std::uint32_t CNameIndex::Hash(std::string_view name)
{
    const std::size_t wide = std::hash<std::string_view> {}(name);
    const auto hash = static_cast<std::uint32_t>(wide ^ (wide >> 32));
    return Filed(hash);
}

void CNameIndex::Add(std::uint32_t hash, std::int32_t id)
{
    if (m_followed) {
        if (std::as_const(*this).Find(hash, [id](std::int32_t held) { return held == id; })) {
            ++m_size;
            return;
        }
        Depart();
    }
    if (2 * (m_size + 1) > m_slots.size())
        Grow();
    Place(SSlot {Filed(hash), id});
    ++m_size;
}

void CNameIndex::Reserve(std::size_t count)
{
    if (m_followed && 2 * count > m_followed->size())
        Depart();
    if (m_followed)
        return;
    std::size_t slots = m_slots.empty() ? kFirstSlots : m_slots.size();
    while (2 * count > slots)
        slots *= 2;
    if (slots > m_slots.size())
        Resize(slots);
}

// Linear probing from the home slot keeps the entries of one hash in the
// order they were placed.
void CNameIndex::Place(const SSlot& slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = slot.hash & mask;
    while (m_slots[at].hash != kEmpty)
        at = (at + 1) & mask;
    m_slots[at] = slot;
}

// Placing the old entries in table order would not keep the order of the
// entries of one hash once they wrapped round the table's end: they are
// placed again from the first slot after an empty one.
void CNameIndex::Grow()
{
    Resize(m_slots.empty() ? kFirstSlots : 2 * m_slots.size());
}

void CNameIndex::Resize(std::size_t slots)
{
    const std::vector<SSlot> old = std::exchange(m_slots, std::vector<SSlot>(slots));
    const auto start = std::find_if(old.begin(), old.end(), [](const SSlot& slot) { return slot.hash == kEmpty; });
    const auto placeTaken = [this](const SSlot& slot) {
        if (slot.hash != kEmpty)
            Place(slot);
    };
    std::for_each(start, old.end(), placeTaken);
    std::for_each(old.begin(), start, placeTaken);
}

std::shared_ptr<const CNameTable> CNameIndex::ShareTable() const
{
    if (m_followed)
        return m_followed;
    return std::make_shared<const CNameTable>(m_slots);
}

void CNameIndex::Follow(std::shared_ptr<const CNameTable> table)
{
    if (m_size == 0 && m_slots.empty() && table && !table->empty())
        m_followed = std::move(table);
}

// The copy holds every entry of the followed table.
void CNameIndex::Depart()
{
    m_slots = *std::exchange(m_followed, nullptr);
    m_size = static_cast<std::size_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const SSlot& slot) { return slot.hash != kEmpty; }));
}
