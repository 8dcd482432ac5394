/*
 * Helpers that set up and size the columns of a report-style list view by sending messages to the
 * list and its header control. The column count is the header's item count, so a list without a
 * header gets no sizing and a total width of 0. SetupListView switches the extended styles, can
 * size the columns to whichever of content or header totals wider, and can then stretch the last
 * column.
 */
#include "panels/logbook/ListViewUtil.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/CommonControls.h"

namespace {

int ColumnCount(HWND list)
{
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

void SetExtendedStyle(HWND list, DWORD bit, bool on)
{
    // The bit serves as the mask, so only that one extended style changes and the others stay as
    // they were.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, bit, on ? bit : 0);
}

void SizeColumns(HWND list, int width)
{
    const int count = ColumnCount(list);
    for (int column = 0; column < count; ++column)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), static_cast<LPARAM>(width));
}

} // namespace

void ListView_Util_SetupListView(HWND list, bool fullRowSelect, bool checkBoxes, bool fitLastColumn,
                                 bool autoSizeColumns, bool gridLines)
{
    SetExtendedStyle(list, LVS_EX_FULLROWSELECT, fullRowSelect);
    SetExtendedStyle(list, LVS_EX_CHECKBOXES, checkBoxes);
    SetExtendedStyle(list, LVS_EX_GRIDLINES, gridLines);
    // Both sizings are measured, and the wider one is applied again. For example, content
    // totalling 300 against headers totalling 250 keeps the content sizing.
    if (autoSizeColumns) {
        ListView_Util_AutoSizeColumnsToContent(list);
        const int content = ListView_Util_TotalColumnWidth(list);
        ListView_Util_AutoSizeColumnsToHeader(list);
        const int header = ListView_Util_TotalColumnWidth(list);
        if (content > header)
            ListView_Util_AutoSizeColumnsToContent(list);
        else
            ListView_Util_AutoSizeColumnsToHeader(list);
    }
    if (fitLastColumn)
        ListView_Util_FitLastColumn(list);
}

// For the last column, LVSCW_AUTOSIZE_USEHEADER fills the list's remaining width. A list with no
// columns is left alone.
void ListView_Util_FitLastColumn(HWND list)
{
    const int count = ColumnCount(list);
    if (count > 0)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(count - 1), LVSCW_AUTOSIZE_USEHEADER);
}

void ListView_Util_AutoSizeColumnsToContent(HWND list)
{
    SizeColumns(list, LVSCW_AUTOSIZE);
}

void ListView_Util_AutoSizeColumnsToHeader(HWND list)
{
    SizeColumns(list, LVSCW_AUTOSIZE_USEHEADER);
}

// The widths are summed as the list reports them now, so the result changes after each sizing
// call.
int ListView_Util_TotalColumnWidth(HWND list)
{
    int total = 0;
    const int count = ColumnCount(list);
    for (int column = 0; column < count; ++column)
        total += static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    return total;
}
