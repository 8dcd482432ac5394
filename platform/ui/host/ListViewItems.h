#pragma once
// The rows of a report list view as a script sees them (ListItems of
// "MSComctlLib.ListView"): Add([Index], [Key], [Text]) appends (or inserts
// before the 1-based Index) a row and answers it, Count, Item(index from 1
// or key), Remove(index or key), Clear. A row has Index, Key, Text, Tag,
// Selected and SubItems(i) for column i (from 1). An item object holds its
// own row: it stays right while other rows are added or removed and answers
// 9 once its row is gone.
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/ListViewFace.h"

namespace plat {

class CListViewItem final : public CDispatchObject<CListViewItem, CPlainRefCount, IDispatch> {
public:
    // The row now at the 0-based `at`.
    CListViewItem(CComPtr<CListViewFace> list, int at) : m_list(std::move(list)), m_id(m_list->Rows().Keys().Id(at)) { }
    static const CDispatchTable& DispatchTable();

    CListViewFace& List() const { return *m_list; }
    // The row's present 0-based position; 9 when the row is gone.
    HRESULT Position(int* at) const;

private:
    CComPtr<CListViewFace> m_list;
    int m_id;
};

class CListViewItems final : public CDispatchObject<CListViewItems, CPlainRefCount, IDispatch> {
public:
    explicit CListViewItems(CComPtr<CListViewFace> list) : m_list(std::move(list)) { }
    static const CDispatchTable& DispatchTable();

    CListViewFace& List() const { return *m_list; }

private:
    CComPtr<CListViewFace> m_list;
};

} // namespace plat
