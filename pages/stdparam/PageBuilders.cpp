/*
 * Builds and refreshes the pages of a page stack that show a device's menus and edit displays as
 * rows of a widget panel. BuildMenuPage and BuildEditDisplayPage add a page named after the
 * object's definition, or reuse one of that name for a menu. They store a copy of the object in
 * the page's ExtraData and add one row per item, keyed by the definition's name and the item's
 * position. They fill each row through FillParamRow inside a deferred-layout scope, then set the
 * column layout and show the page. RefreshObjectRows walks every page from the bottom, carrying
 * the access in force, and refills the rows whose keys start with the object's name and "^". Every
 * widget call is made by member name through the LateBound helpers.
 */
#include "pages/stdparam/PageBuilders.h"

#include "core/text/StringConstants.h"
#include "host/documents/WrapperRead.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/FillParamRow.h"
#include "pages/stdparam/ItemKeys.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/ToolsModule.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/UserControl.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using stdparam::CallForObject;
using stdparam::CallMethod;
using stdparam::GetLong;
using stdparam::GetObject;
using stdparam::GetProperty;
using stdparam::GetText;
using stdparam::KindOf;
using stdparam::PutObject;
using stdparam::PutProperty;
using stdparam::Required;

namespace {

// Every built or updated page: the label and unit columns as wide as
// their widest entries, the value column the rest.
constexpr LONG kLabelWeight = -1;
constexpr LONG kValueWeight = 1;
constexpr LONG kUnitWeight = -1;
// Passed as the fourth argument of SetColumnLayout, after the three column weights.
constexpr float kColumnTolerance = 8.05f;

// The BSTR read here lives until the end of the full expression, so the view is copied into the
// returned string before the BSTR is released.
std::u16string DefinitionName(ICDDDefinition& definition)
{
    return std::u16string(plat::BstrView(WrapperRead(&definition, &ICDDDefinition::get_Name).Get()));
}

// Queries the object for ICDDObject and passes the query's result to wrapper_read::Check; the new
// reference is returned to the caller.
template <typename Object>
plat::CComPtr<ICDDObject> AsObject(Object& object)
{
    plat::CComPtr<ICDDObject> face;
    wrapper_read::Check(object.QueryInterface(ICDDObject::kIid, face.OutVoid()));
    return face;
}

// Pages are named by this name, and the keys of their rows start with it.
std::u16string NameOf(ICDDObject& object)
{
    return DefinitionName(*WrapperRead(&object, &ICDDObject::get_Definition));
}

// The object's Label through the page's text language.
template <typename Object>
std::u16string TitleOf(Object& object)
{
    return plotwidgets::TranslatedText(plat::BstrView(WrapperRead(&object, &Object::get_Label).Get()));
}

// The selector is either a 1-based index, as TopPage and the page loops pass, or a page's name, as
// BuildMenuPage passes when it reuses a page.
plat::CComPtr<IDispatch> PageAt(IDispatch& stack, plat::CVariant selector)
{
    return GetObject(stack, u"Pages", {std::move(selector)});
}

// The page at index Count, the last one added; UpdateMenuPage calls this inside TryStep, so a
// failed lookup leaves its page null there.
plat::CComPtr<IDispatch> TopPage(IDispatch& stack)
{
    return PageAt(stack, plat::CVariant(static_cast<INT>(GetLong(stack, u"Count"))));
}

// AddPage's page; null when the stack refuses it.
plat::CComPtr<IDispatch> AddPage(IDispatch& stack, std::u16string_view name, std::u16string_view title, bool modal)
{
    return stdparam::ObjectAs<IDispatch>(
        CallMethod(stack, u"AddPage", {plat::CVariant(name), plat::CVariant(title), plat::CVariant(modal)}));
}

// The page keeps its own copy made by GetCopy, not the caller's object; AccessInForce and
// RefreshObjectRows read it back from ExtraData to learn what the page shows.
void PutPageObject(IDispatch& page, ICDDObject& object)
{
    const plat::CComPtr<ICDDObject> copy = WrapperRead(&object, &ICDDObject::GetCopy);
    PutObject(page, u"ExtraData", copy.Get());
}

void RemoveAllRows(IDispatch& page)
{
    CallMethod(*GetObject(page, u"Items"), u"RemoveAll");
}

// The columns are laid out while the page is still hidden, before Visible and Redraw are turned
// on.
void ShowPage(IDispatch& page)
{
    stdparam::SetColumnLayout(page);
    PutProperty(page, u"Visible", plat::CVariant(true));
    PutProperty(page, u"Redraw", plat::CVariant(true));
}

// The bottom page's title shows only when another page lies on it.
void UpdateFirstPageTitle(IDispatch& stack)
{
    // For example, once a second page is added, Count is 2, so page 1 gets the standard title
    // style; with Count 1 it gets none.
    const bool alone = GetLong(stack, u"Count") == 1;
    PutProperty(*PageAt(stack, plat::CVariant(static_cast<INT>(1))), u"TitleStyle",
                plat::CVariant(static_cast<INT>(alone ? kvxTitleNone : kvxTitleStandard)));
}

bool IsVisible(IDispatch& control)
{
    plat::CVariant visible = GetProperty(control, u"Visible");
    // Converting to VT_BOOL lets a Visible value of another variant type still be read as true or
    // false; a failed conversion goes to ThrowIfFailed.
    plat::ThrowIfFailed(visible.ChangeType(VT_BOOL));
    return visible.boolVal != VARIANT_FALSE;
}

// One row per member of the record behind the menu item at `position`,
// filled at once without force.
void AddRecordRows(IDispatch& items, ICDDMenuItem& item, std::int32_t position, bool readOnly, IGUICtrl* owner)
{
    const plat::CComPtr<ICDDObject> object = WrapperRead(&item, &ICDDMenuItem::get_Object);
    // The item's object is cast to a record to reach its member list, while recordName comes from
    // the object's definition.
    const plat::CComPtr<ICDDRecord> record = WrapperRead(object.Get(), &ICDDObject::get_CastToRecord);
    const std::u16string recordName = NameOf(*object);
    const plat::CComPtr<ICDDMemberList> members = WrapperRead(record.Get(), &ICDDRecord::get_Members);
    const LONG count = WrapperRead(members.Get(), &ICDDMemberList::get_Count);
    for (LONG member = 0; member < count; ++member) {
        // Each key holds the record's name, the menu item's position and the member's index, which
        // RowObjectOf later reads back to find the member again.
        const plat::CComPtr<IDispatch> row =
            stdparam::AddParameterRow(items, RecordItemKey(recordName, position, member), kvxTypeDouble);
        if (readOnly)
            stdparam::MarkDescriptionReadOnly(*row);
        const plat::CComPtr<ICDDMember> entry = WrapperRead(members.Get(), &ICDDMemberList::get_Item, member);
        const plat::CComPtr<ICDDVariable> variable = WrapperRead(entry.Get(), &ICDDMember::get_Variable);
        // Each row is filled with its member's variable, not with the record; the menu item is
        // passed along, and force is always false here.
        FillParamRow(*row, *AsObject(Required(variable)), owner, &item, false);
    }
}

// What a row refreshed by a notified object shows of it: a record member's
// row its member's variable, any other row the object itself. Null for a
// row that shows nothing of it (a member the record lacks).
plat::CComPtr<ICDDObject> RowObjectOf(ICDDObject& object, std::u16string_view key)
{
    // A row notified by any object but a record shows that object itself.
    if (stdparam::KindOf(object) != i_ddoKRecordDef)
        return plat::CComPtr<ICDDObject>(&object);
    if (!IsRecordKey(key))
        return {};
    const plat::CComPtr<ICDDRecord> record = WrapperRead(&object, &ICDDObject::get_CastToRecord);
    const plat::CComPtr<ICDDMemberList> members = WrapperRead(record.Get(), &ICDDRecord::get_Members);
    // For example, a record key with member 3 on a record of 3 members (indices 0 to 2) fails the
    // range check below and yields null, so the row is skipped.
    const std::int32_t member = KeySubItemNumber(key);
    if (member < 0 || member >= WrapperRead(members.Get(), &ICDDMemberList::get_Count))
        return {};
    const plat::CComPtr<ICDDMember> entry = WrapperRead(members.Get(), &ICDDMemberList::get_Item, member);
    return AsObject(Required(WrapperRead(entry.Get(), &ICDDMember::get_Variable)));
}

// The row of a menu item of any kind but a record; null for kinds that show none.
plat::CComPtr<IDispatch> AddMenuItemRow(IDispatch& items, i_enumDDObjectKind kind, std::u16string_view key,
                                        bool readOnly)
{
    // Variables get double parameter rows, arrays get array parameter rows, and menus, edit
    // displays and methods get action rows of their own type. Only variable rows take the
    // read-only mark here.
    switch (kind) {
    case i_ddoKVariableDef: {
        plat::CComPtr<IDispatch> row = stdparam::AddParameterRow(items, key, kvxTypeDouble);
        if (readOnly)
            stdparam::MarkDescriptionReadOnly(*row);
        return row;
    }
    case i_ddoKMenuDef:
        return stdparam::AddActionRow(items, key, ddtypeMenu);
    case i_ddoKEditDisplayDef:
        return stdparam::AddActionRow(items, key, ddtypeEditBox);
    case i_ddoKMethodDef:
        return stdparam::AddActionRow(items, key, ddtypeMethod);
    case i_ddoKArrayDef:
        return stdparam::AddParameterRow(items, key, kvxTypeArray);
    default:
        return {};
    }
}

void AddEditItemRows(IDispatch& items, ICDDEditDisplay& editDisplay, IGUICtrl* owner)
{
    const plat::CComPtr<ICDDEditDisplayItemList> list = WrapperRead(&editDisplay, &ICDDEditDisplay::get_EditItems);
    const LONG count = WrapperRead(list.Get(), &ICDDEditDisplayItemList::get_Count);
    for (LONG position = 0; position < count; ++position) {
        const plat::CComPtr<ICDDEditDisplayItem> item =
            WrapperRead(list.Get(), &ICDDEditDisplayItemList::get_Item, position);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item.Get(), &ICDDEditDisplayItem::get_Definition);
        const i_enumDDObjectKind kind = WrapperRead(definition.Get(), &ICDDDefinition::get_Kind);
        // Variables get one row each; write-as-one groups get one row per member of their Modified
        // list; items of other kinds get none.
        if (kind == i_ddoKVariableDef) {
            const plat::CComPtr<IDispatch> row =
                stdparam::AddParameterRow(items, EditItemKey(DefinitionName(*definition), position), kvxTypeDouble);
            const plat::CComPtr<ICDDObject> object = WrapperRead(item.Get(), &ICDDEditDisplayItem::get_Object);
            FillParamRow(*row, Required(object), owner, nullptr, false);
        } else if (kind == i_ddoKWriteAsOneDef) {
            const plat::CComPtr<ICDDObject> object = WrapperRead(item.Get(), &ICDDEditDisplayItem::get_Object);
            const plat::CComPtr<ICDDWriteAsOne> group = WrapperRead(object.Get(), &ICDDObject::get_CastToWriteAsOne);
            const plat::CComPtr<ICDDVariableItemList> members = WrapperRead(group.Get(), &ICDDWriteAsOne::get_Modified);
            const LONG memberCount = WrapperRead(members.Get(), &ICDDVariableItemList::get_Count);
            for (LONG member = 0; member < memberCount; ++member) {
                const plat::CComPtr<ICDDVariableItem> entry =
                    WrapperRead(members.Get(), &ICDDVariableItemList::get_Item, member);
                const plat::CComPtr<ICDDDefinition> memberDefinition =
                    WrapperRead(entry.Get(), &ICDDVariableItem::get_Definition);
                const plat::CComPtr<IDispatch> row = stdparam::AddParameterRow(
                    items, WriteAsOneItemKey(DefinitionName(*memberDefinition), member, position), kvxTypeDouble);
                const plat::CComPtr<ICDDVariable> variable = WrapperRead(entry.Get(), &ICDDVariableItem::get_Variable);
                // Every row here is filled without a menu item and without force.
                FillParamRow(*row, *AsObject(Required(variable)), owner, nullptr, false);
            }
        }
    }
}

// Display items only show: their rows carry the description's read-only
// marker, which every fill keeps.
void AddDisplayItemRows(IDispatch& items, ICDDEditDisplay& editDisplay, IGUICtrl* owner)
{
    const plat::CComPtr<ICDDEditDisplayItemList> list = WrapperRead(&editDisplay, &ICDDEditDisplay::get_DisplayItems);
    const LONG count = WrapperRead(list.Get(), &ICDDEditDisplayItemList::get_Count);
    for (LONG position = 0; position < count; ++position) {
        const plat::CComPtr<ICDDEditDisplayItem> item =
            WrapperRead(list.Get(), &ICDDEditDisplayItemList::get_Item, position);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item.Get(), &ICDDEditDisplayItem::get_Definition);
        // Only variable display items get a row; other kinds are skipped, while their positions
        // still count.
        if (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind) != i_ddoKVariableDef)
            continue;
        const plat::CComPtr<IDispatch> row =
            stdparam::AddParameterRow(items, DisplayItemKey(DefinitionName(*definition), position), kvxTypeDouble);
        stdparam::MarkDescriptionReadOnly(*row);
        const plat::CComPtr<ICDDObject> object = WrapperRead(item.Get(), &ICDDEditDisplayItem::get_Object);
        FillParamRow(*row, Required(object), owner, nullptr, false);
    }
}

// The keys of the page's rows that begin with `prefix`, in the page's
// order. A row is a child control of its panel named by its key: the
// panel's own collection of child controls finds them by their names'
// start, instead of three calls by name per row, which matters on a page
// of a thousand rows refreshed at every read. A page hosted otherwise is
// walked through its items.
std::vector<std::u16string> RowKeysStartingWith(IDispatch& page, IDispatch& items, std::u16string_view prefix)
{
    std::vector<std::u16string> keys;
    // The fast path applies only when the page is an in-process extender whose control is a user
    // control; otherwise the items are walked below.
    const auto* display = dynamic_cast<plat::CExtender*>(&page);
    if (auto* panel = display ? dynamic_cast<plat::CUserControlCore*>(display->Control()) : nullptr) {
        for (const plat::CExtender* child : panel->Controls().ItemsNamedFrom(prefix))
            if (child->Name().starts_with(prefix))
                keys.push_back(child->Name());
        return keys;
    }
    const LONG count = GetLong(items, u"Count");
    // Items are indexed from 1; each row's key is the Name of its Control.
    for (LONG position = 1; position <= count; ++position) {
        const plat::CComPtr<IDispatch> row = GetObject(items, u"Item", {plat::CVariant(static_cast<INT>(position))});
        std::u16string key = GetText(*GetObject(*row, u"Control"), u"Name");
        if (key.starts_with(prefix))
            keys.push_back(std::move(key));
    }
    return keys;
}

// The first of the menu's items whose definition equals `definition`
// (FindMenuItemOf), looked up at the positions that the keys of its rows
// carry: every item equal to the definition bears its name and got a row
// of that name, whose key holds the item's position, so the lowest of
// those positions that holds an equal item is the first. Only rows that
// lead to no equal item leave the whole menu to search.
plat::CComPtr<ICDDMenuItem> FirstMenuItemOfRows(ICDDMenu& menu, ICDDDefinition& definition, std::u16string_view name,
                                                const std::vector<std::u16string>& keys)
{
    std::vector<std::int32_t> positions;
    for (const std::u16string& key : keys)
        if (const std::int32_t position = MenuPositionInKey(key, name); position >= 0)
            positions.push_back(position);
    // Sorted ascending, so the first equal item found is the one at the lowest position. For
    // example, keys holding positions 7 and 2 are checked as 2, then 7.
    std::sort(positions.begin(), positions.end());
    const plat::CComPtr<ICDDMenuItemList> list = WrapperRead(&menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(list.Get(), &ICDDMenuItemList::get_Count);
    for (const std::int32_t position : positions) {
        // The positions are sorted, so once one reaches past the menu's end, every later one does
        // too.
        if (position >= count)
            break;
        plat::CComPtr<ICDDMenuItem> item = WrapperRead(list.Get(), &ICDDMenuItemList::get_Item, position);
        const plat::CComPtr<ICDDDefinition> itemDefinition = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        if (WrapperRead(itemDefinition.Get(), &ICDDDefinition::CompareToCDDDefinition, &definition) != VARIANT_FALSE)
            return item;
    }
    // This runs when no collected position holds an equal item; the full scan from position 0
    // returns the first equal item there, or null.
    return stdparam::FindMenuItemOf(menu, definition);
}

plat::CComPtr<IDispatch> AddButton(IDispatch& buttons, std::u16string_view name, std::uint32_t textId)
{
    const plat::CComPtr<IDispatch> button =
        CallForObject(buttons, u"AddButton", {plat::CVariant(name), plat::CVariant(plotwidgets::StdText(textId))});
    // Every button added through this helper gets the Tag 1.
    PutProperty(*button, u"Tag", plat::CVariant(static_cast<INT>(1)));
    return button;
}

} // namespace

// ---------------------------------------------------------------------------
// The builders

void BuildMenuPage(IDispatch& stack, ICDDMenu& menu, IGUICtrl* owner)
{
    const plat::CComPtr<ICDDObject> object = AsObject(menu);
    const std::u16string name = NameOf(*object);
    // AddPage is asked for a non-modal page titled with the menu's translated Label.
    plat::CComPtr<IDispatch> page = AddPage(stack, name, TitleOf(menu), false);
    if (!page) {
        // A page of that name is there already: it shows the menu again.
        page = PageAt(stack, plat::CVariant(name));
        // The reused page's old rows are removed before the new ones are added, so rows are not
        // doubled.
        RemoveAllRows(*page);
    }
    // ExtraData is replaced on a reused page too, so it always holds a copy of the menu shown
    // last.
    PutPageObject(*page, *object);
    {
        // The column layout below lays the page out once for all its rows.
        const CDeferredRowLayout deferred;
        // Built rows are filled without force, unlike UpdateMenuPage.
        stdparam::AddMenuItemRows(*page, menu, owner, false);
    }
    // The title first: shown after it, the page is laid out at its final size only.
    UpdateFirstPageTitle(stack);
    ShowPage(*page);
}

void BuildEditDisplayPage(IDispatch& stack, ICDDEditDisplay& editDisplay, IGUICtrl* owner)
{
    const plat::CComPtr<ICDDObject> object = AsObject(editDisplay);
    // Edit displays get a modal page, and Required treats a refused page as an error, so an edit
    // display is never shown twice on reused pages.
    const plat::CComPtr<IDispatch> page = AddPage(stack, NameOf(*object), TitleOf(editDisplay), true);
    IDispatch& shown = Required(page);
    PutProperty(shown, u"Enabled", plat::CVariant(true));
    PutPageObject(shown, *object);
    const plat::CComPtr<IDispatch> items = GetObject(shown, u"Items");
    {
        const CDeferredRowLayout deferred;
        AddEditItemRows(*items, editDisplay, owner);
        // Edit items come before display items, so the editable rows lead the page.
        AddDisplayItemRows(*items, editDisplay, owner);
    }
    // The OK and Cancel buttons are added after the rows' layout has been flushed.
    stdparam::AddEditDisplayButtons(shown);
    ShowPage(shown);
    // Focus goes to the first item inside TryStep, so a failure to focus does not abort a page
    // that is already shown.
    plat::TryStep([&] { CallMethod(shown, u"SetItemFocus", {plat::CVariant(static_cast<INT>(1))}); });
}

void UpdateMenuPage(IDispatch& stack, ICDDMenu& menu, IGUICtrl* owner)
{
    plat::CComPtr<IDispatch> page;
    plat::TryStep([&] { page = TopPage(stack); });
    const plat::CComPtr<ICDDObject> object = AsObject(menu);
    // Only the top page is updated, and only when it is named after this menu; in every other case
    // nothing changes.
    if (!page || GetText(*page, u"Name") != NameOf(*object))
        return;
    PutPageObject(*page, *object);
    // The rows are removed and re-added while the page is disabled; a failure to disable is
    // tolerated, but the page is then enabled again unconditionally.
    plat::TryStep([&] { PutProperty(*page, u"Enabled", plat::CVariant(false)); });
    RemoveAllRows(*page);
    PutProperty(*page, u"Enabled", plat::CVariant(true));
    {
        const CDeferredRowLayout deferred;
        // Here rows are filled with force, unlike when the page is first built.
        stdparam::AddMenuItemRows(*page, menu, owner, true);
    }
    // The page is already visible, so only the column layout is redone; the title and visibility
    // are left as they are.
    stdparam::SetColumnLayout(*page);
}

void ShowObjectOnPages(i_enumDDAccessType access, IDispatch& stack, ICDDObject& object, IGUICtrl* owner, bool refresh)
{
    // Menus and edit displays get pages; variables, methods and records refresh the rows that
    // already show them; other kinds change nothing.
    switch (KindOf(object)) {
    case i_ddoKMenuDef:
        BuildMenuPage(stack, Required(WrapperRead(&object, &ICDDObject::get_CastToMenu)), owner);
        break;
    case i_ddoKEditDisplayDef:
        BuildEditDisplayPage(stack, Required(WrapperRead(&object, &ICDDObject::get_CastToEditDisplay)), owner);
        break;
    case i_ddoKVariableDef:
    case i_ddoKMethodDef:
    case i_ddoKRecordDef:
        stdparam::RefreshObjectRows(access, stack, object, owner, refresh);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The shared steps

void stdparam::AddMenuItemRows(IDispatch& page, ICDDMenu& menu, IGUICtrl* owner, bool force)
{
    const plat::CComPtr<IDispatch> items = GetObject(page, u"Items");
    const plat::CComPtr<ICDDMenuItemList> list = WrapperRead(&menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(list.Get(), &ICDDMenuItemList::get_Count);
    // Positions count every item, also those that show no row.
    for (LONG position = 0; position < count; ++position) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(list.Get(), &ICDDMenuItemList::get_Item, position);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        const i_enumDDObjectKind kind = WrapperRead(definition.Get(), &ICDDDefinition::get_Kind);
        // The menu item's ReadOnly qualification decides whether its rows carry the description's
        // read-only marker.
        const bool readOnly =
            WrapperRead(item.Get(), &ICDDMenuItem::get_Qualification, i_ddmiqTReadOnly) != VARIANT_FALSE;
        if (kind == i_ddoKRecordDef) {
            // A record expands into one row per member, and those rows are always filled without
            // force, whatever force is here.
            AddRecordRows(*items, *item, position, readOnly, owner);
            continue;
        }
        const plat::CComPtr<IDispatch> row =
            AddMenuItemRow(*items, kind, MenuItemKey(DefinitionName(*definition), position), readOnly);
        // Kinds that get no row are skipped; the others are filled with the item's object and this
        // item as the menu item.
        if (row)
            FillParamRow(*row, Required(WrapperRead(item.Get(), &ICDDMenuItem::get_Object)), owner, item.Get(), force);
    }
}

plat::CComPtr<IDispatch> stdparam::AddParameterRow(IDispatch& items, std::u16string_view key, std::int32_t valueType)
{
    // The row type is passed as an integer; the key becomes the row control's name, by which rows
    // are later found.
    return CallForObject(items, u"AddParameter", {plat::CVariant(key), plat::CVariant(static_cast<INT>(valueType))});
}

plat::CComPtr<IDispatch> stdparam::AddActionRow(IDispatch& items, std::u16string_view key, std::int32_t actionType)
{
    return CallForObject(items, u"AddAction", {plat::CVariant(key), plat::CVariant(static_cast<INT>(actionType))});
}

void stdparam::AddEditDisplayButtons(IDispatch& page)
{
    const plat::CComPtr<IDispatch> buttons = GetObject(page, u"Buttons");
    const plat::CComPtr<IDispatch> ok = AddButton(*buttons, u"bOk", idSOK);
    const plat::CComPtr<IDispatch> okControl = GetObject(*ok, u"Control");
    // OK is the default button, so Enter on the page answers through it.
    PutProperty(*okControl, u"Default", plat::CVariant(true));
    PutProperty(*okControl, u"Visible", plat::CVariant(true));
    const plat::CComPtr<IDispatch> cancel = AddButton(*buttons, u"bCancel", idSCANCEL);
    PutProperty(*GetObject(*cancel, u"Control"), u"Visible", plat::CVariant(true));
}

// Adds both the read-only state and the description's marker to the row's ParamState and keeps its
// other bits; calling it twice has no further effect.
void stdparam::MarkDescriptionReadOnly(IDispatch& row)
{
    const std::int32_t state = GetLong(row, u"ParamState");
    PutProperty(row, u"ParamState",
                plat::CVariant(static_cast<INT>(state | kvxStateReadOnly | kDescriptionReadOnlyMarker)));
}

// A page that shows a menu sets the access in force to that menu's Access; any other page, or one
// without ExtraData, passes on the access from the page below.
i_enumDDAccessType stdparam::AccessInForce(IDispatch& page, i_enumDDAccessType below)
{
    const plat::CComPtr<ICDDObject> shown = ObjectAs<ICDDObject>(GetProperty(page, u"ExtraData"));
    if (!shown || KindOf(*shown) != i_ddoKMenuDef)
        return below;
    const plat::CComPtr<ICDDMenu> menu = WrapperRead(shown.Get(), &ICDDObject::get_CastToMenu);
    return WrapperRead(menu.Get(), &ICDDMenu::get_Access);
}

void stdparam::SetColumnLayout(IDispatch& page)
{
    CallMethod(page, u"SetColumnLayout",
               {plat::CVariant(static_cast<INT>(kLabelWeight)), plat::CVariant(static_cast<INT>(kValueWeight)),
                plat::CVariant(static_cast<INT>(kUnitWeight)), plat::CVariant(kColumnTolerance)});
}

plat::CComPtr<ICDDMenuItem> stdparam::FindMenuItemOf(ICDDMenu& menu, ICDDDefinition& definition)
{
    const plat::CComPtr<ICDDMenuItemList> list = WrapperRead(&menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(list.Get(), &ICDDMenuItemList::get_Count);
    for (LONG position = 0; position < count; ++position) {
        plat::CComPtr<ICDDMenuItem> item = WrapperRead(list.Get(), &ICDDMenuItemList::get_Item, position);
        const plat::CComPtr<ICDDDefinition> itemDefinition = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        if (WrapperRead(itemDefinition.Get(), &ICDDDefinition::CompareToCDDDefinition, &definition) != VARIANT_FALSE)
            return item;
    }
    return {};
}

void stdparam::RefreshObjectRows(i_enumDDAccessType access, IDispatch& stack, ICDDObject& object, IGUICtrl* owner,
                                 bool refresh)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(&object, &ICDDObject::get_Definition);
    const std::u16string name = DefinitionName(*definition);
    // Every row key of this definition starts with its name followed by "^", so this prefix
    // selects them.
    const std::u16string prefix = name + u"^";
    // The access flows up the stack. For example, with menu page 1 of access A, edit display page
    // 2 and menu page 3 of access B, a refresh for A visits pages 1 and 2 and skips page 3.
    i_enumDDAccessType inForce = access;
    const LONG pages = GetLong(stack, u"Count");
    for (LONG index = 1; index <= pages; ++index) {
        const plat::CComPtr<IDispatch> page = PageAt(stack, plat::CVariant(static_cast<INT>(index)));
        inForce = AccessInForce(*page, inForce);
        if (inForce != access)
            continue;
        const plat::CComPtr<ICDDObject> shown = ObjectAs<ICDDObject>(GetProperty(*page, u"ExtraData"));
        plat::CComPtr<ICDDMenu> menu;
        // menu stays null on pages that show no menu, such as edit display pages.
        if (shown && KindOf(*shown) == i_ddoKMenuDef)
            menu = WrapperRead(shown.Get(), &ICDDObject::get_CastToMenu);
        const plat::CComPtr<IDispatch> items = GetObject(*page, u"Items");
        const std::vector<std::u16string> keys = RowKeysStartingWith(*page, *items, prefix);
        // The menu item is looked up at most once per page, and only when a row needs filling; a
        // stored null also counts as looked up, so pages without a menu are not searched again.
        std::optional<plat::CComPtr<ICDDMenuItem>> menuItem;
        for (const std::u16string& key : keys) {
            // Record rows whose member no longer exists are left untouched.
            const plat::CComPtr<ICDDObject> shownObject = RowObjectOf(object, key);
            if (!shownObject)
                continue;
            const plat::CComPtr<IDispatch> row = GetObject(*items, u"Item", {plat::CVariant(key)});
            const plat::CComPtr<IDispatch> control = GetObject(*row, u"Control");
            // Visibility is compared before and after the fill, and the page is laid out again
            // only when the fill has shown or hidden the row.
            const bool wasVisible = IsVisible(*control);
            if (!menuItem)
                menuItem = menu ? FirstMenuItemOfRows(*menu, *definition, name, keys) : nullptr;
            // The refresh flag is passed as FillParamRow's force argument.
            FillParamRow(*row, *shownObject, owner, menuItem->Get(), refresh);
            if (IsVisible(*control) != wasVisible)
                CallMethod(*page, u"LayoutControls", {plat::CVariant(false)});
        }
    }
}
