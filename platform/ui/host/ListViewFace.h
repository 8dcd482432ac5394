#pragma once
// The report list view as a control of Controls.Add, kind
// "MSComctlLib.ListView": a user control whose client area is one
// "SysListView32" window in report view with single selection, always
// shown. Scripts reach its ColumnHeaders and ListItems, the SelectedItem (a
// ListItem or Nothing; setting it selects that row) and its hWnd (the list
// view's own window, for messages). A user's click raises ItemClick(Item) on
// a row and then Click, a double click DblClick, a click on a column's
// header ColumnClick(ColumnHeader).
#include "platform/ui/host/ListViewRows.h"
#include "platform/ui/host/UserControl.h"

struct NMHDR;

namespace plat {

class CListViewFace final : public CUserControl<CListViewFace> {
public:
    static constexpr char16_t kKind[] = u"MSComctlLib.ListView";
    static constexpr DISPID kClickEvent = -600;
    static constexpr DISPID kDblClickEvent = -601;
    static constexpr DISPID kColumnClickEvent = 1;
    static constexpr DISPID kItemClickEvent = 2;

    static const CDispatchTable& DispatchTable();
    // Makes the kind creatable by name (once per process).
    static void RegisterKind();

    // The list view's window; null before the control has a window.
    HWND ListWindow() const { return m_list; }
    CListViewRows& Rows() { return m_rows; }
    // The keys of the columns; ColumnHeaders is the only one that adds and removes columns.
    CKeyedItems& ColumnKeys() { return m_columnKeys; }
    // Hands out a new ListItem of the row at the 0-based `at`.
    HRESULT AnswerItem(int at, VARIANT* result);
    // Hands out a new ColumnHeader of the column at the 0-based `at`.
    HRESULT AnswerColumn(int at, VARIANT* result);

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Notified(const NMHDR& header);
    void RaiseWithObject(const char16_t* name, DISPID id, const char16_t* parameterName, IDispatch* object);

    HWND m_list = nullptr;
    CListViewRows m_rows;
    CKeyedItems m_columnKeys;
};

} // namespace plat
