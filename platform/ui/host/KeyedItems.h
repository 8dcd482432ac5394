#pragma once
// The keys of a script collection whose items are found by a 1-based index
// or by a unique key (an empty key is no key), with the run time's errors
// for an index out of range (9), an unknown key (35601) and a key in use
// (35602). Every item also gets an id of its own that never changes and is
// never given again, so that an item object can hold its item while others
// come and go.
#include "platform/com/Variant.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class CKeyedItems {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    const std::u16string& Key(int at) const { return m_items.at(static_cast<std::size_t>(at)).key; }
    int Id(int at) const { return m_items.at(static_cast<std::size_t>(at)).id; }
    std::optional<int> Find(std::u16string_view key) const;
    // The item's present 0-based position; none once it is gone.
    std::optional<int> PositionOfId(int id) const;
    // PositionOfId with 9 once the item is gone.
    HRESULT PositionOfId(int id, std::u16string_view source, int* at) const;
    // The 0-based position a 1-based index (any number) or a key (a string) names.
    HRESULT Position(const VARIANT& indexOrKey, std::u16string_view source, int* at) const;
    // 9 for a position outside 0 to Count, 35602 for a key in use; nothing changes then.
    HRESULT Insert(int at, std::u16string key, std::u16string_view source);
    void Erase(int at) { m_items.erase(m_items.begin() + at); }
    void Clear() { m_items.clear(); }

private:
    struct SItem {
        std::u16string key;
        int id;
    };

    std::vector<SItem> m_items;
    int m_nextId = 1;
};

} // namespace plat
