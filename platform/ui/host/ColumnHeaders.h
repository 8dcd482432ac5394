#pragma once
// The column headers of a report list view as a script sees them
// (ColumnHeaders of "MSComctlLib.ListView"): Add([Index], [Key], [Text],
// [Width], [Alignment]) appends (or inserts before the 1-based Index) a
// column and answers its header, Count, Item(index from 1 or key),
// Remove(index or key). A header has Index, Key, Text and Width; widths are
// in twips (15 to the pixel). A header object holds its own column: it stays
// right while other columns are added or removed and answers 9 once its
// column is gone.
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/ListViewFace.h"

namespace plat {

class CColumnHeader final : public CDispatchObject<CColumnHeader, CPlainRefCount, IDispatch> {
public:
    // The column now at the 0-based `at`.
    CColumnHeader(CComPtr<CListViewFace> list, int at)
        : m_list(std::move(list)), m_id(m_list->ColumnKeys().Id(at))
    {
    }
    static const CDispatchTable& DispatchTable();

    HWND ListWindow() const { return m_list->ListWindow(); }
    const CKeyedItems& Keys() const { return m_list->ColumnKeys(); }
    // The column's present 0-based position; 9 when the column is gone.
    HRESULT Position(int* at) const;

private:
    CComPtr<CListViewFace> m_list;
    int m_id;
};

class CColumnHeaders final : public CDispatchObject<CColumnHeaders, CPlainRefCount, IDispatch> {
public:
    explicit CColumnHeaders(CComPtr<CListViewFace> list) : m_list(std::move(list)) { }
    static const CDispatchTable& DispatchTable();

    int Count() const { return m_list->ColumnKeys().Count(); }
    // 9 for a position outside 0 to Count, 35602 for a key in use; nothing changes then.
    HRESULT Add(int at, std::u16string key, std::u16string_view text, int widthTwips, int alignment);
    // The column's 0-based position from an index (from 1) or a key.
    HRESULT Position(const VARIANT& indexOrKey, int* at) const;
    void Remove(int at);
    CListViewFace& List() const { return *m_list; }

private:
    CComPtr<CListViewFace> m_list;
};

} // namespace plat
