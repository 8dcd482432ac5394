/*
 * Runs a standard page's row operations against the processing model: activating an action item,
 * entering, committing and leaving a row, closing a stacked page, and keeping write-as-one groups
 * in step. Pages, rows and their controls are reached through late-bound properties. The object a
 * page shows decides whether the menu calls or the edit-display calls are made, and the row's
 * control name gives the item and sub-item numbers. The active row is shared by reference:
 * EnterRow leaves the previous row before entering, CommitRow keeps it only while the page still
 * holds it, and LeaveRow clears it before calling the model.
 */
#include "pages/stdparam/EditSession.h"

#include "core/com/ProcessingModelInterfaces.h"
#include "host/documents/WrapperRead.h"
#include "pages/PlotwidgetsError.h"
#include "pages/stdparam/ItemKeys.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/RowWriteBack.h"
#include "pages/stdparam/ToolsModule.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComErrors.h"
#include "platform/com/VariantBool.h"

#include <string>
#include <utility>

using stdparam::CallMethod;
using stdparam::FindRow;
using stdparam::GetLong;
using stdparam::GetObject;
using stdparam::GetProperty;
using stdparam::GetText;
using stdparam::KindOf;
using stdparam::LastEditedRow;
using stdparam::ObjectAs;
using stdparam::PutProperty;
using stdparam::Required;
using stdparam::RowReference;
using stdparam::TagObject;

namespace {

using plat::CComPtr;

// A processing-model call: its answer (a Boolean) is not examined, its failure raised.
void Call(HRESULT result)
{
    plat::ThrowIfFailed(result);
}

// A context may hand out a new model object on every call: callers hold
// the answer for as long as they call the model.
CComPtr<IDDProcessingModel> ModelOf(IDDContext& context)
{
    CComPtr<IDDProcessingModel> model;
    Call(context.get_ProcessingModel(model.Out()));
    return model;
}

CComPtr<IDispatch> PageAt(IDispatch& stack, std::int32_t pageIndex)
{
    // Pages are counted from 1: ClosePage treats index 1 as the bottom page and index - 1 as the
    // page below.
    return GetObject(stack, u"Pages", {plat::CVariant(static_cast<INT>(pageIndex))});
}

CComPtr<IDispatch> ItemAt(IDispatch& page, std::int32_t itemIndex)
{
    // Items are counted from 1 as well, as SyncEveryRow walks them from 1 through Count.
    return GetObject(*GetObject(page, u"Items"), u"Item", {plat::CVariant(static_cast<INT>(itemIndex))});
}

// The panel that holds the row.
CComPtr<IDispatch> PageOf(IDispatch& row)
{
    // The panel is reached through the row's control, and callers read Items and ExtraData from it
    // as they do from a page.
    return GetObject(*GetObject(row, u"Control"), u"Parent");
}

std::u16string KeyOf(IDispatch& row)
{
    // The control's name is the row's key, from which IsEditItemKey, IsRecordKey, KeyItemNumber
    // and KeySubItemNumber read the row's kind and numbers.
    return GetText(*GetObject(row, u"Control"), u"Name");
}

CComPtr<ICDDObject> ShownObject(IDispatch& page)
{
    // ExtraData holds the menu or edit display whose items the page lists, and MenuOf and
    // EditDisplayOf check its kind before casting it.
    return ObjectAs<ICDDObject>(GetProperty(page, u"ExtraData"));
}

CComPtr<ICDDMenu> MenuOf(IDispatch& page)
{
    const CComPtr<ICDDObject> shown = ShownObject(page);
    // An empty answer lets callers try the menu path and the edit-display path in turn, through
    // if-initialisers.
    if (!shown || KindOf(*shown) != i_ddoKMenuDef)
        return {};
    return WrapperRead(shown.Get(), &ICDDObject::get_CastToMenu);
}

CComPtr<ICDDEditDisplay> EditDisplayOf(IDispatch& page)
{
    const CComPtr<ICDDObject> shown = ShownObject(page);
    if (!shown || KindOf(*shown) != i_ddoKEditDisplayDef)
        return {};
    return WrapperRead(shown.Get(), &ICDDObject::get_CastToEditDisplay);
}

CComPtr<ICDDMenuItem> MenuItemAt(ICDDMenu& menu, std::int32_t position)
{
    const CComPtr<ICDDMenuItemList> items = WrapperRead(&menu, &ICDDMenu::get_MenuItems);
    return WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, position);
}

CComPtr<ICDDRecord> RecordOfItem(ICDDMenu& menu, std::int32_t position)
{
    const CComPtr<ICDDObject> object = WrapperRead(MenuItemAt(menu, position).Get(), &ICDDMenuItem::get_Object);
    return WrapperRead(object.Get(), &ICDDObject::get_CastToRecord);
}

CComPtr<ICDDObject> EditItemObject(ICDDEditDisplay& editDisplay, std::int32_t position)
{
    const CComPtr<ICDDEditDisplayItemList> items = WrapperRead(&editDisplay, &ICDDEditDisplay::get_EditItems);
    const CComPtr<ICDDEditDisplayItem> item = WrapperRead(items.Get(), &ICDDEditDisplayItemList::get_Item, position);
    return WrapperRead(item.Get(), &ICDDEditDisplayItem::get_Object);
}

// The write-as-one group of a member row: edit item `position` of the edit display.
CComPtr<ICDDWriteAsOne> GroupAt(ICDDEditDisplay& editDisplay, std::int32_t position)
{
    // The group is found through the edit display's own item list, at the number the caller takes
    // from the row key's sub-item part.
    return WrapperRead(EditItemObject(editDisplay, position).Get(), &ICDDObject::get_CastToWriteAsOne);
}

bool IsGroupMemberKey(std::u16string_view key)
{
    // Any key that holds the marker anywhere counts as a group member. A key that is neither an
    // edit item nor a group member gets no execute or exit call, but every row is still
    // synchronised.
    return key.find(u"^WAO") != std::u16string_view::npos;
}

i_enumDDAccessType AccessOf(ICDDMenu& menu)
{
    // Menu rows use the menu's own access rather than the access the caller passes in.
    return WrapperRead(&menu, &ICDDMenu::get_Access);
}

// The row's position on its page; 0 when it is not on the page.
std::int32_t PositionOnPage(IDispatch& page, std::u16string_view key)
{
    // The position starts at 0, so when the step inside TryStep does not complete, the row counts
    // as off the page.
    std::int32_t position = 0;
    plat::TryStep(
        [&] { position = CallMethod(*GetObject(page, u"Items"), u"GetIndexOf", {plat::CVariant(key)}).lVal; });
    return position;
}

bool SameControl(IDispatch& first, IDispatch& second)
{
    // The two controls are compared by their IUnknown pointers, which identify one COM object even
    // when they are reached through different wrappers.
    CComPtr<IUnknown> one;
    CComPtr<IUnknown> other;
    GetObject(first, u"Control")->QueryInterface(IID_IUnknown, one.OutVoid());
    GetObject(second, u"Control")->QueryInterface(IID_IUnknown, other.OutVoid());
    // When neither control answers IUnknown, both pointers are null, and the check on `one` makes
    // that count as different.
    return one && one.Get() == other.Get();
}

// Every row of the page synchronised after an edit-display row was executed or left.
void SyncEveryRow(IDDContext& context, IDispatch& page, IGUICtrl* owner, i_enumDDAccessType access)
{
    const CComPtr<IDispatch> items = GetObject(page, u"Items");
    const std::int32_t count = GetLong(*items, u"Count");
    // With entering false, a group member row only re-enters its group's member and sets the first
    // button; a row that is not a member exits every group in progress.
    for (std::int32_t position = 1; position <= count; ++position)
        SyncWriteAsOne(context, page, *ItemAt(page, position), false, owner, access);
}

// An edit item, or a member of a write-as-one group, on an edit-display page.
void ExecuteEditDisplayRow(IDDContext& context, IDispatch& page, IDispatch& row, ICDDEditDisplay& editDisplay,
                           IGUICtrl* owner, i_enumDDAccessType access)
{
    const CComPtr<IDDProcessingModel> modelHeld = ModelOf(context);
    IDDProcessingModel& model = *modelHeld;
    const std::u16string key = KeyOf(row);
    // The row's tag object is the definition the row edits, passed as the executed object.
    const CComPtr<ICDDObject> object = TagObject(row);
    VARIANT_BOOL done = VARIANT_FALSE;
    // An edit item is executed by its item number, and a group member on the group at its sub-item
    // number, with the member's own item number.
    if (IsEditItemKey(key))
        Call(model.ExecuteEditDisplayObject(access, &editDisplay, object.Get(), KeyItemNumber(key), &done));
    else if (IsGroupMemberKey(key))
        Call(model.ExecuteWriteAsOneObject(access, GroupAt(editDisplay, KeySubItemNumber(key)).Get(), object.Get(),
                                           KeyItemNumber(key), &done));
    SyncEveryRow(context, page, owner, access);
}

void ExitEditDisplayRow(IDDContext& context, IDispatch& page, IDispatch& row, ICDDEditDisplay& editDisplay,
                        IGUICtrl* owner, i_enumDDAccessType access)
{
    const CComPtr<IDDProcessingModel> modelHeld = ModelOf(context);
    IDDProcessingModel& model = *modelHeld;
    const std::u16string key = KeyOf(row);
    VARIANT_BOOL done = VARIANT_FALSE;
    // Exiting takes no object, only the item numbers, chosen by key kind as in
    // ExecuteEditDisplayRow.
    if (IsEditItemKey(key))
        Call(model.ExitEditDisplayObject(access, &editDisplay, KeyItemNumber(key), &done));
    else if (IsGroupMemberKey(key))
        Call(model.ExitWriteAsOneObject(access, GroupAt(editDisplay, KeySubItemNumber(key)).Get(), KeyItemNumber(key),
                                        &done));
    SyncEveryRow(context, page, owner, access);
}

void SelectWholeText(IDispatch& row)
{
    // A failing SetSelection is absorbed by TryStep, so the row stays active even when its text
    // cannot be selected.
    plat::TryStep([&] {
        CallMethod(*GetObject(row, u"Control"), u"SetSelection",
                   {plat::CVariant(static_cast<INT>(0)), plat::CVariant(static_cast<INT>(-1))});
    });
}

} // namespace

void ActivateActionItem(IDDContext& context, IDispatch& stack, std::int32_t pageIndex, std::int32_t itemIndex,
                        IGUICtrl*, i_enumDDAccessType access)
{
    const CComPtr<IDispatch> page = PageAt(stack, pageIndex);
    const CComPtr<IDispatch> row = ItemAt(*page, itemIndex);
    // The kind is read from a copy of the row's tag object, which the model calls below never
    // receive.
    const CComPtr<ICDDObject> object = WrapperRead(&Required(TagObject(*row)), &ICDDObject::GetCopy);
    const std::u16string key = KeyOf(*row);
    const std::int32_t n = KeyItemNumber(key);
    const i_enumDDObjectKind kind = KindOf(Required(object));
    // Items other than menus, edit displays and methods raise E_NOTIMPL before any model object is
    // fetched.
    if (kind != i_ddoKMenuDef && kind != i_ddoKEditDisplayDef && kind != i_ddoKMethodDef)
        throw plat::EAutomationError(E_NOTIMPL, plotwidgets::kPlotwidgetsSource, u"Not implemented");
    const CComPtr<IDDProcessingModel> modelHeld = ModelOf(context);
    IDDProcessingModel& model = *modelHeld;
    VARIANT_BOOL done = VARIANT_FALSE;
    // On an edit-display page, entering edit item n is the whole activation: nothing is executed.
    if (const CComPtr<ICDDEditDisplay> editDisplay = EditDisplayOf(*page)) {
        Call(model.EnterEditDisplayObject(access, editDisplay.Get(), n, &done));
        return;
    }
    const CComPtr<ICDDMenu> menu = MenuOf(*page);
    // A page that shows neither a menu nor an edit display does nothing.
    if (!menu)
        return;
    // A record item is entered with sub-item 0.
    if (IsRecordKey(key)) {
        Call(model.EnterRecordObject(access, RecordOfItem(*menu, n).Get(), 0, &done));
        return;
    }
    // The processing model starts a sub-menu or an edit display, and runs a
    // method, when its item is executed: entering it alone opens nothing.
    Call(model.EnterMenuObject(access, menu.Get(), n, &done));
    {
        // The executed object is read from the menu's item n, not the copy read above.
        const CComPtr<ICDDObject> itemObject = WrapperRead(MenuItemAt(*menu, n).Get(), &ICDDMenuItem::get_Object);
        Call(model.ExecuteMenuObject(access, menu.Get(), itemObject.Get(), n, &done));
    }
}

void EnterRow(IDDContext& context, CComPtr<IDispatch>& activeRow, IDispatch& stack, std::int32_t pageIndex,
              std::int32_t itemIndex, IGUICtrl* owner, i_enumDDAccessType access)
{
    const CComPtr<IDispatch> page = PageAt(stack, pageIndex);
    // The reference is read before LeaveRow, and the row is looked up again after it, so the row
    // used is whatever the page holds under that reference once the previous row has been left.
    const std::u16string reference = RowReference(*page, *ItemAt(*page, itemIndex));
    // After this, activeRow is null, so every early return below leaves no row active.
    LeaveRow(context, activeRow, owner, access);
    const CComPtr<IDispatch> row = FindRow(*page, reference);
    if (!row)
        return;
    const CComPtr<ICDDObject> object = TagObject(*row);
    if (!object)
        return;
    const i_enumDDObjectKind kind = KindOf(*object);
    // An invalid variable is never entered. A valid read-only one becomes active and selected,
    // with no model call.
    if (kind == i_ddoKVariableDef) {
        const CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
        if (!plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Validity)))
            return;
        if (stdparam::IsReadOnlyRow(*row)) {
            activeRow = row;
            SelectWholeText(*row);
            return;
        }
    }
    // Only variables and arrays reach the model, and these include read-only arrays.
    if (kind != i_ddoKVariableDef && kind != i_ddoKArrayDef)
        return;
    const std::u16string key = KeyOf(*row);
    const std::int32_t n = KeyItemNumber(key);
    const CComPtr<IDDProcessingModel> modelHeld = ModelOf(context);
    IDDProcessingModel& model = *modelHeld;
    VARIANT_BOOL done = VARIANT_FALSE;
    if (const CComPtr<ICDDEditDisplay> editDisplay = EditDisplayOf(*page)) {
        // Only edit-item keys are entered here. SyncWriteAsOne with entering true then enters a
        // group member, starting its group first when needed, or exits every open group for any
        // other row.
        if (IsEditItemKey(key))
            Call(model.EnterEditDisplayObject(access, editDisplay.Get(), n, &done));
        SyncWriteAsOne(context, *page, *row, true, owner, access);
    } else if (const CComPtr<ICDDMenu> menu = MenuOf(*page)) {
        // A record row passes its sub-item number, and a plain menu row its item number.
        if (IsRecordKey(key))
            Call(model.EnterRecordObject(AccessOf(*menu), RecordOfItem(*menu, n).Get(), KeySubItemNumber(key), &done));
        else
            Call(model.EnterMenuObject(AccessOf(*menu), menu.Get(), n, &done));
    } else {
        return;
    }
    // The row is looked up again after the model calls, so activeRow ends null when the page no
    // longer holds that reference.
    activeRow = FindRow(*page, reference);
    if (activeRow)
        SelectWholeText(*activeRow);
}

void CommitRow(IDDContext& context, CComPtr<IDispatch>& activeRow, IGUICtrl* owner, i_enumDDAccessType access)
{
    if (!activeRow)
        return;
    // The local copy keeps the row alive after activeRow may be cleared at the end.
    const CComPtr<IDispatch> row = activeRow;
    // Unlike LeaveRow, CommitRow leaves LastEditedRow naming the row when it returns.
    LastEditedRow() = row;
    // A read-only row is neither written nor executed, and it stays active.
    if (stdparam::IsReadOnlyRow(*row))
        return;
    const CComPtr<IDispatch> page = PageOf(*row);
    const std::u16string key = KeyOf(*row);
    // Whether the row is on the page is settled before its value is written back.
    const bool onPage = PositionOnPage(*page, key) > 0;
    const std::int32_t n = KeyItemNumber(key);
    const CComPtr<ICDDObject> object = TagObject(*row);
    const i_enumDDObjectKind kind = object ? KindOf(*object) : i_ddoKUndefined;
    // The value is written for variables and arrays even when the row is off the page. Other kinds
    // are only executed.
    if (kind == i_ddoKVariableDef || kind == i_ddoKArrayDef)
        stdparam::WriteRowValue(row.Get());
    const std::u16string reference = RowReference(*page, *row);
    // The model executes the row only while its key is on the page.
    if (onPage) {
        VARIANT_BOOL done = VARIANT_FALSE;
        if (const CComPtr<ICDDMenu> menu = MenuOf(*page)) {
            const CComPtr<IDDProcessingModel> modelHeld = ModelOf(context);
            IDDProcessingModel& model = *modelHeld;
            if (IsRecordKey(key))
                Call(model.ExecuteRecordObject(AccessOf(*menu), RecordOfItem(*menu, n).Get(), TagObject(*row).Get(),
                                               KeySubItemNumber(key), &done));
            else
                Call(model.ExecuteMenuObject(AccessOf(*menu), menu.Get(), TagObject(*row).Get(), n, &done));
        } else if (const CComPtr<ICDDEditDisplay> editDisplay = EditDisplayOf(*page)) {
            // On an edit-display page the caller's access is used, and afterwards every row is
            // synchronised.
            ExecuteEditDisplayRow(context, *page, *row, *editDisplay, owner, access);
        }
    }
    CComPtr<IDispatch> found;
    // The row stays active only when the page still holds a row under the same reference with the
    // same control object. When execution replaced the page's rows, activeRow is cleared.
    plat::TryStep([&] { found = FindRow(*page, reference); });
    if (!found || !SameControl(*found, *row))
        activeRow = nullptr;
}

void LeaveRow(IDDContext& context, CComPtr<IDispatch>& activeRow, IGUICtrl* owner, i_enumDDAccessType access)
{
    if (!activeRow)
        return;
    // activeRow is cleared before any model call, so a nested call made while the model runs sees
    // no active row.
    const CComPtr<IDispatch> row = std::exchange(activeRow, nullptr);
    LastEditedRow() = row;
    if (stdparam::IsReadOnlyRow(*row))
        return;
    const CComPtr<IDispatch> page = PageOf(*row);
    const std::u16string key = KeyOf(*row);
    // Only a row still on its page is exited in the model; LastEditedRow is cleared either way.
    if (PositionOnPage(*page, key) > 0) {
        const std::int32_t n = KeyItemNumber(key);
        VARIANT_BOOL done = VARIANT_FALSE;
        if (const CComPtr<ICDDMenu> menu = MenuOf(*page)) {
            const CComPtr<IDDProcessingModel> modelHeld = ModelOf(context);
            IDDProcessingModel& model = *modelHeld;
            if (IsRecordKey(key))
                Call(model.ExitRecordObject(AccessOf(*menu), RecordOfItem(*menu, n).Get(), KeySubItemNumber(key),
                                            &done));
            else
                Call(model.ExitMenuObject(AccessOf(*menu), menu.Get(), n, &done));
        } else if (const CComPtr<ICDDEditDisplay> editDisplay = EditDisplayOf(*page)) {
            ExitEditDisplayRow(context, *page, *row, *editDisplay, owner, access);
        }
    }
    // LastEditedRow names the row only while it is being exited.
    LastEditedRow() = nullptr;
}

void ClosePage(IDDContext& context, IDispatch& stack, CComPtr<IDispatch>& activeRow, std::int32_t pageIndex,
               bool cancel, IGUICtrl* owner, i_enumDDAccessType& access)
{
    const CComPtr<IDispatch> page = PageAt(stack, pageIndex);
    // The active row is left even when the page itself is not closed below.
    LeaveRow(context, activeRow, owner, access);
    LastEditedRow() = nullptr;
    // Page 1 and indexes above Count are never closed.
    if (pageIndex <= 1 || pageIndex > GetLong(stack, u"Count"))
        return;
    const CComPtr<IDDProcessingModel> modelHeld = ModelOf(context);
    IDDProcessingModel& model = *modelHeld;
    const CComPtr<ICDDObject> closing = ShownObject(*page);
    // When the page below shows a menu, the item of that menu that opened the closing page is
    // exited first.
    const CComPtr<ICDDMenu> below = MenuOf(*PageAt(stack, pageIndex - 1));
    VARIANT_BOOL done = VARIANT_FALSE;
    if (below && closing) {
        std::int32_t position = 0;
        CComPtr<ICDDObject> belowObject;
        below.QueryInterface(belowObject);
        // FindItemIndex gives the closing object's position in the menu below, and a negative
        // answer skips that exit.
        plat::TryStep([&] { position = FindItemIndex(*belowObject, *closing); });
        if (position >= 0)
            Call(model.ExitMenuObject(AccessOf(*below), below.Get(), position, &done));
    }
    if (closing) {
        const CComPtr<ICDDDefinition> definition = WrapperRead(closing.Get(), &ICDDObject::get_Definition);
        const i_enumDDObjectKind kind = KindOf(*closing);
        // An edit display is accepted unless cancel is set, and a menu is simply exited.
        if (kind == i_ddoKEditDisplayDef)
            Call(model.ExitEditDisplay(access, definition.Get(), cancel ? VARIANT_FALSE : VARIANT_TRUE, &done));
        else if (kind == i_ddoKMenuDef)
            Call(model.ExitMenu(access, definition.Get(), &done));
    }
    // access is in and out: after a close it becomes the access of the menu below, and it stays as
    // it was when the page below shows no menu.
    if (below)
        access = AccessOf(*below);
}

void SyncWriteAsOne(IDDContext& context, IDispatch& page, IDispatch& row, bool entering, IGUICtrl*,
                    i_enumDDAccessType access)
{
    const CComPtr<ICDDEditDisplay> editDisplay = EditDisplayOf(page);
    // Pages that show a menu have no write-as-one groups to synchronise.
    if (!editDisplay)
        return;
    const CComPtr<IDDProcessingModel> modelHeld = ModelOf(context);
    IDDProcessingModel& model = *modelHeld;
    VARIANT_BOOL done = VARIANT_FALSE;
    const std::u16string key = KeyOf(row);
    if (IsGroupMemberKey(key)) {
        const std::int32_t b = KeySubItemNumber(key);
        const CComPtr<ICDDWriteAsOne> group = GroupAt(*editDisplay, b);
        // Entering a member of a group that is not in progress first enters and executes the group
        // as edit item b, which starts it. Only then is the member entered.
        if (entering && !plat::IsTrue(WrapperRead(group.Get(), &ICDDWriteAsOne::get_InProgress))) {
            Call(model.EnterEditDisplayObject(access, editDisplay.Get(), b, &done));
            CComPtr<ICDDObject> groupObject;
            group.QueryInterface(groupObject);
            Call(model.ExecuteEditDisplayObject(access, editDisplay.Get(), groupObject.Get(), b, &done));
        }
        // The member is entered on every call, including the calls from SyncEveryRow with entering
        // false.
        Call(model.EnterWriteAsOneObject(access, group.Get(), KeyItemNumber(key), &done));
        // For example, a group in progress and not complete gives false, which disables the first
        // button. A group that is complete, or not started, enables it.
        const bool open = !plat::IsTrue(WrapperRead(group.Get(), &ICDDWriteAsOne::get_InProgress))
                          || plat::IsTrue(WrapperRead(group.Get(), &ICDDWriteAsOne::get_IsComplete));
        // Rows stay enabled while a group is in progress; only "bOk" waits for the group.
        const CComPtr<IDispatch> buttons = GetObject(page, u"Buttons");
        // A page with no buttons has nothing to enable.
        if (GetLong(*buttons, u"Count") > 0)
            PutProperty(*GetObject(*GetObject(*buttons, u"Item", {plat::CVariant(static_cast<INT>(1))}), u"Control"),
                        u"Enabled", plat::CVariant(open));
        return;
    }
    // A row outside every group closes each group in progress, first as an edit item of the
    // display and then as a group.
    const CComPtr<ICDDEditDisplayItemList> items = WrapperRead(editDisplay.Get(), &ICDDEditDisplay::get_EditItems);
    const LONG count = WrapperRead(items.Get(), &ICDDEditDisplayItemList::get_Count);
    CComPtr<ICDDObject> displayObject;
    editDisplay.QueryInterface(displayObject);
    for (LONG position = 0; position < count; ++position) {
        const CComPtr<ICDDObject> object = EditItemObject(*editDisplay, position);
        if (!object || KindOf(*object) != i_ddoKWriteAsOneDef)
            continue;
        const CComPtr<ICDDWriteAsOne> group = WrapperRead(object.Get(), &ICDDObject::get_CastToWriteAsOne);
        if (!plat::IsTrue(WrapperRead(group.Get(), &ICDDWriteAsOne::get_InProgress)))
            continue;
        // The exit index comes from FindItemIndex on the display, not from the loop's 0-based
        // position.
        Call(model.ExitEditDisplayObject(access, editDisplay.Get(), FindItemIndex(*displayObject, *object), &done));
        const CComPtr<ICDDDefinition> definition = WrapperRead(object.Get(), &ICDDObject::get_Definition);
        Call(model.ExitWriteAsOne(access, definition.Get(), &done));
    }
}
