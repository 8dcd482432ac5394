#pragma once
// The edit session of the standard page: every use of a row or action row
// carried to the processing model of the page's context as a session of
// the page's menu, edit display, record or write-as-one group: entered when
// a row gets the focus, executed with the edited value on Enter, left when
// the focus moves on or the page closes. Positions come from the row keys
// (ItemKeys.h); calls on a menu page use the menu's own access mode, those
// on an edit-display page the page's.
//
// A processing-model call may rebuild the page it works on (the model
// shows started and changed objects through the page's IDDGUI members):
// no row object is kept across one; a row is named by its reference before
// the call and found again after it (RowWriteBack.h).
//
// Edit-display rows are active rows as well: an edit item, or a member of
// a write-as-one group (entered through SyncWriteAsOne), is executed on
// commit and exited on leave, then every row of the page is synchronised.
#include "core/automation/WrapperInterfaces.h"
#include "core/com/ContextInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

#include <cstdint>

// The object of an action row entered and executed (on an edit-display
// page only entered); E_NOTIMPL for rows of other objects.
void ActivateActionItem(IDDContext& context, IDispatch& stack, std::int32_t pageIndex, std::int32_t itemIndex,
                        IGUICtrl* owner, i_enumDDAccessType access);
// Leaves the active row, enters the row at `itemIndex` of the page and makes
// it the active row (a read-only row without a call; an invalid one never).
void EnterRow(IDDContext& context, plat::CComPtr<IDispatch>& activeRow, IDispatch& stack, std::int32_t pageIndex,
              std::int32_t itemIndex, IGUICtrl* owner, i_enumDDAccessType access);
// Writes the active row's edited value back and executes its object; the row
// stays active unless the call rebuilt its page.
void CommitRow(IDDContext& context, plat::CComPtr<IDispatch>& activeRow, IGUICtrl* owner, i_enumDDAccessType access);
// Leaves the active row's object and drops the active row.
void LeaveRow(IDDContext& context, plat::CComPtr<IDispatch>& activeRow, IGUICtrl* owner, i_enumDDAccessType access);
// Leaves the active row, exits the closing page's object in the menu below
// and the page's own menu or edit display; `access` becomes the access mode
// of the menu below. Page 1 is never exited.
void ClosePage(IDDContext& context, IDispatch& stack, plat::CComPtr<IDispatch>& activeRow, std::int32_t pageIndex,
               bool cancel, IGUICtrl* owner, i_enumDDAccessType& access);
// Write-as-one handling of an edit-display page for `row`.
void SyncWriteAsOne(IDDContext& context, IDispatch& page, IDispatch& row, bool entering, IGUICtrl* owner,
                    i_enumDDAccessType access);
