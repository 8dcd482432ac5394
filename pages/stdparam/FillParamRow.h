#pragma once
// FillParamRow: one item of a standard page brought up to date with one
// object of the device description. A variable row receives its label,
// unit, value tooltip, visibility, state bits and value; an array row the
// same from the array's attributes and then its elements; an action row
// (menu, edit display, method) its caption and visibility. The routine is
// the one way every row is filled or refilled: by the page builders, after
// a cancelled edit and for the message box's input row.
//
// The fill owns the state bits ReadOnly, Dynamic, Changed, Needed,
// OtherError, DataDirty, InitValue and DynOffline and recomputes them on
// every fill; the validation bits Error and RangeError and every bit from
// 1024 up (the description's read-only marker from 0x8000) carry over. A
// variable row is read-only when its variable cannot be written or when the
// write-back cannot store its kind (octet strings, object references).
//
// The data-set lock turns every row refilled while it is set read-only; it
// is one flag per user-interface thread.
#include "core/automation/WrapperInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "platform/com/Dispatch.h"

#include <cstdint>
#include <string>

// `row` is the item (clsKVXParam or clsKVXAction), `object` the fresh
// object, `page` the page (only its IsOnline is read) or null, `menuItem`
// the menu item through which the page reached the object or null. With
// `force` false, an unchanged unavailable variable and a row whose value the
// user is typing keep what they show. A failing call ends the fill and
// reaches the caller; what was set before stays.
void FillParamRow(IDispatch& row, ICDDObject& object, IGUICtrl* page, ICDDMenuItem* menuItem, bool force);

// While one lives on this thread, a fill leaves the panel's layout to the
// code that made it: the page builders fill every row of a page and then
// lay the page out once, instead of once per row that turned visible.
class CDeferredRowLayout {
public:
    CDeferredRowLayout();
    ~CDeferredRowLayout();
    CDeferredRowLayout(const CDeferredRowLayout&) = delete;
    CDeferredRowLayout& operator=(const CDeferredRowLayout&) = delete;

private:
    bool m_previous;
};

void SetDataSetLock();
void ClearDataSetLock();
bool IsDataSetLocked();

namespace stdparam {

// The read-only marker the page builders put on the rows of read-only
// description items: the 16-bit -32768 widened, bits 15 to 31. A row with
// any of them set stays read-only through every fill.
inline constexpr std::int32_t kDescriptionReadOnlyMarker = static_cast<std::int16_t>(-32768);

// What a fill reads about the row's surroundings before it changes anything.
struct SFillContext {
    plat::CComPtr<ICDDObject> previous;
    plat::CComPtr<IDispatch> panel;
    bool editDisplayPage = false;
    bool reviewPage = false;
    IGUICtrl* page = nullptr;
    ICDDMenuItem* menuItem = nullptr;
    bool force = false;
};

// The state bits of a variable row and of an array row from the row's
// previous state.
std::int32_t VariableRowState(std::int32_t previousState, ICDDVariable& variable, const SFillContext& context);
std::int32_t ArrayRowState(std::int32_t previousState, ICDDArray& array, const SFillContext& context);

// The unit a row shows: the variable unit, else the constant unit,
// translated and trimmed.
std::u16string RowUnitText(std::u16string_view variableUnit, std::u16string_view constantUnit);
// The value tooltip of a writable row in the page language, cut to 50
// characters and " ...".
std::u16string ConfirmChangesToolTip();
// The page facts from the panel's ExtraData (false when it holds nothing).
bool IsEditDisplayPage(IDispatch& panel);
bool IsReviewPage(IDispatch& panel);

} // namespace stdparam
