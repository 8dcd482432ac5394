#pragma once
// ctrlStdParam ("Plotwidgets.ctrlStdParam"): the standard parameter page
// that the panel host shows by default for a function of device
// parameters. Its whole area is one page stack ("StackObj",
// Fieldwidgets.KVXDisplayStack): page 1 shows the start menu, sub-menus
// and edit displays opened from a page are pushed above it, and closing a
// page goes back to the page below.
//
// The page is a GUI sink of the core (IDDGUI): the panel host passes the
// processing model's calls on, and the page builds, refills and updates
// its pages from them (PageBuilders.h). It is a page of the panel host
// (IGUICtrl): the host gives it its start menu, asks for its title and
// online state and collects from it the variables to be read cyclically.
// It drives the edit of one row at a time (the active row) against the
// processing model (EditSession.h).
//
// Start-request handshake: the page never builds a page from its own
// request. It names the definition it asks the processing model to start
// (the pending start name) and builds the page when the model calls
// StartMenu or StartEditDisplay back with an object of exactly that name;
// the same call reaches every page of the device and the others ignore it.
//
// Re-entrance: calls into the processing model may pump window messages,
// so the stack's events and the host's calls can arrive while one runs.
// The page's edit operations hold its active-control lock
// (ActiveControlManager.h) through a CActiveControlGuard, which lets it go
// on every way out, an error included.
//
// The parent must be the panel host: SetStartMenu and the title of an
// empty stack take it as IGuiContainer and fail with a type mismatch
// (run-time error 13) when it is not one.
#include "core/com/ContextInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "pages/stdparam/ActiveControlManager.h"
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/ui/host/UserControl.h"

#include <string>

struct IGuiContainer;

namespace plat {
class CEventInfo;
class CExtender;
} // namespace plat

class ctrlStdParam final : public plat::CUserControl<ctrlStdParam>,
                           public joinery::CSecondDispatch<ctrlStdParam, IDDGUI>,
                           public joinery::CSecondDispatch<ctrlStdParam, IGUICtrl> {
    using CControl = plat::CUserControl<ctrlStdParam>;

public:
    static constexpr char16_t kProgId[] = u"Plotwidgets.ctrlStdParam";
    static constexpr char16_t kStackProgId[] = u"Fieldwidgets.KVXDisplayStack";
    static constexpr char16_t kStackName[] = u"StackObj";
    // The source of the page's own failures (a start menu that is no menu of its name).
    static constexpr char16_t kErrorSource[] = u"Plotwidgets.OCX";

    ctrlStdParam();
    ~ctrlStdParam() override;

    // _ctrlStdParam, the page's own interface: Enabled.
    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    // IDDGUI
    HRESULT Initialize(IDDContext* context) override;
    // False while an edit operation runs; else the active edit is finished
    // and the answer is whether the page is enabled.
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    // Finishes the edit, drops the context; True.
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, ICDDObject* object) override;
    HRESULT StartMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* editDisplay) override;
    // Both set the enabled flag, which the lost-focus handling reads.
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    // Not served (the host shows user messages): E_NOTIMPL with the answer 0.
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal, ICDDTransactionDef*) override { return S_OK; }
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;
    HRESULT StopEditItem(ICDDDefinition* context, LONG item, ICDDDefinition* definition) override;
    HRESULT put_LockUpdate(VARIANT_BOOL value) override;
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override;
    // Closes every page and starts the start menu again; always False.
    HRESULT RefreshView(VARIANT_BOOL* result) override;
    // Records and write-as-one groups show inside menu pages: accepted, nothing happens.
    HRESULT StartRecord(i_enumDDAccessType, ICDDRecord*) override { return S_OK; }
    HRESULT StartWriteAsOne(i_enumDDAccessType, ICDDWriteAsOne*) override { return S_OK; }
    HRESULT UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT UpdateEditDisplay(i_enumDDAccessType, ICDDEditDisplay*) override { return S_OK; }
    HRESULT OnLockDataSet(BSTR userName) override;
    HRESULT OnUnlockDataSet(BSTR userName) override;

    // IGUICtrl
    HRESULT SetStartMenu(i_enumDDAccessType access, BSTR menuName) override;
    HRESULT get_Title(BSTR* result) override;
    HRESULT put_Title(BSTR value) override;
    HRESULT CollectRefreshData(ICDDDefinitionSet* definitions) override;
    HRESULT get_ActionType(enumGuiActions* result) override;
    HRESULT put_ActionType(enumGuiActions value) override;
    HRESULT get_IsOnline(VARIANT_BOOL* result) override;

    // The control's own Enabled. While the host dispatches an event only
    // enabling is applied; the enabled flag takes the value either way.
    bool ControlEnabled() const;
    void PutEnabled(bool value);

    // --- What the stack's event handlers and the tests read.
    // The stack control; null before the page has a window.
    IDispatch* Stack() const;
    plat::CExtender* StackExtender() const { return m_stack; }
    IDispatch* ActiveRow() const { return m_ActiveRow.Get(); }
    clsActiveControlManager& ActiveControlLock() { return m_lock; }
    bool EnabledFlag() const { return m_EnabledFlag; }
    i_enumDDAccessType AccessMode() const { return m_AccessMode; }
    const std::u16string& StartMenuName() const { return m_StartMenuName; }
    const std::u16string& PendingStartName() const { return m_PendingStartName; }
    bool DeviceOnline() const { return m_deviceOnline; }
    // What the last handled stack event's handler answered.
    HRESULT LastEventResult() const { return m_lastEventResult; }

    // Leaves the active row in the processing model. While another edit
    // operation holds the lock the row stays active and gets the focus back.
    void FinishActiveEdit();
    // The access mode of the menu on page 1; -1 without one.
    LONG GetFirstPageAccess();
    // Whether the keyboard focus is on the row control (or a child or
    // grandchild of it) of the panel; false on any error.
    bool IsFocusInControl(IDispatch& panel, IDispatch& control);
    // The parent as the panel host; a type mismatch (13) when it is none.
    plat::CComPtr<IGuiContainer> GuiContainer() const;

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    void OnTerminate() override;

private:
    void* FindInterface(REFIID iid) override;

    void AddStack();
    // The stack's events (StdParamEvents.cpp); an error of a handler ends it
    // and is kept as the last event result, the stack never sees it.
    void OnStackEvent(plat::CEventInfo& event);
    void StackObj_ItemGotFocus(plat::CEventInfo& event);
    void StackObj_ItemLostFocus(plat::CEventInfo& event);
    void StackObj_ItemMenuClick(plat::CEventInfo& event);
    void StackObj_ItemKeyUp(plat::CEventInfo& event);
    void StackObj_ActionLayout(plat::CEventInfo& event);
    void StackObj_ActionClick(plat::CEventInfo& event);
    void StackObj_ParameterLayout(plat::CEventInfo& event);
    void StackObj_ParameterChange(plat::CEventInfo& event);
    void StackObj_ParameterClick(plat::CEventInfo& event);
    void StackObj_ParameterIcon2Click(plat::CEventInfo& event);
    void StackObj_ParameterStartEdit(plat::CEventInfo& event);
    void StackObj_ButtonClick(plat::CEventInfo& event);
    void StackObj_KeyDown(plat::CEventInfo& event);
    void StackObj_PageActivate(plat::CEventInfo& event);
    void StackObj_PageClose(plat::CEventInfo& event);
    void ItemGotFocus(LONG page, LONG item);
    void RestoreActiveRowFocus(IDispatch& panel);
    void KeyDown(LONG page, SHORT& keyCode, SHORT shift);
    LONG ItemKind(IDispatch& panel, LONG item);
    void EnterKey(IDispatch& panel, LONG page, LONG activeItem, SHORT& keyCode);
    void EscapeKey(LONG page, SHORT& keyCode);
    void ActionClick(LONG page, LONG item);
    IDDContext& Context() const;
    // The stack control; "Object variable not set" (91) without one.
    IDispatch& StackControl() const;
    LONG PageCount() const;
    // The host's ActiveCtrl set to nothing: no row of this page is in edit.
    void ClearHostActiveControl();
    void RebuildPages();
    void StartStartMenu();
    void RecalculateTopMenu();
    void SetStartMenuTo(i_enumDDAccessType access, const std::u16string& name);
    std::u16string TitleText();
    void CollectTopPageRows(ICDDDefinitionSet& definitions);
    void RefreshShownObject(i_enumDDAccessType access, ICDDObject& object);
    void UpdateTopMenuPage(ICDDMenu& menu);
    void CloseFirstPage();

    plat::CComPtr<IDDContext> m_context;
    plat::CExtender* m_stack = nullptr;
    bool m_deviceOnline = false;
    bool m_lockUpdate = false;
    enumGuiActions m_actionType = static_cast<enumGuiActions>(0);
    clsActiveControlManager m_lock;

    i_enumDDAccessType m_AccessMode = i_ddmaTOnline;
    std::u16string m_StartMenuName;
    std::u16string m_PendingStartName;
    plat::CComPtr<IDispatch> m_ActiveRow;
    bool m_EnabledFlag = true;
    // A focus change that waited while the lock was held, served at the next lost focus.
    bool m_RefocusPending = false;
    LONG m_PendingPageIndex = 0;
    LONG m_PendingItemIndex = 0;
    bool m_KeyDownSeen = false;
    // The name of the edit display's button that closes its page.
    std::u16string m_PressedButton;
    HRESULT m_lastEventResult = S_OK;
};
