#pragma once
// The rows of the list view face: the list view window's rows together with
// what scripts keep on each, its Key (unique, may be empty), its Tag and the
// id that lets an item object hold its row while others come and go. The
// face's ListItems is the only one that adds and removes rows.
#include "platform/ui/WindowTypes.h"
#include "platform/ui/host/KeyedItems.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat {

class CListViewRows {
public:
    void Attach(HWND list) { m_list = list; }

    int Count() const { return m_keys.Count(); }
    const CKeyedItems& Keys() const { return m_keys; }
    // Inserts before the 0-based `at`; 35602 for a key in use, 9 for a position out of range.
    HRESULT Insert(int at, std::u16string key, std::u16string_view text);
    void Remove(int at);
    void Clear();

    // Column 0 is the row's text, the others its sub-items.
    std::u16string Text(int at, int column) const;
    void SetText(int at, int column, std::u16string_view text);
    const std::u16string& Tag(int at) const { return m_tags.at(static_cast<std::size_t>(at)); }
    void SetTag(int at, std::u16string tag) { m_tags.at(static_cast<std::size_t>(at)) = std::move(tag); }
    // The selected row; -1 for none.
    int Selected() const;
    void Select(int at);

private:
    HWND m_list = nullptr;
    CKeyedItems m_keys;
    std::vector<std::u16string> m_tags;
};

} // namespace plat
