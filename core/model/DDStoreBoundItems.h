#pragma once
// CDDStoreBoundItems: the reply items of one execution of a transaction that
// the processing bound to the store of the execution's access instead of to
// copies of the stored variables. Such an item carries no object: the frame
// codec decodes its value into this list, and the processing writes the
// value into the stored variable itself when it takes the reply, so a read
// copies no variable in and none back.
//
// Items are known by their position in the reply list, in ascending order.
// An item that something needs as an object after all (a frame built from
// the reply, a failed exchange) is given a copy of the stored variable and
// leaves the list (Unbind). The list belongs to the execution: the copies
// of its transaction definition share it, and it never crosses apartments.
#include "core/values/DDCommonVariant.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CDDStoreBoundItems {
public:
    // What the codec decoded for an item.
    enum class EDecoded : std::uint8_t {
        Nothing,
        // The bytes were read but the value is not stored (a value still to
        // be written): only the error state is cleared.
        ErrorCleared,
        // The item's variable takes the value, its error state cleared.
        Value,
    };

    // Where the store held an item's variable when the item was bound: the
    // store's own note, which it uses again only while it is one of its own
    // and still good, and otherwise looks the variable up anew.
    struct SStoreNote {
        void* entry = nullptr;
        std::uint64_t layout = 0;
    };

    struct SItem {
        std::int32_t position = 0;
        // False once the item was given an object after all.
        bool bound = true;
        EDecoded decoded = EDecoded::Nothing;
        // Decoded in place while the reply is decoded; taken only once the
        // whole reply decoded (`decoded` says Value).
        std::optional<CDDCommonVariant> value;
        // The tick the value was decoded at.
        std::uint32_t tick = 0;
        SStoreNote note;
    };

    explicit CDDStoreBoundItems(std::int32_t access) : m_access(access) {}

    // The access of the store the items are bound to.
    std::int32_t getAccess() const { return m_access; }
    bool IsEmpty() const { return m_boundCount == 0; }

    // Room for that many items.
    void Reserve(std::size_t count) { m_items.reserve(count); }
    // Positions come in ascending order.
    void Add(std::int32_t position) { Add(position, SStoreNote()); }
    // In the header: a reply adds each of its variables.
    void Add(std::int32_t position, SStoreNote note)
    {
        SItem& item = m_items.emplace_back();
        item.position = position;
        item.note = note;
        ++m_boundCount;
    }
    // The bound item at that position, or null. Asked in ascending order,
    // each finds its item next to the one before; asked again, at once.
    // In the header: every pass over a reply asks for each of its items.
    SItem* Find(std::int32_t position)
    {
        if (m_next < m_items.size() && m_items[m_next].position == position) {
            SItem& found = m_items[m_next++];
            return found.bound ? &found : nullptr;
        }
        return FindAnew(position);
    }
    // The item at that position leaves the list; the other items stay
    // where they are.
    void Unbind(std::int32_t position);

private:
    // Find for a position that is not the next one.
    SItem* FindAnew(std::int32_t position);

    std::int32_t m_access;
    std::vector<SItem> m_items;
    std::size_t m_boundCount = 0;
    std::size_t m_next = 0;
};
