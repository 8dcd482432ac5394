#pragma once
// The column headers of a report list view as a script sees them
// (ColumnHeaders of "MSComctlLib.ListView"): Add([Index], [Key], [Text],
// [Width], [Alignment]) appends (or inserts before the 1-based Index) a
// column and answers its header, Count, Item(index from 1). A header has
// Index, Text and Width; widths are in twips (15 to the pixel). Both work on
// the list view's window and stay harmless once it is gone.
#include "platform/com/DispatchTable.h"
#include "platform/ui/WindowTypes.h"

namespace plat {

class CColumnHeader final : public CDispatchObject<CColumnHeader, CPlainRefCount, IDispatch> {
public:
    CColumnHeader(HWND list, int column) : m_list(list), m_column(column) { }
    static const CDispatchTable& DispatchTable();

    int Index() const { return m_column + 1; }
    std::u16string Text() const;
    void SetText(std::u16string_view text);
    int WidthTwips() const;
    void SetWidthTwips(int twips);

private:
    HWND m_list;
    int m_column;
};

class CColumnHeaders final : public CDispatchObject<CColumnHeaders, CPlainRefCount, IDispatch> {
public:
    explicit CColumnHeaders(HWND list) : m_list(list) { }
    static const CDispatchTable& DispatchTable();

    int Count() const;
    // 9 (subscript out of range) for an index outside 1 to Count + 1.
    HRESULT Add(int index, std::u16string_view text, int widthTwips, int alignment, IDispatch** header);
    HRESULT Item(int index, IDispatch** header);

private:
    HWND m_list;
};

} // namespace plat
