/*
 * Hosts the standard parameter page: a child stack control whose pages show the menus and edit
 * displays that the processing model starts, and answers its host's IDDGUI and IGUICtrl calls.
 * SetStartMenu records a start menu name. RefreshView (through RebuildPages) asks the model to
 * start that menu and keeps its definition name in m_PendingStartName; the model's StartMenu or
 * StartEditDisplay callback builds a page only when its name matches. ShowObject, UpdateMenu and
 * CollectRefreshData keep the shown rows current and list what to read from the device. The edited
 * row m_ActiveRow and the lock m_lock are shared by these paths: FinishActiveEdit ends or
 * refocuses that edit before pages change or the page disconnects.
 */
#include "pages/stdparam/StdParam.h"

#include "core/com/ProcessingModelInterfaces.h"
#include "host/documents/EventDispatcher.h"
#include "host/documents/WrapperRead.h"
#include "pages/PageContext.h"
#include "pages/PlotwidgetsClasses.h"
#include "pages/PlotwidgetsError.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/ActiveControlGuard.h"
#include "pages/stdparam/EditSession.h"
#include "pages/stdparam/FillParamRow.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/PageBuilders.h"
#include "pages/stdparam/ToolsModule.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComErrors.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/VariantBool.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"

#include <utility>

using plotwidgets::DefinitionNamed;
using plotwidgets::EntryPoint;
using plotwidgets::ModelOf;
using stdparam::GetLong;
using stdparam::GetObject;
using stdparam::GetProperty;
using stdparam::GetText;
using stdparam::ObjectAs;
using stdparam::PutObject;
using stdparam::PutProperty;
using stdparam::TagObject;
using stdparam::WindowOf;

namespace {

using plat::CComPtr;

// The class id that ClassEntry registers the page under, and the interface id of its dispatch
// table.
constexpr CLSID kStdParamClsid = plat::MakeGuid("8E3B61C4-2F7A-4D95-A1C8-5B09D7E4F213");
constexpr IID kStdParamIid = plat::MakeGuid("8E3B61C5-2F7A-4D95-A1C8-5B09D7E4F213");
// The standard dispatch id of Enabled, as hosts know it.
constexpr DISPID kEnabledDispid = -514;
std::u16string DefinitionNameOf(ICDDDefinition* definition)
{
    return std::u16string(WrapperRead(definition, &ICDDDefinition::get_Name).View());
}

// The definition name of a menu or edit display, as StartMenu and StartEditDisplay compare it with
// the pending start name.
template <typename Object>
std::u16string NameOf(Object* object)
{
    return DefinitionNameOf(WrapperRead(object, &Object::get_Definition).Get());
}

CComPtr<IDispatch> PageAt(IDispatch& stack, LONG index)
{
    return GetObject(stack, u"Pages", {plat::CVariant(static_cast<INT>(index))});
}

// Whether the variable class carries the class flag `type`; VariableToRead and ArrayToRead ask it
// for the local class.
bool HasClass(ICDDVariableClass* variableClass, i_enumDDVariableClassType type)
{
    return plat::IsTrue(WrapperRead(variableClass, &ICDDVariableClass::get_ClassInfo, type));
}

// A variable shown on an online page whose value is to be read again.
bool VariableToRead(ICDDVariable& variable)
{
    // All four conditions must hold: the value is valid, not yet available, the variable is not of
    // the local class, and its handling allows reading.
    return plat::IsTrue(WrapperRead(&variable, &ICDDVariable::get_Validity))
           && !plat::IsTrue(WrapperRead(&variable, &ICDDVariable::get_Available))
           && !HasClass(WrapperRead(&variable, &ICDDVariable::get_Class).Get(), i_ddvCLocal)
           && plat::IsTrue(WrapperRead(&variable, &ICDDVariable::get_Handling, i_ddvhTRead));
}

// Like VariableToRead, but an array's handling is not asked: a valid, unavailable, non-local array
// is always read.
bool ArrayToRead(ICDDArray& array)
{
    return plat::IsTrue(WrapperRead(&array, &ICDDArray::get_Validity))
           && !plat::IsTrue(WrapperRead(&array, &ICDDArray::get_Available))
           && !HasClass(WrapperRead(&array, &ICDDArray::get_Class).Get(), i_ddvCLocal);
}

} // namespace

ctrlStdParam::ctrlStdParam()
{
    // A new page starts with the data set unlocked, the same state OnUnlockDataSet leaves.
    ClearDataSetLock();
}

ctrlStdParam::~ctrlStdParam() = default;

const plat::CDispatchTable& ctrlStdParam::DispatchTable()
{
    // Get and put of Enabled share the host's standard dispatch id. The put goes through
    // EntryPoint, so a failure inside PutEnabled reaches the caller as an HRESULT.
    static const plat::CDispatchTable table(
        kStdParamIid, u"_ctrlStdParam",
        {{.name = u"Enabled",
          .dispid = kEnabledDispid,
          .kind = plat::EDispKind::PropertyGet,
          .resultType = VT_BOOL,
          .invoke = plat::Thunk<ctrlStdParam>([](ctrlStdParam& self, plat::CDispArgs&, VARIANT* result) {
              // Before the page has a window this answers true (see ControlEnabled).
              plat::CVariant(self.ControlEnabled()).Detach(result);
              return S_OK;
          })},
         {.name = u"Enabled",
          .dispid = kEnabledDispid,
          .kind = plat::EDispKind::PropertyPut,
          .params = {{u"value", VT_BOOL}},
          .invoke = plat::Thunk<ctrlStdParam>([](ctrlStdParam& self, plat::CDispArgs& args, VARIANT*) {
              // The new value is only applied to the window under the conditions PutEnabled
              // checks; the flag itself is always recorded.
              return EntryPoint([&] { self.PutEnabled(plat::IsTrue(args[0].boolVal)); });
          })}});
    return table;
}

plat::SClassEntry ctrlStdParam::ClassEntry()
{
    return PageClassEntry(kStdParamClsid, kProgId, u"Standard parameter page", &plat::CreateInstanceOf<ctrlStdParam>);
}

// IDDGUI and IGUICtrl are answered by this object itself; every other interface is left to the
// base control.
void* ctrlStdParam::FindInterface(REFIID iid)
{
    if (iid == IDDGUI::kIid)
        return static_cast<IDDGUI*>(this);
    if (iid == IGUICtrl::kIid)
        return static_cast<IGUICtrl*>(this);
    return CControl::FindInterface(iid);
}

// --- The stack.

// Children need their container's window, so the stack that the first
// initialisation (or the reading) of the properties asks for is made when
// the page's window is.
void ctrlStdParam::OnWindowCreated()
{
    // The stack is sized right after it is made, so it fills the page from the start.
    AddStack();
    OnResize();
}

void ctrlStdParam::AddStack()
{
    // At most one stack: later calls keep the existing one.
    if (m_stack)
        return;
    plat::CExtender* stack = nullptr;
    // A failed Add leaves m_stack null, so Stack() stays null and a later AddStack tries again.
    if (FAILED(Controls().Add(kStackProgId, kStackName, nullptr, &stack)) || !stack)
        return;
    m_stack = stack;
    // Every stack event, of any kind, goes to OnStackEvent.
    m_stack->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) { OnStackEvent(event); });
    m_stack->SetVisible(true);
}

void ctrlStdParam::OnResize()
{
    // The stack covers the page's whole client area, in the page's scale units.
    if (m_stack)
        m_stack->Move(0, 0, Scale().ScaleWidth(), Scale().ScaleHeight());
}

void ctrlStdParam::OnTerminate()
{
    // The active-control lock is released before the row and the context it refers to are dropped.
    m_lock.UnlockActiveControl();
    m_ActiveRow.Reset();
    m_context.Reset();
    m_stack = nullptr;
}

IDispatch* ctrlStdParam::Stack() const
{
    return m_stack ? m_stack->Object() : nullptr;
}

IDispatch& ctrlStdParam::StackControl() const
{
    // For callers that need a stack; with none, Required decides the outcome.
    return stdparam::Required(CComPtr<IDispatch>(Stack()));
}

// --- Services of the page.

IDDContext& ctrlStdParam::Context() const
{
    return stdparam::Required(m_context);
}

// Pages count from 1: PageAt(stack, PageCount()) is the top page and PageAt(stack, 1) the first.
LONG ctrlStdParam::PageCount() const
{
    IDispatch* stack = Stack();
    return stack ? GetLong(*stack, u"Count") : 0;
}

CComPtr<IGuiContainer> ctrlStdParam::GuiContainer() const
{
    return plotwidgets::GuiContainerOf(Parent());
}

void ctrlStdParam::ClearHostActiveControl()
{
    // The host's active control is cleared so that it no longer points at the row being left.
    PutObject(stdparam::Required(CComPtr<IDispatch>(Parent())), u"ActiveCtrl", nullptr);
}

LONG ctrlStdParam::GetFirstPageAccess()
{
    // Stays -1 when any step fails: no stack, no first page, or an ExtraData that is not a menu.
    // Callers then fall back to the menu's own access.
    LONG access = -1;
    plat::TryStep([&] {
        const CComPtr<ICDDObject> shown =
            ObjectAs<ICDDObject>(GetProperty(*PageAt(StackControl(), 1),
                                             u"ExtraData"));
        const CComPtr<ICDDMenu> menu = WrapperRead(shown.Get(), &ICDDObject::get_CastToMenu);
        access = WrapperRead(menu.Get(), &ICDDMenu::get_Access);
    });
    return access;
}

bool ctrlStdParam::IsFocusInControl(IDispatch& panel, IDispatch& control)
{
    bool inControl = false;
    plat::TryStep([&] {
        // The control counts as focused when the focused window's parent or grandparent is the
        // control's window. This applies only when the control sits directly in the panel's
        // controls container; otherwise only a focused window without a parent counts.
        const HWND focus = GetFocus();
        const HWND parent = focus ? GetParent(focus) : nullptr;
        const HWND window = WindowOf(control);
        if (GetParent(window) == WindowOf(*GetObject(panel, u"ControlsContainer")))
            inControl = window == parent || (parent && window == GetParent(parent));
        else
            inControl = parent == nullptr;
    });
    return inControl;
}

void ctrlStdParam::FinishActiveEdit()
{
    // With no row in edit there is nothing to finish.
    if (!m_ActiveRow)
        return;
    CActiveControlGuard guard(m_lock, m_ActiveRow.Get());
    // With the lock taken here, the edit ends: the host's active control is cleared, LeaveRow
    // handles the row, and the row is forgotten.
    if (guard.Taken()) {
        ClearHostActiveControl();
        LeaveRow(Context(), m_ActiveRow, this, m_AccessMode);
        m_ActiveRow.Reset();
        return;
    }
    // The lock is held elsewhere, so the edit goes on and focus returns to the row's control on
    // the top page unless it is already inside it.
    plat::TryStep([&] {
        const CComPtr<IDispatch> control = GetObject(*m_ActiveRow, u"Control");
        const CComPtr<IDispatch> topPage = PageAt(StackControl(), PageCount());
        if (!IsFocusInControl(*topPage, *control))
            stdparam::CallMethod(*control, u"SetFocus");
    });
}

bool ctrlStdParam::ControlEnabled() const
{
    // A page without a window counts as enabled.
    return !hWnd() || IsWindowEnabled(hWnd());
}

void ctrlStdParam::PutEnabled(bool value)
{
    // The window is disabled only while no event is being dispatched. Enabling a disabled window
    // happens at any time. In both cases m_EnabledFlag records the requested value.
    if (hWnd() && (modEventDispatcher_DispatchCount() < 1 || (value && !ControlEnabled())))
        EnableWindow(hWnd(), value ? TRUE : FALSE);
    m_EnabledFlag = value;
}

// --- Pages from the start menu.

void ctrlStdParam::RebuildPages()
{
    IDispatch* stack = Stack();
    // The stack is first set to page 0 before the pages are started or recalculated again.
    if (stack && PageCount() > 0)
        stdparam::CallMethod(*stack, u"ActivatePage", {plat::CVariant(0)});
    // A start menu name with no context does nothing; with no name, the top page's menu is
    // recalculated instead.
    if (!m_StartMenuName.empty() && m_context)
        StartStartMenu();
    else if (m_StartMenuName.empty())
        RecalculateTopMenu();
}

void ctrlStdParam::StartStartMenu()
{
    const CComPtr<ICDDDefinition> definition = DefinitionNamed(*m_context, i_ddmaTOffline, m_StartMenuName);
    // The pending name is set before the model's StartMenu call, so that a StartMenu or
    // StartEditDisplay callback made during the call already finds it.
    m_PendingStartName = DefinitionNameOf(definition.Get());
    CComPtr<ICDDMenu> started;
    plat::ThrowIfFailed(ModelOf(*m_context)->StartMenu(m_AccessMode, definition.Get(), started.Out()));
    // The first page's menu access takes precedence over the access of the menu just started.
    const LONG access = GetFirstPageAccess();
    m_AccessMode = access != -1 ? static_cast<i_enumDDAccessType>(access)
                                : WrapperRead(started.Get(), &ICDDMenu::get_Access);
}

// Without a start menu the top page's menu is recalculated in place.
void ctrlStdParam::RecalculateTopMenu()
{
    CComPtr<ICDDObject> shown;
    CComPtr<IDispatch> topPage;
    plat::TryStep([&] {
        topPage = PageAt(StackControl(), PageCount());
        shown = ObjectAs<ICDDObject>(GetProperty(*topPage, u"ExtraData"));
    });
    // Nothing happens when the top page cannot be read, there is no context, or its ExtraData is
    // not a menu.
    if (!shown || !m_context || stdparam::KindOf(*shown) != i_ddoKMenuDef)
        return;
    // The recalculation runs only when the lock can be taken, so it never happens under an edit in
    // progress.
    CActiveControlGuard guard(m_lock, nullptr);
    if (!guard.Taken())
        return;
    const CComPtr<ICDDMenu> menu = WrapperRead(shown.Get(), &ICDDObject::get_CastToMenu);
    CComPtr<ICDDMenu> recalculated;
    plat::ThrowIfFailed(ModelOf(*m_context)->RecalcMenuObjects(m_AccessMode, menu.Get(), recalculated.Out()));
    const LONG access = GetFirstPageAccess();
    m_AccessMode = access != -1 ? static_cast<i_enumDDAccessType>(access)
                                : WrapperRead(recalculated.Get(), &ICDDMenu::get_Access);
    // The recalculated menu replaces the one the top page held, so later reads of ExtraData see
    // it.
    PutObject(*topPage, u"ExtraData", recalculated.Get());
}

void ctrlStdParam::SetStartMenuTo(i_enumDDAccessType access, const std::u16string& name)
{
    GuiContainer();
    CComPtr<ICDDMenu> menu;
    plat::TryStep([&] {
        const CComPtr<ICDDDefinition> definition = DefinitionNamed(Context(), access, name);
        if (definition)
            menu = WrapperRead(ModelOf(*m_context).Get(), &IDDProcessingModel::get_Menu, access, definition.Get());
    });
    // A name with no definition, or no menu for it, fails with E_NOTIMPL and the message
    // "DD-Object <name> not found"; nothing is changed.
    if (!menu)
        throw plat::EAutomationError(E_NOTIMPL, kErrorSource, u"DD-Object " + name + u" not found");
    // The access mode is updated even when the name turns out to be unchanged.
    const LONG first = GetFirstPageAccess();
    m_AccessMode =
        first != -1 ? static_cast<i_enumDDAccessType>(first) : WrapperRead(menu.Get(), &ICDDMenu::get_Access);
    // The same name with pages already shown keeps those pages. Otherwise the name is stored and
    // the stack set to page 0; pages are built on the next RefreshView.
    if (name == m_StartMenuName && PageCount() > 0)
        return;
    m_StartMenuName = name;
    if (IDispatch* stack = Stack())
        stdparam::CallMethod(*stack, u"ActivatePage", {plat::CVariant(0)});
}

std::u16string ctrlStdParam::TitleText()
{
    // Once pages exist, the first page's title is the title.
    if (PageCount() > 0)
        return GetText(*PageAt(*Stack(), 1), u"Title");
    GuiContainer();
    if (!m_context)
        return {};
    // Without pages the title is the quoted start menu name (PRESSURE gives "PRESSURE" in quotes).
    // It is replaced by the menu's translated label when the menu can be found; with no context
    // the title is empty.
    std::u16string title = u"\"" + m_StartMenuName + u"\"";
    plat::TryStep([&] {
        const CComPtr<ICDDDefinition> definition = DefinitionNamed(*m_context, i_ddmaTOffline, m_StartMenuName);
        const CComPtr<ICDDMenu> menu =
            WrapperRead(ModelOf(*m_context).Get(), &IDDProcessingModel::get_Menu, i_ddmaTOffline, definition.Get());
        title = plotwidgets::TranslatedText(WrapperRead(menu.Get(), &ICDDMenu::get_Label).View());
    });
    return title;
}

// An item whose Tag holds no object is passed over: the items after it are still read.
void ctrlStdParam::CollectTopPageRows(ICDDDefinitionSet& definitions)
{
    // Only the top page is scanned, items 1 to Count.
    const CComPtr<IDispatch> items = GetObject(*PageAt(*Stack(), PageCount()), u"Items");
    const LONG count = GetLong(*items, u"Count");
    for (LONG index = 1; index <= count; ++index) {
        const CComPtr<IDispatch> item = GetObject(*items, u"Item", {plat::CVariant(static_cast<INT>(index))});
        const CComPtr<ICDDObject> tag = TagObject(*item);
        if (!tag)
            continue;
        // Validity, availability, class and handling are read from a copy of the tagged object.
        const CComPtr<ICDDObject> object = WrapperRead(tag.Get(), &ICDDObject::GetCopy);
        const i_enumDDObjectKind kind = stdparam::KindOf(*object);
        if (kind == i_ddoKVariableDef) {
            const CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
            if (VariableToRead(*variable))
                plat::ThrowIfFailed(
                    definitions.Insert(WrapperRead(variable.Get(), &ICDDVariable::get_Definition).Get()));
        } else if (kind == i_ddoKArrayDef) {
            const CComPtr<ICDDArray> array = WrapperRead(object.Get(), &ICDDObject::get_CastToArray);
            if (ArrayToRead(*array))
                plat::ThrowIfFailed(definitions.Insert(WrapperRead(array.Get(), &ICDDArray::get_Definition).Get()));
        }
    }
}

void ctrlStdParam::RefreshShownObject(i_enumDDAccessType access, ICDDObject& object)
{
    const i_enumDDObjectKind kind = stdparam::KindOf(object);
    // Menus and edit displays are not refreshed row by row.
    if (kind == i_ddoKMenuDef || kind == i_ddoKEditDisplayDef)
        return;
    CComPtr<ICDDObject> edited;
    plat::TryStep([&] {
        if (IDispatch* active = m_lock.ActiveVarObject())
            edited = TagObject(*active);
    });
    // The object counts as in edit only while the lock is held and its definition equals that of
    // the active row's object.
    const bool inEdit = edited && m_lock.IsLocked()
                        && plat::IsTrue(WrapperRead(WrapperRead(&object, &ICDDObject::get_Definition).Get(),
                                                    &ICDDDefinition::CompareToCDDDefinition,
                                                    WrapperRead(edited.Get(), &ICDDObject::get_Definition).Get()));
    ShowObjectOnPages(access, StackControl(), object, this, inEdit);
}

void ctrlStdParam::UpdateTopMenuPage(ICDDMenu& menu)
{
    // A row in edit is left first, so its edit is settled before the page is rebuilt.
    if (m_ActiveRow) {
        ClearHostActiveControl();
        LeaveRow(Context(), m_ActiveRow, this, m_AccessMode);
    }
    IDispatch& stack = StackControl();
    CComPtr<IDispatch> topPage;
    plat::CVariant tabStop;
    // The top page is made a tab stop and focused while UpdateMenuPage runs. Its earlier TabStop
    // is put back afterwards, unless reading it failed (VT_EMPTY).
    plat::TryStep([&] {
        topPage = PageAt(stack, PageCount());
        tabStop = GetProperty(*topPage, u"TabStop");
        PutProperty(*topPage, u"TabStop", plat::CVariant(true));
        stdparam::CallMethod(*topPage, u"SetFocus");
    });
    UpdateMenuPage(stack, menu, this);
    plat::TryStep([&] {
        if (topPage && tabStop.vt != VT_EMPTY)
            PutProperty(*topPage, u"TabStop", std::move(tabStop));
    });
}

// Page 1 closes with nothing below it to exit; an empty stack has nothing to close.
void ctrlStdParam::CloseFirstPage()
{
    if (PageCount() < 1 || !m_context)
        return;
    CComPtr<IDispatch> noRow;
    // Page 1 is closed with no row to leave, ending the whole stack; the final true is passed to
    // ClosePage as given.
    ClosePage(*m_context, *Stack(), noRow, 1, true, this, m_AccessMode);
}

// --- IDDGUI

HRESULT ctrlStdParam::Initialize(IDDContext* context)
{
    return EntryPoint([&] {
        // The language is set before the context is stored; if it fails, m_context stays as it
        // was.
        const plat::CBstr language = WrapperRead(context, &IDDContext::get_LanguageIdentifier);
        plat::ThrowIfFailed(put_LanguageIdentifier(language.Get()));
        m_context = context;
        const CComPtr<IDDCommunication> communication = WrapperRead(context, &IDDContext::get_Communication);
        m_deviceOnline = plat::IsTrue(WrapperRead(communication.Get(), &IDDCommunication::IsOnline));
        const CComPtr<IDDGUI> dispatcher = WrapperRead(context, &IDDContext::get_DDDTMGUI);
        // The lock-update flag is taken from the context's GUI dispatcher, and ShowObject and
        // RefreshView then obey it.
        m_lockUpdate = plat::IsTrue(WrapperRead(dispatcher.Get(), &IDDGUI::get_LockUpdate));
    });
}

HRESULT ctrlStdParam::QueryDisconnect(VARIANT_BOOL* result)
{
    return EntryPoint([&] {
        // While the lock is held the page refuses to disconnect and leaves the edit as it is.
        if (m_lock.IsLocked())
            return plat::AnswerBool(result, false);
        FinishActiveEdit();
        return plat::AnswerBool(result, ControlEnabled());
    });
}

HRESULT ctrlStdParam::Disconnect(VARIANT_BOOL* result)
{
    return EntryPoint([&] {
        // The edit is finished and page 1 closed while the context is still held, since both use
        // it; the context is dropped last.
        FinishActiveEdit();
        CloseFirstPage();
        m_ActiveRow.Reset();
        m_context.Reset();
        return plat::AnswerBool(result, true);
    });
}

HRESULT ctrlStdParam::ShowObject(i_enumDDAccessType access, ICDDObject* object)
{
    return EntryPoint([&] {
        // While updates are locked, shown objects are not refreshed.
        if (m_lockUpdate)
            return;
        RefreshShownObject(access, stdparam::Required(CComPtr<ICDDObject>(object)));
    });
}

HRESULT ctrlStdParam::StartMenu(i_enumDDAccessType, ICDDMenu* menu)
{
    return EntryPoint([&] {
        // A running edit ends on every StartMenu call, even one that builds no page.
        FinishActiveEdit();
        // Only the menu this page started builds a page. The pending name is then cleared, so a
        // repeat callback with the same name builds no second page.
        if (NameOf(menu) != m_PendingStartName)
            return;
        BuildMenuPage(StackControl(), *menu, this);
        m_PendingStartName.clear();
    });
}

HRESULT ctrlStdParam::StartEditDisplay(i_enumDDAccessType, ICDDEditDisplay* editDisplay)
{
    return EntryPoint([&] {
        // Unlike StartMenu, this does not finish the active edit first.
        if (NameOf(editDisplay) != m_PendingStartName)
            return;
        BuildEditDisplayPage(StackControl(), *editDisplay, this);
        m_PendingStartName.clear();
    });
}

HRESULT ctrlStdParam::LockGUI()
{
    // Locking and unlocking both leave m_EnabledFlag true and touch no window.
    m_EnabledFlag = true;
    return S_OK;
}

HRESULT ctrlStdParam::UnlockGUI()
{
    m_EnabledFlag = true;
    return S_OK;
}

HRESULT ctrlStdParam::ShowUserMessage(i_enumDDMessageIcons, BSTR, BSTR, ICDDVariable*, BSTR, LONG,
                                      i_enumDDBuiltinResponses* result)
{
    // A response of 0 is written when there is a place for it; the call itself always fails with
    // E_NOTIMPL.
    if (result)
        *result = static_cast<i_enumDDBuiltinResponses>(0);
    return plat::RaiseError(E_NOTIMPL, plotwidgets::kPlotwidgetsSource, {});
}

HRESULT ctrlStdParam::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
    m_deviceOnline = plat::IsTrue(deviceOnline);
    return S_OK;
}

HRESULT ctrlStdParam::put_LanguageIdentifier(BSTR value)
{
    return EntryPoint([&] { plotwidgets::SetTextLanguage(std::u16string(plat::BstrView(value))); });
}

HRESULT ctrlStdParam::StopEditItem(ICDDDefinition*, LONG, ICDDDefinition*)
{
    return EntryPoint([&] { FinishActiveEdit(); });
}

HRESULT ctrlStdParam::put_LockUpdate(VARIANT_BOOL value)
{
    m_lockUpdate = plat::IsTrue(value);
    return S_OK;
}

HRESULT ctrlStdParam::get_LockUpdate(VARIANT_BOOL* result)
{
    return plat::AnswerBool(result, m_lockUpdate);
}

HRESULT ctrlStdParam::RefreshView(VARIANT_BOOL* result)
{
    return EntryPoint([&] {
        // Pages are rebuilt only while updates are not locked; the answer is always false.
        if (!m_lockUpdate)
            RebuildPages();
        return plat::AnswerBool(result, false);
    });
}

HRESULT ctrlStdParam::UpdateMenu(i_enumDDAccessType, ICDDMenu* menu)
{
    return EntryPoint([&] { UpdateTopMenuPage(stdparam::Required(CComPtr<ICDDMenu>(menu))); });
}

HRESULT ctrlStdParam::OnLockDataSet(BSTR)
{
    // The lock state changes first, so the refresh already sees it; RefreshView's answer is
    // dropped.
    SetDataSetLock();
    VARIANT_BOOL ignored = VARIANT_FALSE;
    return RefreshView(&ignored);
}

HRESULT ctrlStdParam::OnUnlockDataSet(BSTR)
{
    ClearDataSetLock();
    VARIANT_BOOL ignored = VARIANT_FALSE;
    return RefreshView(&ignored);
}

// --- IGUICtrl

HRESULT ctrlStdParam::SetStartMenu(i_enumDDAccessType access, BSTR menuName)
{
    return EntryPoint([&] { SetStartMenuTo(access, std::u16string(plat::BstrView(menuName))); });
}

HRESULT ctrlStdParam::get_Title(BSTR* result)
{
    return EntryPoint([&] {
        if (!result)
            return E_POINTER;
        *result = plat::AllocBstr(TitleText());
        return S_OK;
    });
}

HRESULT ctrlStdParam::put_Title(BSTR)
{
    return plat::RaiseError(E_NOTIMPL, plotwidgets::kPlotwidgetsSource, {});
}

HRESULT ctrlStdParam::CollectRefreshData(ICDDDefinitionSet* definitions)
{
    return EntryPoint([&] {
        // The page counts as visible only with a stack and an extender whose Visible converts to
        // true; any failing step counts as not visible.
        const bool visible = m_stack && plat::TryStep([&] {
            plat::CVariant shown = GetProperty(stdparam::Required(CComPtr<IDispatch>(Extender())), u"Visible");
            plat::ThrowIfFailed(shown.ChangeType(VT_BOOL));
            return plat::IsTrue(shown.boolVal) ? S_OK : S_FALSE;
        }) == S_OK;
        // Rows are collected only when the device is online, the first page was opened with online
        // access, the page is visible and at least one page exists.
        if (!m_deviceOnline || GetFirstPageAccess() != i_ddmaTOnline || !visible || PageCount() < 1)
            return;
        CollectTopPageRows(stdparam::Required(CComPtr<ICDDDefinitionSet>(definitions)));
    });
}

HRESULT ctrlStdParam::get_ActionType(enumGuiActions* result)
{
    if (!result)
        return E_POINTER;
    *result = m_actionType;
    return S_OK;
}

HRESULT ctrlStdParam::put_ActionType(enumGuiActions value)
{
    m_actionType = value;
    return S_OK;
}

HRESULT ctrlStdParam::get_IsOnline(VARIANT_BOOL* result)
{
    // Online only when the page works with online access and the device is connected; either alone
    // answers false.
    return plat::AnswerBool(result, m_AccessMode == i_ddmaTOnline && m_deviceOnline);
}
