#pragma once
// The value write-back and the row references of the standard page's edit
// session. WriteRowValue turns what the user edited in a parameter row
// back into the value of the row's object (the copy in its Tag), by the
// kind of the variable's type; date and time kinds go back in the wire
// form the core keeps (CDateTimeBytes), so that an edited date reads back
// as that date. A row reference names a row by the count of earlier rows
// of the same definition and the definition name ("03^PRESSURE"), so that
// it is found again after its page was emptied and filled anew.
//
// Rows, edits and pages are the widget library's objects, called by name
// (LateBound.h).
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace stdparam {

// The row CommitRow or LeaveRow is working on (one per user-interface thread).
plat::CComPtr<IDispatch>& LastEditedRow();

// The edited value of `row` (null: the last edited row) into its object.
// Text kinds (ASCII, packed ASCII, password, EUC and visible strings) take
// the text as typed, a bit string the text of its bits; octet strings and
// object references keep the copy's value. An array takes each element the
// row shows, converted by the element type's kind.
void WriteRowValue(IDispatch* row);

// Whether WriteRowValue stores what a row of a variable of `kind` edits.
// The row fill makes the rows of the other kinds read-only, so that the
// page takes no input it would drop.
bool HasValueWriteBack(i_enumDDVariableType kind);

// The stored value of a date and time (wire form, weekday Monday 1 to
// Sunday 7, whole seconds as milliseconds within the minute).
double PackDateTime(DATE date);

// "<count>^<name>": at least two digits of count; "" when the row's object
// has no definition or the row is not on the page.
std::u16string RowReference(IDispatch& page, IDispatch& row);
// The row's position on the page (from 1); -1 when it is not there or the
// reference names none.
std::int32_t FindRowIndex(IDispatch& page, std::u16string_view reference);
// The row; null when it is not there.
plat::CComPtr<IDispatch> FindRow(IDispatch& page, std::u16string_view reference);

// The state tooltip of item `itemIndex` of page `pageIndex` brought up to date.
void RefreshRowTip(IDispatch& stack, std::int32_t pageIndex, std::int32_t itemIndex);

} // namespace stdparam
