#pragma once
// The page builders of the standard page: a menu becomes a page of the
// page stack (one row per variable, array and record member, one action
// row per sub-menu, edit display and method), an edit display a modal page
// with its edit items, the members of its write-as-one groups, its display
// items and the buttons "bOk" and "bCancel"; the top page is refilled from
// a new state of its menu; a changed object reaches every row that shows
// it. Pages are named by the definition name of what they show and keep a
// copy of it in their ExtraData; rows are named by their item keys
// (ItemKeys.h) and filled by FillParamRow.
//
// The stack, its pages and their items are the widget library's objects,
// called by name (LateBound.h). An error of the description objects or the
// widgets ends the routine and reaches the caller; rows added before it
// stay on the page.
#include "core/automation/WrapperInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

#include <cstdint>
#include <string>
#include <string_view>

// A non-modal page for the menu. A page of that name on the stack already
// is emptied and refilled, wherever it lies. The first page's title shows
// only while more pages lie on it.
void BuildMenuPage(IDispatch& stack, ICDDMenu& menu, IGUICtrl* owner);
// A modal page for the edit display, the focus on its first item.
void BuildEditDisplayPage(IDispatch& stack, ICDDEditDisplay& editDisplay, IGUICtrl* owner);
// The top page, when it shows the menu, emptied and refilled from it with
// force; any other top page is left alone.
void UpdateMenuPage(IDispatch& stack, ICDDMenu& menu, IGUICtrl* owner);
// A menu or edit display is built as a page; a variable or method refreshes
// its rows on every page under the notification's access mode, with
// `refresh` as the fill's force, and a record its members' rows (they carry
// the record's name, not the members'); other kinds change nothing.
void ShowObjectOnPages(i_enumDDAccessType access, IDispatch& stack, ICDDObject& object, IGUICtrl* owner, bool refresh);

namespace stdparam {

// Rows of the menu's items at the end of the page's items, filled at once:
// with `force` for items, without for record members.
void AddMenuItemRows(IDispatch& page, ICDDMenu& menu, IGUICtrl* owner, bool force);
// A parameter row (clsKVXParam) or action row (clsKVXAction) named `key`.
plat::CComPtr<IDispatch> AddParameterRow(IDispatch& items, std::u16string_view key, std::int32_t valueType);
plat::CComPtr<IDispatch> AddActionRow(IDispatch& items, std::u16string_view key, std::int32_t actionType);
// "bOk" (the default button) and "bCancel", shown.
void AddEditDisplayButtons(IDispatch& page);
// The row keeps read-only through every later fill (kDescriptionReadOnlyMarker).
void MarkDescriptionReadOnly(IDispatch& row);
// The rows whose key starts with the object's definition name and "^" on
// the pages under `access`, filled again from it (a record member's row
// from that member's variable).
void RefreshObjectRows(i_enumDDAccessType access, IDispatch& stack, ICDDObject& object, IGUICtrl* owner, bool refresh);
// The access mode a page works under: its menu's when it shows a menu,
// else `below` (that of the nearest menu page under it).
i_enumDDAccessType AccessInForce(IDispatch& page, i_enumDDAccessType below);
// The columns of every page (KVXDisplay): label and unit as wide as their
// widest entries, the value the rest; lays the page out.
void SetColumnLayout(IDispatch& page);
// The first of the menu's items whose definition equals `definition`; null for none.
plat::CComPtr<ICDDMenuItem> FindMenuItemOf(ICDDMenu& menu, ICDDDefinition& definition);

} // namespace stdparam
