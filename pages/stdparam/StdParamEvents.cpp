// The standard page's handlers of its stack's events: the edit sequence of
// a row (entered on focus, committed with Enter, reverted with Escape, left
// when the focus moves on or its page closes), action items, pages that
// come back to the top and pages that close.
#include "pages/stdparam/StdParam.h"

#include "core/com/ProcessingModelInterfaces.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/GuiContainer.h"
#include "pages/stdparam/ActiveControlGuard.h"
#include "pages/stdparam/EditSession.h"
#include "pages/stdparam/FillParamRow.h"
#include "pages/stdparam/HelpToolTip.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/PageBuilders.h"
#include "pages/stdparam/RowWriteBack.h"
#include "pages/stdparam/ToolsModule.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"

#include <functional>
#include <map>
#include <string_view>

using stdparam::CallMethod;
using stdparam::GetLong;
using stdparam::GetObject;
using stdparam::GetProperty;
using stdparam::GetText;
using stdparam::KindOf;
using stdparam::ObjectAs;
using stdparam::TagObject;

namespace {

using plat::CComPtr;

// The Windows virtual-key codes of Tab, Enter, Escape and F1, compared with the stack's KeyCode
// argument.
constexpr SHORT kTabKey = 9;
constexpr SHORT kEnterKey = 13;
constexpr SHORT kEscapeKey = 27;
constexpr SHORT kF1Key = 112;
// The name of an edit display's button; when it was the pressed button, closing its page counts as
// cancelled.
constexpr char16_t kCancelButton[] = u"bCancel";
// The entry that the layout handlers add to each action and parameter row's own menu.
constexpr char16_t kHelpMenuEntry[] = u"?";

// An absent event argument reads as 0. The argument is copied before conversion, so the event's
// own variant keeps its type; a value that cannot become a 4-byte integer throws.
LONG LongArgument(plat::CEventInfo& event, std::u16string_view name)
{
    plat::CVariant* argument = event.Parameter(name);
    if (!argument)
        return 0;
    plat::CVariant value(*argument);
    plat::ThrowIfFailed(value.ChangeType(VT_I4));
    return value.lVal;
}

// A value that cannot be converted to a Boolean counts as false, not as an error.
bool IsTrue(const plat::CVariant& value)
{
    plat::CVariant flag(value);
    return SUCCEEDED(flag.ChangeType(VT_BOOL)) && flag.boolVal != VARIANT_FALSE;
}

// Compares COM identity through IUnknown, so two different interface pointers to one control still
// match. Null on either side, or a failed query on the first, gives false.
bool SameObject(IDispatch* one, IDispatch* other)
{
    if (!one || !other)
        return false;
    CComPtr<IUnknown> first;
    CComPtr<IUnknown> second;
    one->QueryInterface(IID_IUnknown, first.OutVoid());
    other->QueryInterface(IID_IUnknown, second.OutVoid());
    return first && first.Get() == second.Get();
}

// Pages and items are addressed by 1-based index; page 1 holds the start menu.
CComPtr<IDispatch> PanelAt(IDispatch& stack, LONG page)
{
    return GetObject(stack, u"Pages", {plat::CVariant(static_cast<INT>(page))});
}

CComPtr<IDispatch> ItemAt(IDispatch& panel, LONG item)
{
    return GetObject(*GetObject(panel, u"Items"), u"Item", {plat::CVariant(static_cast<INT>(item))});
}

CComPtr<IDispatch> ControlOf(IDispatch& item)
{
    return GetObject(item, u"Control");
}

void GiveFocus(IDispatch& control)
{
    CallMethod(control, u"SetFocus");
}

void TakeItemFocus(IDispatch& panel)
{
    CallMethod(panel, u"SetItemFocus", {plat::CVariant(-1)});
}

// An item that can take the focus: a parameter row that is not read-only
// (an action item counts as read-only), holding an object that is valid.
bool TakesFocus(IDispatch& item)
{
    if (!stdparam::HasMember(item, u"ParamState") || stdparam::IsReadOnlyRow(item))
        return false;
    const CComPtr<ICDDObject> object = TagObject(item);
    return object && stdparam::IsValidObject(*object);
}

// The next item after `start` that can take the focus, wrapping round once;
// the item at `start` itself when no other can, null when `start` is no item.
CComPtr<IDispatch> FindNextValidItem(IDispatch& panel, LONG start)
{
    const LONG count = GetLong(*GetObject(panel, u"Items"), u"Count");
    const bool onItem = start >= 1 && start <= count;
    for (LONG step = 1; step <= count; ++step) {
        const LONG index = ((onItem ? start : 0) + step - 1) % count + 1;
        if (onItem && index == start)
            break;
        const CComPtr<IDispatch> item = ItemAt(panel, index);
        if (TakesFocus(*item))
            return item;
    }
    return onItem ? ItemAt(panel, start) : nullptr;
}

} // namespace

// The table is built once and shared by all pages. Events with no entry are ignored and leave the
// last event result as it was. A handler's error is caught by TryStep and only stored.
void ctrlStdParam::OnStackEvent(plat::CEventInfo& event)
{
    using Handler = std::function<void(ctrlStdParam&, plat::CEventInfo&)>;
    static const std::map<std::u16string, Handler, std::less<>> handlers = {
        {u"ItemGotFocus", &ctrlStdParam::StackObj_ItemGotFocus},
        {u"ItemLostFocus", &ctrlStdParam::StackObj_ItemLostFocus},
        {u"ItemMenuClick", &ctrlStdParam::StackObj_ItemMenuClick},
        {u"ItemKeyUp", &ctrlStdParam::StackObj_ItemKeyUp},
        {u"ActionLayout", &ctrlStdParam::StackObj_ActionLayout},
        {u"ActionClick", &ctrlStdParam::StackObj_ActionClick},
        {u"ParameterLayout", &ctrlStdParam::StackObj_ParameterLayout},
        {u"ParameterChange", &ctrlStdParam::StackObj_ParameterChange},
        {u"ParameterClick", &ctrlStdParam::StackObj_ParameterClick},
        {u"ParameterIcon2Click", &ctrlStdParam::StackObj_ParameterIcon2Click},
        {u"ParameterStartEdit", &ctrlStdParam::StackObj_ParameterStartEdit},
        {u"ButtonClick", &ctrlStdParam::StackObj_ButtonClick},
        {u"KeyDown", &ctrlStdParam::StackObj_KeyDown},
        {u"PageActivate", &ctrlStdParam::StackObj_PageActivate},
        {u"PageClose", &ctrlStdParam::StackObj_PageClose},
    };
    const auto handler = handlers.find(event.Name());
    if (handler != handlers.end())
        m_lastEventResult = plat::TryStep([&] { handler->second(*this, event); });
}

// --- The edit sequence.

void ctrlStdParam::StackObj_ItemGotFocus(plat::CEventInfo& event)
{
    ItemGotFocus(LongArgument(event, u"PageIndex"), LongArgument(event, u"ItemIndex"));
}

// A page that cannot be read ends the call quietly. Refocusing the row already in edit only puts
// the focus back into its control.
void ctrlStdParam::ItemGotFocus(LONG page, LONG item)
{
    CComPtr<IDispatch> panel;
    plat::TryStep([&] { panel = PanelAt(StackControl(), page); });
    if (!panel)
        return;
    CComPtr<IDispatch> current;
    if (m_ActiveRow)
        plat::TryStep([&] { current = ControlOf(*m_ActiveRow); });
    const CComPtr<IDispatch> row = ItemAt(*panel, item);
    const CComPtr<IDispatch> target = ControlOf(*row);
    if (SameObject(current.Get(), target.Get())) {
        if (!IsFocusInControl(*panel, *target))
            GiveFocus(*target);
        return;
    }
    // The row's reference is taken before the active edit is finished, because finishing can
    // refill the page and move the row; FindRowIndex finds it again afterwards.
    const std::u16string reference = stdparam::RowReference(*panel, *row);
    CActiveControlGuard guard(m_lock, row.Get());
    // Another edit operation holds the lock: the focus goes back to the row in edit and this focus
    // change waits, to be served at the next lost focus.
    if (!guard.Taken()) {
        RestoreActiveRowFocus(*panel);
        m_RefocusPending = true;
        m_PendingPageIndex = page;
        m_PendingItemIndex = item;
        return;
    }
    // FinishActiveEdit needs the lock itself, so the guard lets it go first. Relock fails when
    // another operation took the lock while the model ran; then no row is entered.
    guard.Unlock();
    FinishActiveEdit();
    if (guard.Relock(row.Get())) {
        m_ActiveRow.Reset();
        item = stdparam::FindRowIndex(*panel, reference);
        // The row is gone after the refill: the focus goes to the first item that can take it, and
        // no row becomes active.
        if (item < 0) {
            guard.Unlock();
            plat::TryStep([&] { GiveFocus(*ControlOf(stdparam::Required(ToolsModule_FirstValidItem(*panel)))); });
            return;
        }
        // Cleared before the model is called: a focus change that arrives
        // while it pumps is deferred again and must survive the call.
        m_RefocusPending = false;
        m_PendingPageIndex = 0;
        m_PendingItemIndex = 0;
        EnterRow(Context(), m_ActiveRow, StackControl(), page, item, this, m_AccessMode);
        guard.Unlock();
    }
    // When a row is still in edit whose control is not the one that got the focus (entering
    // refused or skipped), the focus is sent back to it.
    if (m_ActiveRow) {
        const CComPtr<IDispatch> control = ControlOf(*m_ActiveRow);
        if (!SameObject(control.Get(), ControlOf(*ItemAt(*panel, item)).Get()))
            GiveFocus(*control);
    }
}

// While another operation runs, the focus stays on the row in edit.
void ctrlStdParam::RestoreActiveRowFocus(IDispatch& panel)
{
    plat::TryStep([&] {
        if (!m_ActiveRow)
            return;
        const CComPtr<IDispatch> control = ControlOf(*m_ActiveRow);
        if (!IsFocusInControl(panel, *control))
            GiveFocus(*control);
    });
}

// A disabled page keeps its row in edit and its pending refocus.
void ctrlStdParam::StackObj_ItemLostFocus(plat::CEventInfo&)
{
    // Finishing the edit first leaves no active row, so a deferred focus change can then take the
    // lock and enter its row.
    if (!m_EnabledFlag)
        return;
    FinishActiveEdit();
    if (m_RefocusPending)
        ItemGotFocus(m_PendingPageIndex, m_PendingItemIndex);
}

void ctrlStdParam::StackObj_ParameterStartEdit(plat::CEventInfo& event)
{
    // Called only for its check: raises a type mismatch when the parent is not the panel host,
    // before anything is changed.
    GuiContainer();
    const LONG page = LongArgument(event, u"PageIndex");
    const LONG item = LongArgument(event, u"ItemIndex");
    const CComPtr<IDispatch> panel = PanelAt(StackControl(), page);
    const CComPtr<IDispatch> row = ItemAt(*panel, item);
    const CComPtr<IDispatch> target = ControlOf(*row);
    CComPtr<IDispatch> current;
    if (m_ActiveRow)
        plat::TryStep([&] { current = ControlOf(*m_ActiveRow); });
    if (SameObject(current.Get(), target.Get())) {
        if (!IsFocusInControl(*panel, *target))
            GiveFocus(*target);
        return;
    }
    // A busy lock leaves the current row in edit and keeps the focus on it.
    CActiveControlGuard guard(m_lock, row.Get());
    if (!guard.Taken()) {
        RestoreActiveRowFocus(*panel);
        return;
    }
    ClearHostActiveControl();
    EnterRow(Context(), m_ActiveRow, StackControl(), page, item, this, m_AccessMode);
    // The model did not make the row active: the lock goes before the panel's item focus is
    // cleared with -1.
    if (!m_ActiveRow) {
        guard.Unlock();
        plat::TryStep([&] { TakeItemFocus(*panel); });
        return;
    }
    RestoreActiveRowFocus(*panel);
}

// --- Keys.

void ctrlStdParam::StackObj_KeyDown(plat::CEventInfo& event)
{
    // KeyCode is in and out: a handler sets it to 0 to swallow the key. It is written back to the
    // event even when the handler failed, and the failure is raised only afterwards.
    SHORT keyCode = static_cast<SHORT>(LongArgument(event, u"KeyCode"));
    const HRESULT handled = plat::TryStep([&] {
        KeyDown(LongArgument(event, u"PageIndex"), keyCode, static_cast<SHORT>(LongArgument(event, u"Shift")));
    });
    if (plat::CVariant* code = event.Parameter(u"KeyCode"))
        *code = plat::CVariant(keyCode);
    plat::ThrowIfFailed(handled);
}

// A key-up whose key-down never reached KeyDown is handled as a key-down; the flag is reset so the
// next key starts fresh.
void ctrlStdParam::StackObj_ItemKeyUp(plat::CEventInfo& event)
{
    if (!m_KeyDownSeen)
        StackObj_KeyDown(event);
    m_KeyDownSeen = false;
}

void ctrlStdParam::KeyDown(LONG page, SHORT& keyCode, SHORT shift)
{
    m_KeyDownSeen = true;
    GuiContainer();
    const CComPtr<IDispatch> panel = PanelAt(StackControl(), page);
    const LONG activeItem = plat::CVariant(CallMethod(*panel, u"GetActiveItem", {plat::CVariant(true)})).lVal;
    // A key on a variable row with no row in edit enters that row first; Tab is left out, as it
    // moves the focus on by itself.
    if (!m_ActiveRow && keyCode != kTabKey && activeItem > 0 && ItemKind(*panel, activeItem) == i_ddoKVariableDef)
        ItemGotFocus(page, activeItem);
    // Keys with a modifier only get the row entry above.
    if (shift != 0)
        return;
    switch (keyCode) {
    // F1 is swallowed even when no item is active.
    case kF1Key:
        if (activeItem > 0)
            ToolsModule_ShowHelpToolTip(StackControl(), page, activeItem);
        keyCode = 0;
        break;
    case kEnterKey:
        EnterKey(*panel, page, activeItem, keyCode);
        break;
    case kEscapeKey:
        EscapeKey(page, keyCode);
        break;
    default:
        break;
    }
}

// The kind of the item's object; -1 when it cannot be read.
LONG ctrlStdParam::ItemKind(IDispatch& panel, LONG item)
{
    LONG kind = -1;
    plat::TryStep([&] { kind = KindOf(stdparam::Required(TagObject(*ItemAt(panel, item)))); });
    return kind;
}

void ctrlStdParam::EnterKey(IDispatch& panel, LONG page, LONG activeItem, SHORT& keyCode)
{
    // Without a context Enter does nothing. Without a row in edit, Enter on a menu, edit display
    // or method item acts as a click on it.
    if (!m_context)
        return;
    CComPtr<ICDDObject> object;
    if (m_ActiveRow)
        plat::TryStep([&] { object = TagObject(*m_ActiveRow); });
    if (!object) {
        const LONG kind = activeItem > 0 ? ItemKind(panel, activeItem) : -1;
        if (kind == i_ddoKMenuDef || kind == i_ddoKEditDisplayDef || kind == i_ddoKMethodDef)
            ActionClick(page, activeItem);
        return;
    }
    // Enter on a non-variable row or a locked control is passed on untouched.
    if (KindOf(*object) != i_ddoKVariableDef || IsTrue(GetProperty(*ControlOf(*m_ActiveRow), u"Locked")))
        return;
    const i_enumDDAccessType access = stdparam::AccessInForce(panel, m_AccessMode);
    CActiveControlGuard guard(m_lock, m_ActiveRow.Get());
    // A busy lock swallows the key so nothing else acts on it.
    if (!guard.Taken()) {
        keyCode = 0;
        return;
    }
    const std::u16string reference = stdparam::RowReference(panel, *m_ActiveRow);
    // A row flagged with ParamError is refilled from its object, dropping the input, and nothing
    // is written.
    if (GetLong(*m_ActiveRow, u"ParamError") != 0) {
        FillParamRow(*m_ActiveRow, *object, this, nullptr, true);
    } else {
        const CComPtr<ICDDDefinition> definition = WrapperRead(object.Get(), &ICDDObject::get_Definition);
        // The status is read for the page's own access mode, while the commit uses the access in
        // force for the panel.
        const CComPtr<IDDStatus> status = WrapperRead(m_context.Get(), &IDDContext::get_Status, m_AccessMode);
        plat::ThrowIfFailed(status->SetVariableToBeWritten(definition.Get(), VARIANT_TRUE));
        plat::ThrowIfFailed(status->SetVariableAvailable(definition.Get(), VARIANT_TRUE));
        CommitRow(*m_context, m_ActiveRow, this, access);
    }
    // The row is found again by reference, since the commit can refill the page, and the focus
    // moves to the next row that takes it.
    const CComPtr<IDispatch> next = FindNextValidItem(panel, stdparam::FindRowIndex(panel, reference));
    // The lock goes before the focus moves, so the got-focus this causes is not deferred as a busy
    // lock.
    guard.Unlock();
    plat::TryStep([&] {
        if (next)
            GiveFocus(*ControlOf(*next));
        else if (const CComPtr<IDispatch> first = ToolsModule_FirstValidItem(panel))
            GiveFocus(*ControlOf(*first));
        else
            TakeItemFocus(panel);
    });
    keyCode = 0;
}

// Without a row in edit Escape goes back a page as with an unchanged row.
void ctrlStdParam::EscapeKey(LONG page, SHORT& keyCode)
{
    // A changed value is reverted by refilling the row and the key is swallowed. Otherwise, above
    // page 1 the previous page is activated and the key passes on; on page 1 nothing happens.
    plat::TryStep([&] {
        if (m_ActiveRow && IsTrue(GetProperty(*ControlOf(*m_ActiveRow), u"ValueChanged"))) {
            FillParamRow(*m_ActiveRow, stdparam::Required(TagObject(*m_ActiveRow)), this, nullptr, true);
            keyCode = 0;
            return;
        }
        if (page > 1)
            CallMethod(StackControl(), u"ActivatePage", {plat::CVariant(static_cast<INT>(page - 1))});
    });
}

// --- Help, context menus and tooltips.

void ctrlStdParam::StackObj_ItemMenuClick(plat::CEventInfo& event)
{
    ToolsModule_ShowHelpToolTip(StackControl(), LongArgument(event, u"PageIndex"), LongArgument(event, u"ItemIndex"));
}

void ctrlStdParam::StackObj_ParameterIcon2Click(plat::CEventInfo& event)
{
    StackObj_ItemMenuClick(event);
}

void ctrlStdParam::StackObj_ActionLayout(plat::CEventInfo& event)
{
    // Each action and parameter row's control gets the help entry as a menu item.
    const CComPtr<IDispatch> panel = PanelAt(StackControl(), LongArgument(event, u"PageIndex"));
    CallMethod(*ControlOf(*ItemAt(*panel, LongArgument(event, u"ItemIndex"))), u"AddMenuItem",
               {plat::CVariant(kHelpMenuEntry)});
}

void ctrlStdParam::StackObj_ParameterLayout(plat::CEventInfo& event)
{
    StackObj_ActionLayout(event);
}

void ctrlStdParam::StackObj_ParameterChange(plat::CEventInfo& event)
{
    // A click on a parameter refreshes its tip just as a change does.
    stdparam::RefreshRowTip(StackControl(), LongArgument(event, u"PageIndex"), LongArgument(event, u"ItemIndex"));
}

void ctrlStdParam::StackObj_ParameterClick(plat::CEventInfo& event)
{
    StackObj_ParameterChange(event);
}

// --- Action items, buttons and pages.

void ctrlStdParam::StackObj_ActionClick(plat::CEventInfo& event)
{
    ActionClick(LongArgument(event, u"PageIndex"), LongArgument(event, u"ItemIndex"));
}

// The lock is keyed by the action's control, so a second click while the action runs is dropped.
void ctrlStdParam::ActionClick(LONG page, LONG item)
{
    GuiContainer();
    const CComPtr<IDispatch> action = ItemAt(*PanelAt(StackControl(), page), item);
    const CComPtr<IDispatch> control = ControlOf(*action);
    CActiveControlGuard guard(m_lock, control.Get());
    if (!guard.Taken())
        return;
    const CComPtr<ICDDObject> object = TagObject(*action);
    // For a menu or edit display the definition's name becomes the pending start name, and only
    // the model's call back with that name builds the new page. A method item sets no name.
    if (object && (KindOf(*object) == i_ddoKMenuDef || KindOf(*object) == i_ddoKEditDisplayDef)) {
        const CComPtr<ICDDDefinition> definition = WrapperRead(object.Get(), &ICDDObject::get_Definition);
        m_PendingStartName = std::u16string(WrapperRead(definition.Get(), &ICDDDefinition::get_Name).View());
    }
    // Let go so FinishActiveEdit can take the lock; if another operation takes it meanwhile, the
    // action is dropped.
    guard.Unlock();
    FinishActiveEdit();
    ClearHostActiveControl();
    if (guard.Relock(control.Get()))
        ActivateActionItem(Context(), StackControl(), page, item, this, m_AccessMode);
}

// Both buttons of an edit display carry the same code: the one pressed is
// the one the click or key went to, which holds the focus in its own
// window or in one inside it.
void ctrlStdParam::StackObj_ButtonClick(plat::CEventInfo& event)
{
    // The last button whose window holds the focus, or a window inside it, wins. Without a focused
    // window no name is kept.
    m_PressedButton.clear();
    plat::TryStep([&] {
        const CComPtr<IDispatch> buttons =
            GetObject(*PanelAt(StackControl(), LongArgument(event, u"PageIndex")), u"Buttons");
        const HWND focus = GetFocus();
        const LONG count = GetLong(*buttons, u"Count");
        for (LONG index = 1; focus && index <= count; ++index) {
            const CComPtr<IDispatch> control =
                ControlOf(*GetObject(*buttons, u"Item", {plat::CVariant(static_cast<INT>(index))}));
            const HWND window = stdparam::WindowOf(*control);
            if (window && (window == focus || IsChild(window, focus)))
                m_PressedButton = GetText(*control, u"Name");
        }
    });
    // Errors of finishing the edit are ignored so the page still changes.
    if (m_ActiveRow)
        plat::TryStep([&] {
            GuiContainer();
            FinishActiveEdit();
        });
    // With 3 pages this activates page 2. The pressed button's name is kept for
    // StackObj_PageClose, which clears it.
    CallMethod(StackControl(), u"ActivatePage", {plat::CVariant(static_cast<INT>(PageCount() - 1))});
}

void ctrlStdParam::StackObj_PageActivate(plat::CEventInfo& event)
{
    CComPtr<ICDDMenu> menu;
    plat::TryStep([&] {
        const CComPtr<ICDDObject> shown =
            ObjectAs<ICDDObject>(GetProperty(*PanelAt(StackControl(), LongArgument(event, u"PageIndex")), u"ExtraData"));
        if (shown && KindOf(*shown) == i_ddoKMenuDef)
            menu = WrapperRead(shown.Get(), &ICDDObject::get_CastToMenu);
    });
    // Only pages showing a menu are recalculated.
    if (!menu)
        return;
    // The lock is taken with no row; a busy lock skips the recalculation.
    CActiveControlGuard guard(m_lock, nullptr);
    if (!guard.Taken())
        return;
    const CComPtr<IDDProcessingModel> model = WrapperRead(&Context(), &IDDContext::get_ProcessingModel);
    CComPtr<ICDDMenu> recalculated;
    // The menu is recalculated for its own access mode and the result is shown on the pages.
    plat::ThrowIfFailed(
        model->RecalcMenuObjects(WrapperRead(menu.Get(), &ICDDMenu::get_Access), menu.Get(), recalculated.Out()));
    CComPtr<ICDDObject> shown;
    plat::ThrowIfFailed(recalculated->QueryInterface(ICDDObject::kIid, shown.OutVoid()));
    ShowObjectOnPages(WrapperRead(recalculated.Get(), &ICDDMenu::get_Access), StackControl(), *shown, this, false);
}

// "bCancel" closes its edit display without keeping the changes.
void ctrlStdParam::StackObj_PageClose(plat::CEventInfo& event)
{
    GuiContainer();
    plat::CVariant* cancel = event.Parameter(u"bCancel");
    CActiveControlGuard guard(m_lock, m_ActiveRow.Get());
    // A busy lock sets the event's bCancel to True and does nothing else.
    if (!guard.Taken()) {
        if (cancel)
            *cancel = plat::CVariant(true);
        return;
    }
    // A close counts as cancelled when the event says so or when bCancel was the pressed button.
    // The name is cleared so it never carries over to a later close.
    const bool cancelled = (cancel && IsTrue(*cancel)) || m_PressedButton == kCancelButton;
    m_PressedButton.clear();
    ClosePage(Context(), StackControl(), m_ActiveRow, LongArgument(event, u"PageIndex"), cancelled, this, m_AccessMode);
}
