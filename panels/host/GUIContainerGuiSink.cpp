// The container as a GUI sink of the core: its own part of each IDDGUI
// call (the life signal, the refresh-set bookkeeping, the reserved
// variables on the bottom bar, the channel setup, the GUI lock, the
// language, the core's user messages), then the same call to each page in
// page order; and the events of its bottom bar and in-place message box.
// The rules are the collaborators' (LifeSignal.h, StatusLineVariables.h,
// ChannelSetup.h, CyclicRefresh.h, TabCaptions.h, DefaultValues.h);
// here they meet the container's state.
#include "panels/host/GUIContainer.h"

#include "core/com/CommunicationInterfaces.h"
#include "core/com/InformationInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "host/documents/EventDispatcher.h"
#include "host/documents/WrapperRead.h"
#include "pages/stdparam/MsgBoxInterfaces.h"
#include "panels/host/BottomBarControl.h"
#include "panels/host/ChildControls.h"
#include "panels/host/DefaultValues.h"
#include "panels/host/StatusLineVariables.h"
#include "panels/host/TabCaptions.h"
#include "panels/pages/ModalMessageForm.h"
#include "panels/pages/TextLanguage.h"
#include "platform/joinery/SDKRefresh.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/TabStripFace.h"

using hostpanels::Child;
using hostpanels::ELifeSignalCause;

namespace {

// The core's text that the online-state box shows as its tooltip.
constexpr std::uint32_t kOnlineOnlyTextId = 2000;

// Queries the object held by the site for Face. The pointer stays empty when the site holds no
// object or the query fails, so callers use it as a test and skip such sites.
template <typename Face>
plat::CComPtr<Face> FaceOfSite(const plat::CExtender& site)
{
    plat::CComPtr<Face> face;
    if (IDispatch* object = site.Object())
        object->QueryInterface(Face::kIid, face.OutVoid());
    return face;
}

// Casts through the core's get_CastToVariable. An object that yields no variable face is reported
// through FailControl with the standard object-not-set runtime error and its text.
plat::CComPtr<ICDDVariable> VariableFaceOf(ICDDObject& object)
{
    plat::CComPtr<ICDDVariable> variable = WrapperRead(&object, &ICDDObject::get_CastToVariable);
    if (!variable)
        hostpanels::FailControl(plat::kVbObjectNotSet, plat::CRuntimeErrors::StandardText(plat::kVbObjectNotSet));
    return variable;
}

} // namespace

// --- Forwarding.

// A page's error ends the forwarding; a control without IDDGUI is no page here.
template <typename Call>
void ctrlGUIContainer::ForwardToPages(Call call)
{
    // Pages get the call in the order PageFaces gives them. If the second of three pages fails,
    // ThrowIfFailed leaves the loop there and the third page never sees the call.
    for (const plat::CComPtr<IDDGUI>& page : PageFaces())
        plat::ThrowIfFailed(call(*page));
}

template <typename Call>
HRESULT ctrlGUIContainer::ForwardOnly(Call call)
{
    // Wraps the forwarding in the control's automation entry point, so the first page failure
    // thrown by ForwardToPages leaves as this call's result instead of escaping to the core.
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] { ForwardToPages(call); });
}

// Collects every child site whose object answers IDDGUI, not only the pages. LockGUI and UnlockGUI
// use it so that each GUI child is locked and unlocked, while ForwardToPages reaches pages only.
std::vector<plat::CComPtr<IDDGUI>> ctrlGUIContainer::GuiControls()
{
    std::vector<plat::CComPtr<IDDGUI>> faces;
    for (const auto& site : Controls())
        if (plat::CComPtr<IDDGUI> face = FaceOfSite<IDDGUI>(*site))
            faces.push_back(std::move(face));
    return faces;
}

// --- The life signal and the cyclic read's bookkeeping.

void ctrlGUIContainer::GiveLifeSignal(ELifeSignalCause cause)
{
    // Passes the bar, the time of the last signal, the cause and the bar style to the
    // collaborator, together with whether the cyclic refresh still has definitions waiting.
    hostpanels::GiveLifeSignal(BottomBar(), m_lLastLifeSignal, cause, m_lBottomBarStyle,
                               m_refresh.HasWaitingDefinitions());
}

// --- The cyclic refresh's host.

void ctrlGUIContainer::tmrAsynchronizer_TimerEvent()
{
    // TryStep keeps a failing tick inside the timer event, so the timer keeps firing on later
    // ticks.
    plat::TryStep([&] { m_refresh.OnAsynchronizerTick(); });
}

void ctrlGUIContainer::tmrRefreshTrigger_TimerEvent()
{
    plat::TryStep([&] { m_refresh.OnTriggerTick(); });
}

// Hands the colour and the no-advance flag straight to the bottom bar control.
void ctrlGUIContainer::LifeSignal(std::int32_t color, bool dontAdvance)
{
    BottomBar().LifeSignal(color, dontAdvance);
}

// A page that cannot say what it shows leaves the others to collect.
void ctrlGUIContainer::CollectRefreshData(ICDDDefinitionSet& definitions)
{
    // Only pages are asked, not panels. Each one answering IGUICtrl adds the definitions it shows
    // to the shared set.
    for (const auto& site : m_pages.Pages())
        if (const plat::CComPtr<IGUICtrl> page = FaceOfSite<IGUICtrl>(*site))
            page->CollectRefreshData(&definitions);
}

void ctrlGUIContainer::SignalReadFinished()
{
    // Goes through the container's own CommunicationSignal, so the pages hear of the finished read
    // first and then m_refresh.OnReadFinished runs. Both are skipped while the context is not
    // ready.
    plat::ThrowIfFailed(CommunicationSignal(i_kvxSFinished, nullptr));
}

// --- The online state.

void ctrlGUIContainer::ShowOnlineStateVariable(ICDDObject& object)
{
    // Holds the variable in m_oOnlineStateVariable only for these steps. EnableDisableManagement
    // finds it set and skips FetchOnlineState. The reset afterwards leaves the member empty, so a
    // later enabling pass fetches again.
    m_oOnlineStateVariable = VariableFaceOf(object);
    hostpanels::ShowOnlineState(BottomBar(), *m_oOnlineStateVariable, m_bOnlineRequired);
    EnableDisableManagement();
    BottomBar().Refresh();
    m_oOnlineStateVariable.Reset();
}

plat::CComPtr<ICDDDefinition> ctrlGUIContainer::OnlineStateDefinition() const
{
    // Both reads are tried. If the context has no offline status or that status has no definition
    // of the online-state variable, the result is empty and callers return early.
    const auto offline = TryWrapperRead(m_oContext.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    if (!offline)
        return nullptr;
    return TryWrapperRead(offline->Get(), &IDDStatus::get_Definition,
                          plat::CBstr(hostpanels::kOnlineStateVariable).Get())
        .value_or(nullptr);
}

// Reads the offline value of the online-state variable, writes it into the online status and shows
// it there, then keeps it. While it is kept, EnableDisableManagement no longer calls this method.
// Without a context or a definition nothing is fetched.
void ctrlGUIContainer::FetchOnlineState()
{
    if (!m_oContext)
        return;
    const plat::CComPtr<ICDDDefinition> definition = OnlineStateDefinition();
    if (!definition)
        return;
    const auto model = WrapperRead(m_oContext.Get(), &IDDContext::get_ProcessingModel);
    const auto variable = WrapperRead(model.Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOffline, definition.Get());
    const auto online = WrapperRead(m_oContext.Get(), &IDDContext::get_Status, i_ddmaTOnline);
    VARIANT_BOOL written = VARIANT_FALSE;
    plat::ThrowIfFailed(online->WriteObject(variable.Get(), &written));
    const auto dispatcher = WrapperRead(m_oContext.Get(), &IDDContext::get_DDDTMGUI);
    plat::ThrowIfFailed(dispatcher->ShowObject(i_ddmaTOnline, variable.Get()));
    m_oOnlineStateVariable = variable;
}

// Unlike FetchOnlineState, this takes the variable the model already holds instead of reading it.
// It stops quietly when there is none, then shows it for offline and for online access alike.
void ctrlGUIContainer::ShowOnlineState()
{
    const plat::CComPtr<ICDDDefinition> definition = OnlineStateDefinition();
    if (!definition)
        return;
    const auto model = WrapperRead(m_oContext.Get(), &IDDContext::get_ProcessingModel);
    const auto variable = WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    if (!variable)
        return;
    const auto dispatcher = WrapperRead(m_oContext.Get(), &IDDContext::get_DDDTMGUI);
    plat::ThrowIfFailed(dispatcher->ShowObject(i_ddmaTOffline, variable.Get()));
    plat::ThrowIfFailed(dispatcher->ShowObject(i_ddmaTOnline, variable.Get()));
}

// --- IDDGUI

HRESULT ctrlGUIContainer::ShowObject(i_enumDDAccessType access, ICDDObject* object)
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // Until the context is ready, the object reaches neither the container's bookkeeping nor
        // the pages.
        if (!IsContextReady())
            return;
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(object, &ICDDObject::get_Definition);
        // While updates are locked, shown objects give no life signal and the cyclic refresh is
        // not told of them. The reserved variables and the channel setup are still handled.
        if (!m_bLockUpdate) {
            GiveLifeSignal(ELifeSignalCause::ShownObject);
            m_refresh.OnObjectShown(*object);
        }
        const plat::CBstr name = WrapperRead(definition.Get(), &ICDDDefinition::get_Name);
        if (name.View() == hostpanels::kOnlineStateVariable)
            ShowOnlineStateVariable(*object);
        // Every variable definition goes to the progress display on the bar. The bar decides by
        // name which ones it shows.
        if (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind) == i_ddoKVariableDef)
            hostpanels::ShowProgressVariable(BottomBar(), name.View(), *VariableFaceOf(*object));
        // One channel setup check at a time: objects that arrive while a check is busy are not
        // checked.
        if (!m_alChannelSetup.Busy())
            m_alChannelSetup.Check(*object, m_oDtm.Get(), m_oDtmEvents.Get(), m_sSystemTag);
        // The container's own handling comes first, then each page in page order.
        ForwardToPages([&](IDDGUI& page) { return page.ShowObject(access, object); });
    });
}

HRESULT ctrlGUIContainer::CommunicationSignal(i_enumCommunicationSignal signal, ICDDTransactionDef* transaction)
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        if (!IsContextReady())
            return;
        // Here the pages hear the signal before the container reacts. So on i_kvxSFinished the
        // pages have finished their work before the cyclic refresh is told the read is done. Other
        // signals only reach the pages.
        ForwardToPages([&](IDDGUI& page) { return page.CommunicationSignal(signal, transaction); });
        switch (signal) {
        case i_kvxSStarted:
            GiveLifeSignal(ELifeSignalCause::CommunicationStarted);
            break;
        case i_kvxSInProgress:
            GiveLifeSignal(ELifeSignalCause::CommunicationInProgress);
            break;
        case i_kvxSFinished:
            m_refresh.OnReadFinished();
            break;
        default:
            break;
        }
    });
}

HRESULT ctrlGUIContainer::LockGUI()
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // A second LockGUI while already locked does nothing. No count is kept, so one UnlockGUI
        // undoes any number of locks.
        if (m_bGUILocked)
            return;
        m_bGUILocked = true;
        Child(Controls(), kTabs).SetEnabled(false);
        Child(Controls(), kBottomBar).SetEnabled(false);
        // Only the refresh trigger stops here; the asynchronizer timer keeps running until its
        // next restart in UnlockGUI.
        if (tmrRefreshTrigger)
            plat::ThrowIfFailed(tmrRefreshTrigger->StopTimer());
        for (const plat::CComPtr<IDDGUI>& control : GuiControls())
            plat::ThrowIfFailed(control->LockGUI());
        // The whole window is disabled only when no event dispatch is running and there is at
        // least one page. During a dispatch, or with no pages, only the tab strip and the bar are
        // disabled.
        if (modEventDispatcher_DispatchCount() < 1 && !m_pages.Pages().empty())
            EnableWindow(hWnd(), FALSE);
        EnableDisableManagement();
    });
}

HRESULT ctrlGUIContainer::UnlockGUI()
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // The flag is cleared first, so the EnableDisableManagement at the end is no longer
        // stopped by the locked check.
        if (!m_bGUILocked)
            return;
        m_bGUILocked = false;
        Child(Controls(), kTabs).SetEnabled(true);
        Child(Controls(), kBottomBar).SetEnabled(true);
        if (tmrAsynchronizer)
            plat::ThrowIfFailed(tmrAsynchronizer->StartTimer(kAsynchronizerMs));
        if (tmrRefreshTrigger)
            plat::ThrowIfFailed(tmrRefreshTrigger->StartTimer(kRefreshTriggerMs));
        // Re-enables the window that LockGUI may have disabled; a window that stayed enabled is
        // left alone.
        if (!IsWindowEnabled(hWnd()))
            EnableWindow(hWnd(), TRUE);
        for (const plat::CComPtr<IDDGUI>& control : GuiControls())
            plat::ThrowIfFailed(control->UnlockGUI());
        EnableDisableManagement();
    });
}

// Every message gets a window of its own, gone once answered; a window
// closed without an answer counts as cancelled.
HRESULT ctrlGUIContainer::ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt,
                                          ICDDVariable* inputVariable, BSTR helpString, LONG delayTime,
                                          i_enumDDBuiltinResponses* result)
{
    // Without a place for the answer, nothing is shown.
    if (!result)
        return E_POINTER;
    *result = i_BI_SUCCESS;
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // A new form is made for each message, so messages never share a window.
        const std::shared_ptr<frmModalMessage> window = plat::CForm::New<frmModalMessage>();
        window->CreateMsgBox(icon, std::u16string(plat::BstrView(title)), std::u16string(plat::BstrView(prompt)),
                             std::u16string(plat::BstrView(helpString)), delayTime, inputVariable);
        const LONG answer = window->MsgBoxResult();
        *result = answer == frmModalMessage::kHandedOver ? i_BI_ABORT : static_cast<i_enumDDBuiltinResponses>(answer);
        // Unloads the window only if it is still loaded once the answer is read.
        if (window->IsLoaded())
            window->Unload();
    });
}

HRESULT ctrlGUIContainer::NotifyConnectionStatusChange(VARIANT_BOOL)
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // The page placement and the enabling both depend on IsOnline, so a change of connection
        // redoes both.
        LayOut();
        EnableDisableManagement();
    });
}

HRESULT ctrlGUIContainer::put_LanguageIdentifier(BSTR value)
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] { SwitchLanguage(plat::BstrView(value)); });
}

// The panel library's language first, bound or not; then everything the
// container and its pages show in it.
void ctrlGUIContainer::SwitchLanguage(std::u16string_view code)
{
    hostpanels::SetTextLanguage(std::u16string(code));
    if (!IsContextReady())
        return;
    // The help file is looked up again for the new language. Whether one is found decides
    // hasHelpFile when the bar is next enabled.
    m_sMainHelpFile = FindHelpTopicsFile();
    ForwardToPages([&](IDDGUI& page) { return page.put_LanguageIdentifier(plat::CBstr(code).Get()); });
    hostpanels::RetitleTabs(Tabs(), [this](std::u16string_view tag) { return m_pages.Title(tag); });
    // A loaded online-state page is unloaded and loaded again so that it shows the new language. A
    // page that is not loaded stays unloaded.
    if (m_onlineStatePage->PageLoaded()) {
        UnloadOnlineStatePage();
        LoadOnlineStatePage();
    }
    const std::u16string tip = hostpanels::StdText(kOnlineOnlyTextId);
    // The tooltip goes on whichever of the browser and the image currently shows the online state,
    // and on the box itself.
    Child(Controls(), BrowserShown() ? kOnlineBrowser : kOnlineImage).SetToolTipText(tip);
    Child(Controls(), kOnlineState).SetToolTipText(tip);
    // The state text is redrawn only while a variable is held; otherwise the bar keeps its text
    // until the next fetch.
    if (m_oOnlineStateVariable)
        hostpanels::ShowOnlineStateText(BottomBar(), *m_oOnlineStateVariable);
    for (const plat::CComPtr<IDDGUI>& page : PageFaces()) {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        plat::ThrowIfFailed(page->RefreshView(&ignored));
    }
    UpdateBottomBarTooltips();
}

HRESULT ctrlGUIContainer::put_LockUpdate(VARIANT_BOOL value)
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // The container's flag is set before the pages hear of it, so from here on ShowObject
        // already skips the life signal and the refresh bookkeeping.
        m_bLockUpdate = value != VARIANT_FALSE;
        ForwardToPages([&](IDDGUI& page) { return page.put_LockUpdate(value); });
    });
}

HRESULT ctrlGUIContainer::get_LockUpdate(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = m_bLockUpdate ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ctrlGUIContainer::RefreshView(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        ShowOnlineState();
        for (const plat::CComPtr<IDDGUI>& page : PageFaces()) {
            VARIANT_BOOL ignored = VARIANT_FALSE;
            plat::ThrowIfFailed(page->RefreshView(&ignored));
        }
        // Panels are refreshed through ISDKRefresh; a panel without that interface is skipped.
        for (const auto& panel : m_pages.Panels())
            if (const plat::CComPtr<ISDKRefresh> refresh = FaceOfSite<ISDKRefresh>(*panel))
                plat::ThrowIfFailed(refresh->Refresh());
        EnableDisableManagement();
    });
}

// The calls the container only passes on.

HRESULT ctrlGUIContainer::StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* editDisplay)
{
    // The container has no part in these calls. The pages get each one in order, and the first
    // failure ends the call.
    return ForwardOnly([&](IDDGUI& page) { return page.StartEditDisplay(access, editDisplay); });
}

HRESULT ctrlGUIContainer::StopEditItem(ICDDDefinition* context, LONG item, ICDDDefinition* definition)
{
    return ForwardOnly([&](IDDGUI& page) { return page.StopEditItem(context, item, definition); });
}

HRESULT ctrlGUIContainer::StartRecord(i_enumDDAccessType access, ICDDRecord* record)
{
    return ForwardOnly([&](IDDGUI& page) { return page.StartRecord(access, record); });
}

HRESULT ctrlGUIContainer::StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne)
{
    return ForwardOnly([&](IDDGUI& page) { return page.StartWriteAsOne(access, writeAsOne); });
}

HRESULT ctrlGUIContainer::UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu)
{
    return ForwardOnly([&](IDDGUI& page) { return page.UpdateMenu(access, menu); });
}

HRESULT ctrlGUIContainer::UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* editDisplay)
{
    return ForwardOnly([&](IDDGUI& page) { return page.UpdateEditDisplay(access, editDisplay); });
}

HRESULT ctrlGUIContainer::OnLockDataSet(BSTR userName)
{
    return ForwardOnly([&](IDDGUI& page) { return page.OnLockDataSet(userName); });
}

HRESULT ctrlGUIContainer::OnUnlockDataSet(BSTR userName)
{
    return ForwardOnly([&](IDDGUI& page) { return page.OnUnlockDataSet(userName); });
}

// --- The bottom bar's buttons and the in-place message box.

// An event has nobody to raise a failure to: the click's action ends there.
void ctrlGUIContainer::HandleBarAndMsgBoxEvents()
{
    Child(Controls(), kBottomBar).OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        // Only OnBarButtonClick with at least one parameter counts. The first parameter is the
        // button code.
        if (event.Name() != u"OnBarButtonClick" || event.Count() == 0)
            return;
        plat::CVariant buttonType = event.Parameter(0);
        // A code that cannot be converted to a 32-bit integer is ignored. A failing action is
        // caught by TryStep.
        if (SUCCEEDED(buttonType.ChangeType(VT_I4)))
            plat::TryStep([&] { OnBarButtonClick(buttonType.lVal); });
    });
    m_msgBoxAnswer.Connect(*m_MsgBox);
}

void ctrlGUIContainer::OnBarButtonClick(std::int32_t buttonType)
{
    // Each code starts one action; any code outside 1 to 7 does nothing.
    switch (buttonType) {
    case 1:
        RequestDownload();
        break;
    case 2:
        RequestUpload();
        break;
    case 3:
        SetAllToDefault();
        break;
    case 4:
        RequestReconnect();
        break;
    case 5:
        RequestRefresh();
        break;
    case 6:
        OpenHelpTopicsFile();
        break;
    case 7:
        DoPrint();
        break;
    default:
        break;
    }
}

void ctrlGUIContainer::SetAllToDefault()
{
    // Without a context there is nothing to reset.
    if (!m_oContext)
        return;
    // CFirstFailure runs every step even after one fails and raises only the first failure at the
    // end. A failing reset therefore still refreshes the view and focuses the panels.
    hostpanels::CFirstFailure steps;
    steps.Run([&] { hostpanels::CDefaultValues(*m_oContext).SetAllToDefault(steps); });
    steps.Run([&] {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // Goes through the container's own RefreshView, so its HRESULT is turned back into a
        // failure that the step can record.
        plat::ThrowIfFailed(RefreshView(&ignored));
    });
    for (const plat::CComPtr<plat::CExtender>& panel : m_pages.Panels())
        if (panel->Visible())
            steps.Run([&] { panel->SetFocus(); });
    steps.RaiseFirst();
}
