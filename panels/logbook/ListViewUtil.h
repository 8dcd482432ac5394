#pragma once
// ListView_Util: the styles and column widths of a report list view's
// window, each a few messages to it.
#include "platform/ui/WindowTypes.h"

// Three LVM_SETEXTENDEDLISTVIEWSTYLE, each with one bit as mask and that
// bit or 0 as value (full-row select, check boxes, grid lines, in this
// order); then, when asked, the columns sized by the larger total of
// content and header sizing (a tie keeps the header sizing); last, when
// asked, the last column stretched to the remaining width.
void ListView_Util_SetupListView(HWND list, bool fullRowSelect, bool checkBoxes, bool fitLastColumn,
                                 bool autoSizeColumns, bool gridLines);
// The last column to the list view's remaining width (LVM_SETCOLUMNWIDTH -2).
void ListView_Util_FitLastColumn(HWND list);
// Every column to its content (-1).
void ListView_Util_AutoSizeColumnsToContent(HWND list);
// Every column to its content and its header (-2).
void ListView_Util_AutoSizeColumnsToHeader(HWND list);
// The sum of the columns' widths, in pixels.
int ListView_Util_TotalColumnWidth(HWND list);
