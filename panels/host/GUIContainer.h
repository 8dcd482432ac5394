#pragma once
// ctrlGUIContainer ("Hostpanels.ctrlGUIContainer"): the panel of one DTM
// function that the frame creates. Top to bottom it holds the tab strip
// "tabSelection" with the function's pages, the online-state box
// "picOnlineState" ("wbOnlineState" and "imgOnline") over the same
// rectangle, and the bottom bar "ctrlBottomBarControl". Its scale is the
// pixel; its own Width and Height are twips.
//
// Faces: IDDGUI (the core's GUI sink), IGuiContainer (what the pages ask
// of their host), IDDPrint, ISDKUIContainer (the SDK manager starts an
// extension panel in it), IDtmActiveXControl (the frame's entry), and its
// own: ActiveCtrl, TemporaryFocusChange, DoPrint, Width, Height.
//
// Its parts: creation, the settings (registry, the modal label of
// "SDKConf.xml", the help topics file), the IGuiContainer properties, the
// context binding (clsPOConnect and the binding members of IDDGUI:
// Initialize, QueryDisconnect, Disconnect), the page hosting (standard
// pages by ProgID, extension panels that the SDK manager starts, their
// removal), the function start (Init, GUIContainerFunctionStart.cpp), the
// layout and enabling with the control's events (GUIContainerLayout.cpp),
// the GUI sink (GUIContainerGuiSink.cpp), printing, the bottom bar's
// requests to the DTM, the online-state page (COnlineStatePage), the
// cyclic refresh of its timers (CCyclicRefresh) and the release
// (GUIContainerRelease.cpp, CContainerRelease).
#include "core/com/ContextInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "core/com/SDKManagerInterfaces.h"
#include "host/jobs/GuiContainer.h"
#include "panels/host/ChannelSetup.h"
#include "panels/host/ContainerPages.h"
#include "panels/host/ContainerRelease.h"
#include "panels/host/CyclicRefresh.h"
#include "panels/host/HostRequests.h"
#include "panels/host/LifeSignal.h"
#include "panels/host/MsgBoxAnswer.h"
#include "panels/host/OnlineStatePage.h"
#include "panels/host/POConnect.h"
#include "platform/com/ClassEntry.h"
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmActiveXControl.h"
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmActiveXControl.h"
#include "platform/fdt/DtmEvents.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/outside/asynchronizer/AsynchronizerClient.h"
#include "platform/ui/host/UserControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BottomBarControl;
struct _clsMsgBox;

namespace plat {
class CTabStripFace;
class EAutomationError;
} // namespace plat

class ctrlGUIContainer final : public plat::CUserControl<ctrlGUIContainer>,
                               public joinery::CSecondDispatch<ctrlGUIContainer, IDDGUI>,
                               public joinery::CSecondDispatch<ctrlGUIContainer, IGuiContainer>,
                               public joinery::CSecondDispatch<ctrlGUIContainer, IDDPrint>,
                               public joinery::CSecondDispatch<ctrlGUIContainer, ISDKUIContainer>,
                               public joinery::CSecondDispatch<ctrlGUIContainer, IDtmActiveXControl>,
                               private IContainerReleaseHost,
                               private ICyclicRefreshHost {
    using CControl = plat::CUserControl<ctrlGUIContainer>;

public:
    static constexpr char16_t kProgId[] = u"Hostpanels.ctrlGUIContainer";

    // The controls by name.
    static constexpr char16_t kTabs[] = u"tabSelection";
    static constexpr char16_t kOnlineState[] = u"picOnlineState";
    static constexpr char16_t kOnlineBrowser[] = u"wbOnlineState";
    static constexpr char16_t kOnlineImage[] = u"imgOnline";
    static constexpr char16_t kBottomBar[] = u"ctrlBottomBarControl";

    static constexpr LONG kAsynchronizerMs = 500;
    static constexpr LONG kRefreshTriggerMs = 2000;
    // A channel whose module setup is not known yet.
    static constexpr std::int32_t kUnknownChannelSetup = hostpanels::CChannelSetup::kNotSeen;

    // The outer size when the settings "Width" and "Height" (pixels) are missing.
    static constexpr double kDefaultWidthTwips = 15225;
    static constexpr double kDefaultHeightTwips = 9525;

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    // --- Own interface.
    IDispatch* ActiveCtrl() const { return m_activeCtrl.Get(); }
    void SetActiveCtrl(IDispatch* control) { m_activeCtrl = control; }
    bool TemporaryFocusChange() const { return m_temporaryFocusChange; }
    void SetTemporaryFocusChange(bool value) { m_temporaryFocusChange = value; }
    // Outer size in twips.
    std::int32_t Width() const;
    void SetWidth(std::int32_t twips);
    std::int32_t Height() const;
    void SetHeight(std::int32_t twips);
    // Asks the frame to print the function; a failure of the frame goes to
    // the context's error handler.
    void DoPrint();
    // A bottom-bar button by its code (1 Download, 2 Upload, 3 Set default
    // values, 4 Reconnect, 5 Refresh, 6 Help, 7 Print; any other nothing);
    // the action's failure is raised.
    void OnBarButtonClick(std::int32_t buttonType);

    // --- Settings.
    // The value under the common DTM key, else `defaultValue`.
    plat::CVariant GetDtmRegValue(std::u16string_view name, const VARIANT& defaultValue) const;
    // The device's own value, else the DTM's, else `defaultValue`. The
    // device is the bound context's; a failure to read its name is raised.
    plat::CVariant GetDeviceRegValue(std::u16string_view name, const VARIANT& defaultValue) const;
    // The label of the function's modal entry in the bound device's
    // "SDKConf.xml"; "" when it has none or nothing is bound.
    std::u16string GetModalGuiLabel(std::int32_t functionId) const;
    // The Help button: opens the help topics file; "Failed to open: " and
    // the path as a critical message when the shell cannot.
    void OpenHelpTopicsFile();
    void SetMainHelpFile(std::u16string path) { m_sMainHelpFile = std::move(path); }
    const std::u16string& ExternalHelpFile() const { return m_sExternalHelpFile; }
    i_enumBottomBarStyle BottomBarStyle() const { return m_lBottomBarStyle; }
    BottomBarControl& BottomBar();
    _clsMsgBox* MsgBox() const { return m_MsgBox.Get(); }
    // The in-place box's last answer; nothing reads it.
    const hostpanels::CMsgBoxAnswer& MsgBoxAnswer() const { return m_msgBoxAnswer; }
    bool TimersRunning() const { return tmrAsynchronizer && tmrRefreshTrigger; }
    const CCyclicRefresh& CyclicRefresh() const { return m_refresh; }
    const CContainerRelease& ContainerRelease() const { return m_release; }
    std::int32_t ChannelSetup(std::size_t channel) const
    {
        return m_alChannelSetup.LastValue(static_cast<std::int32_t>(channel));
    }

    // What the function start read and decided.
    std::int32_t FunctionId() const { return m_lFunctionId; }
    const std::u16string& InvokeId() const { return m_sInvokeId; }
    bool OnlineRequired() const { return m_bOnlineRequired; }
    bool SdkRequiresOnline() const { return m_bSdkRequiresOnline; }
    bool PrintDisabledForFunction() const { return m_bPrintDisabledForFunction; }
    bool DisablePrintButton() const { return m_bDisablePrintButton; }
    bool HideDefaultButton() const { return m_bHideDefaultButton; }
    bool InformFunctionFinished() const { return m_bInformFunctionFinished; }
    bool InformGuiClosed() const { return m_bInformGuiClosed; }

    // The online-state box (shown, loaded and unloaded by the enabling).
    COnlineStatePage& OnlineStatePage() { return *m_onlineStatePage; }

    bool UseConnectionMenu() const { return m_bUseConnectionMenu; }
    bool LockUpdate() const { return m_bLockUpdate; }
    IDDContext* Context() const { return m_oContext.Get(); }

    // --- Context binding.
    // Binds the container to the context of `dtm` through a new clsPOConnect
    // and keeps the context it answers; the binding's failure is raised.
    void BindContext(IUnknown* dtm);
    // Null before the binding.
    const clsPOConnect* POConnect() const { return mPOConnect.get(); }

    // --- Page hosting. An empty ProgID is the standard page's.
    // Adds and starts a standard page named after the menu and the ProgID,
    // with a tab captioned by the title; True when it started. A control
    // that cannot be made is reported in a message box; a page that does
    // not start is removed again without a message. Failures in between
    // (the page has no IDDGUI or IGUICtrl, say) are raised with the page
    // left in place.
    bool AddControl(i_enumDDAccessType access, std::u16string_view menuName, std::u16string_view title,
                    enumGuiActions actionType, std::u16string_view progId);
    // Adds an extension panel; True with its module, else a message box and False.
    bool AddSDKControl(std::u16string_view name, std::u16string_view title, std::u16string_view progId,
                       plat::CComPtr<ISDKModule>& module);
    // Disconnects and removes the standard page of the menu and the ProgID; its tab and title go in any case.
    void RemoveControl(std::u16string_view menuName, std::u16string_view progId);
    const hostpanels::CContainerPages& Pages() const { return m_pages; }

    // --- IDDGUI
    // Takes the context, its language and the device's bottom-bar and
    // connection-menu settings, and the dispatcher's update lock.
    HRESULT Initialize(IDDContext* context) override;
    // False while the GUI is locked; else whether every page agrees.
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    // Bound: terminates, drops the context and answers True; else False.
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, ICDDObject* object) override;
    HRESULT StartMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* editDisplay) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signal, ICDDTransactionDef* transaction) override;
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;
    HRESULT StopEditItem(ICDDDefinition* context, LONG item, ICDDDefinition* definition) override;
    HRESULT put_LockUpdate(VARIANT_BOOL value) override;
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override;
    HRESULT RefreshView(VARIANT_BOOL* result) override;
    HRESULT StartRecord(i_enumDDAccessType access, ICDDRecord* record) override;
    HRESULT StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne) override;
    HRESULT UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu) override;
    HRESULT UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* editDisplay) override;
    HRESULT OnLockDataSet(BSTR userName) override;
    HRESULT OnUnlockDataSet(BSTR userName) override;

    // --- IGuiContainer
    HRESULT RemoveAllMenus() override;
    // Kept; nothing of the container reads it.
    HRESULT put_ExternalHelpFile(BSTR file) override;
    // Lays the container out first.
    HRESULT get_BottomBarStyle(i_enumBottomBarStyle* style) override;
    // Sets the bar's style; no new layout.
    HRESULT put_BottomBarStyle(i_enumBottomBarStyle style) override;

    // --- IDDPrint
    // The first control of the container that has IDDPrint and answers True.
    HRESULT GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result) override;

    // --- ISDKUIContainer
    HRESULT StartSDKUI(BSTR progId, ISDKModule** module) override;

    // --- IDtmActiveXControl
    HRESULT Init(BSTR invokeId, BSTR functionCall, IDtm* dtm, VARIANT_BOOL* result) override;
    HRESULT PrepareToRelease(VARIANT_BOOL* result) override;

protected:
    void* FindInterface(REFIID iid) override;
    void OnWindowCreated() override;
    void OnResize() override { LayOut(); }
    void OnPaint() override;
    void OnShow() override;
    void OnHide() override;
    void OnTerminate() override;

private:
    void AddControls();
    void StartTimers();
    void ApplySizeSettings();
    // A timer event has no caller to fail to: a failed tick is dropped.
    void tmrAsynchronizer_TimerEvent();
    void tmrRefreshTrigger_TimerEvent();
    // The function start (GUIContainerFunctionStart.cpp).
    bool StartFunction(std::u16string_view invokeId, std::u16string_view functionCall, IDtm* dtm);
    void TakeModelProvider(IDtm& dtm);
    bool ReadFunctionId();
    bool MayStart(IDtm& dtm);
    void ReadFunctionSettings();
    void StartFunctionPage(ISDK2StdCode* sdkManager);
    bool StartExtensionPanel(ISDK2StdCode& sdkManager);
    void StartStandardPages();
    void InformGuiOpened(IDtm& dtm);
    void SendDueNotices();

    // Layout and enabling (GUIContainerLayout.cpp).
    void LayOut();
    void LayOutBar(int& barTop);
    void PlacePages(bool online);
    void EnableDisableManagement();
    void ApplyEnabling();
    void ShowSelectedPage(const std::u16string& selectedKey, bool online);
    bool IsOnline() const;
    // The value of the online state shown last.
    std::int32_t OnlineStateValue() const;
    bool IsActive() const override;
    void UpdateBottomBarTooltips();
    // The GUI sink (GUIContainerGuiSink.cpp).
    void HandleBarAndMsgBoxEvents();
    // Every variable to its default and the units run again, then the view
    // refreshed and the visible extension panels focused: each step runs,
    // the first failure is raised last.
    void SetAllToDefault();
    template <typename Call>
    void ForwardToPages(Call call);
    template <typename Call>
    HRESULT ForwardOnly(Call call);
    // Every control that offers IDDGUI: the pages, the extension panels and any other.
    std::vector<plat::CComPtr<IDDGUI>> GuiControls();
    void GiveLifeSignal(hostpanels::ELifeSignalCause cause);
    void ShowOnlineStateVariable(ICDDObject& object);
    plat::CComPtr<ICDDDefinition> OnlineStateDefinition() const;
    void FetchOnlineState();
    void ShowOnlineState() override;
    void SwitchLanguage(std::u16string_view code);
    bool BrowserShown() const { return m_onlineStatePage->BrowserShown(); }

    void ReadDeviceSettings(IDDContext& context);
    bool IsContextReady() const override;
    // ICyclicRefreshHost (GUIContainerGuiSink.cpp).
    IDDContext* RefreshContext() override { return m_oContext.Get(); }
    bool IsGUILocked() override { return m_bGUILocked; }
    i_enumBottomBarStyle RefreshBarStyle() override { return m_lBottomBarStyle; }
    void LifeSignal(std::int32_t color, bool dontAdvance) override;
    void CollectRefreshData(ICDDDefinitionSet& definitions) override;
    void SignalReadFinished() override;
    bool IsReleasePending() override { return m_release.IsPending(); }
    void PrepareToReleaseAgain() override { m_release.PrepareToRelease(); }
    plat::CTabStripFace& Tabs();
    // The position of the tab with that key; 35601 for none.
    int TabOf(std::u16string_view key);
    void RemoveTab(std::u16string_view key);
    void ShowControlError(const plat::EAutomationError& error, std::u16string_view advice);
    void StartPage(IDDGUI& gui, IGUICtrl& page, i_enumDDAccessType access, std::u16string_view menuName);
    // Each page's IDDGUI face in page order; pages without one are passed over.
    std::vector<plat::CComPtr<IDDGUI>> PageFaces() const;
    // The end of work (GUIContainerRelease.cpp); a second call does nothing.
    void TerminateControl() override;
    // IContainerReleaseHost (GUIContainerRelease.cpp).
    IDDContext* ReleaseContext() override { return m_oContext.Get(); }
    std::int32_t ReleaseFunctionId() override { return m_lFunctionId; }
    std::u16string ReleaseInvokeId() override { return m_sInvokeId; }
    plat::CComPtr<IDtmEvents>& FrameEvents() override { return m_oDtmEvents; }
    std::vector<plat::CComPtr<IUnknown>> ExtensionPanelObjects() override;
    std::u16string ModalGuiLabel(std::int32_t functionId) override { return GetModalGuiLabel(functionId); }
    // The manual in the host's help folder for the context's language.
    std::u16string FindHelpTopicsFile() const;
    // The online-state page of the bound device's data folder and the
    // panel's language.
    void LoadOnlineStatePage();
    void UnloadOnlineStatePage();
    // The bottom bar's requests to the DTM.
    void RequestDownload() { hostpanels::RequestDownload(m_oDtm.Get()); }
    void RequestUpload() { hostpanels::RequestUpload(m_oDtm.Get()); }
    void RequestReconnect() { hostpanels::RequestReconnect(m_oDtm.Get()); }
    void RequestRefresh() { hostpanels::RequestRefresh(m_oDtm.Get()); }
    bool IsPrintAllowed(std::int32_t functionId) const
    {
        return hostpanels::IsPrintAllowed(functionId, m_bDisablePrintButton);
    }

    std::unique_ptr<clsPOConnect> mPOConnect;
    plat::CComPtr<IDDContext> m_oContext;
    hostpanels::CContainerPages m_pages;
    CContainerRelease m_release{*this};
    CCyclicRefresh m_refresh{*this};
    bool m_bUseConnectionMenu = true;
    bool m_bLockUpdate = false;
    bool m_bGUILocked = false;
    plat::CComPtr<IDispatch> m_activeCtrl;
    bool m_temporaryFocusChange = false;
    i_enumBottomBarStyle m_lBottomBarStyle = i_bbsSmall;
    std::u16string m_sExternalHelpFile;
    std::u16string m_sMainHelpFile;
    plat::CComPtr<_clsMsgBox> m_MsgBox;
    // After the box: it lets go of the box first.
    hostpanels::CMsgBoxAnswer m_msgBoxAnswer;
    plat::CAsynchronizerClient tmrAsynchronizer;
    plat::CAsynchronizerClient tmrRefreshTrigger;
    plat::CComPtr<ICDDVariable> m_oOnlineStateVariable;
    hostpanels::CChannelSetup m_alChannelSetup;
    // Tick count of the last life signal.
    std::uint32_t m_lLastLifeSignal = 0;
    bool m_bInformFunctionFinished = false;
    bool m_bInformGuiClosed = false;
    bool m_bHideDefaultButton = false;

    // The function start's fields.
    plat::CComPtr<IDtm> m_oDtm;
    plat::CComPtr<IDtmEvents> m_oDtmEvents;
    std::u16string m_sSystemTag;
    std::u16string m_sInvokeId;
    std::u16string m_sFunctionCall;
    std::int32_t m_lFunctionId = 0;
    bool m_bDisablePrintButton = false;
    bool m_bPrintDisabledForFunction = false;
    bool m_bPrintAllowed = false;
    bool m_bOnlineRequired = false;
    std::int32_t m_lSdkBottomBarStyle = 0;
    bool m_bSdkIsOnline = false;
    bool m_bSdkRequiresOnline = false;
    std::unique_ptr<COnlineStatePage> m_onlineStatePage;
};
