#pragma once
// The rows of a report list view as a script sees them (ListItems of
// "MSComctlLib.ListView"): Add([Index], [Key], [Text]) appends (or inserts
// before the 1-based Index) a row and answers it, Count, Item(index from
// 1), Clear. A row has Index, Text and SubItems(i) for column i (from 1).
// Both work on the list view's window and stay harmless once it is gone.
#include "platform/com/DispatchTable.h"
#include "platform/ui/WindowTypes.h"

namespace plat {

class CListViewItem final : public CDispatchObject<CListViewItem, CPlainRefCount, IDispatch> {
public:
    CListViewItem(HWND list, int row) : m_list(list), m_row(row) { }
    static const CDispatchTable& DispatchTable();

    int Index() const { return m_row + 1; }
    std::u16string Text(int column) const;
    void SetText(int column, std::u16string_view text);

private:
    HWND m_list;
    int m_row;
};

class CListViewItems final : public CDispatchObject<CListViewItems, CPlainRefCount, IDispatch> {
public:
    explicit CListViewItems(HWND list) : m_list(list) { }
    static const CDispatchTable& DispatchTable();

    int Count() const;
    // 9 (subscript out of range) for an index outside 1 to Count + 1.
    HRESULT Add(int index, std::u16string_view text, IDispatch** item);
    HRESULT Item(int index, IDispatch** item);
    void Clear();

private:
    HWND m_list;
};

} // namespace plat
