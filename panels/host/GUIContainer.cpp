/*
 * Implements the ctrlGUIContainer control, which hosts device pages and SDK panels behind a tab
 * strip, with a bottom bar and a hidden online-state box. A dispatch table and a class entry
 * publish it for automation, and FindInterface hands out its five container-side interfaces.
 * Creating the window builds the fixed children, starts two timers and sizes the control from
 * settings. Each page becomes a child control with a tab whose tag is its control name, is
 * recorded in m_pages and is initialized with the shared context m_oContext. Core calls through
 * IDDGUI are forwarded to the page faces, and removing a page undoes tab, title, page and control
 * in turn.
 */
#include "panels/host/GUIContainer.h"

#include "core/com/InformationInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "host/documents/API32Helpers.h"
#include "host/documents/HostModule.h"
#include "host/documents/RegUtil.h"
#include "host/documents/WrapperRead.h"
#include "pages/stdparam/MsgBoxInterfaces.h"
#include "panels/host/BottomBarControl.h"
#include "panels/host/ChildControls.h"
#include "panels/host/ContainerSettings.h"
#include "panels/host/HelpFiles.h"
#include "panels/host/StandardPages.h"
#include "panels/pages/TextLanguage.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/Screen.h"
#include "platform/ui/host/TabStripFace.h"
#include "platform/ui/webview/WebView.h"

#include <cmath>
#include <utility>

using hostpanels::Child;
using plat::CVariant;

namespace {

// The dispatch ids below are used by DispatchTable; a property's get and put share one id.
constexpr IID kDefaultIid = plat::MakeGuid("3E9A5C71-D28B-4F06-9B1E-64C7A0F2D853");
constexpr DISPID kActiveCtrlId = 1;
constexpr DISPID kTemporaryFocusChangeId = 2;
constexpr DISPID kDoPrintId = 3;
constexpr DISPID kWidthId = 4;
constexpr DISPID kHeightId = 5;

// Rounds to nearest under the default floating-point mode, which sends halves to even: 2.5 gives 2
// and 3.5 gives 4.
std::int32_t RoundToLong(double value)
{
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// The tab index of every page, after the bottom bar's 1.
constexpr int kPageTabIndex = 2;
constexpr char16_t kReportAdvice[] = u"Please report this Error!";
constexpr char16_t kSdkAdvice[] = u"Check SDK configuration file for this DTM!";
constexpr char16_t kMessageTitle[] = u"Hostpanels";

// AddControl, AddSDKControl and RemoveControl all map the ProgID through this function. The
// control name built from the result therefore matches when a page added with an empty ProgID is
// removed with one.
std::u16string ProgIdOrStandard(std::u16string_view progId)
{
    return std::u16string(progId.empty() ? std::u16string_view(hostpanels::kStdParamProgId) : progId);
}

// The face the container needs of a page; a page without it is a type mismatch (13).
template <typename Face>
plat::CComPtr<Face> RequiredFace(const plat::CExtender& site)
{
    plat::CComPtr<Face> face = hostpanels::FaceOf<Face>(site.Object());
    if (!face)
        hostpanels::FailControl(13, u"Type mismatch");
    return face;
}

void ShowMessage(HWND owner, const std::u16string& text, UINT type)
{
    // The char16_t text is passed as wide characters, which on Windows share the same 16-bit
    // UTF-16 layout.
    MessageBoxW(owner, reinterpret_cast<LPCWSTR>(text.c_str()), reinterpret_cast<LPCWSTR>(kMessageTitle), type);
}

double AsDouble(const plat::CVariant& value)
{
    plat::CVariant number;
    // Converts in the user's locale and throws on failure, so a size setting that is not numeric
    // stops ApplySizeSettings.
    plat::ThrowIfFailed(VariantChangeType(&number, &value, 0, VT_R8));
    return number.dblVal;
}

} // namespace

const plat::CDispatchTable& ctrlGUIContainer::DispatchTable()
{
    using Self = ctrlGUIContainer;
    // The table is built once, on first call; later calls return the same table. ActiveCtrl is set
    // by reference with a dispatch pointer, while the other setters take values.
    // TemporaryFocusChange counts any non-zero boolVal as true.
    static const plat::CDispatchTable table(
        kDefaultIid, u"_ctrlGUIContainer",
        {hostpanels::PropertyGet<Self>(u"ActiveCtrl", kActiveCtrlId, VT_DISPATCH,
                                       [](Self& self) { return CVariant(self.ActiveCtrl()); }),
         {.name = u"ActiveCtrl",
          .dispid = kActiveCtrlId,
          .kind = plat::EDispKind::PropertyPutRef,
          .params = {{u"value", VT_DISPATCH}},
          .invoke = hostpanels::Member<Self>(
              [](Self& self, plat::CDispArgs& args, VARIANT*) { self.SetActiveCtrl(args[0].pdispVal); })},
         hostpanels::PropertyGet<Self>(u"TemporaryFocusChange", kTemporaryFocusChangeId, VT_BOOL,
                                       [](Self& self) { return CVariant(self.TemporaryFocusChange()); }),
         hostpanels::PropertyLet<Self>(
             u"TemporaryFocusChange", kTemporaryFocusChangeId, u"value", VT_BOOL,
             [](Self& self, const VARIANT& value) { self.SetTemporaryFocusChange(value.boolVal != VARIANT_FALSE); }),
         {.name = u"DoPrint",
          .dispid = kDoPrintId,
          .kind = plat::EDispKind::Method,
          .invoke = hostpanels::Member<Self>([](Self& self, plat::CDispArgs&, VARIANT*) { self.DoPrint(); })},
         hostpanels::PropertyGet<Self>(u"Width", kWidthId, VT_I4,
                                       [](Self& self) { return CVariant(static_cast<INT>(self.Width())); }),
         hostpanels::PropertyLet<Self>(u"Width", kWidthId, u"value", VT_I4,
                                       [](Self& self, const VARIANT& value) { self.SetWidth(value.lVal); }),
         hostpanels::PropertyGet<Self>(u"Height", kHeightId, VT_I4,
                                       [](Self& self) { return CVariant(static_cast<INT>(self.Height())); }),
         hostpanels::PropertyLet<Self>(u"Height", kHeightId, u"value", VT_I4,
                                       [](Self& self, const VARIANT& value) { self.SetHeight(value.lVal); })});
    return table;
}

const plat::SClassEntry& ctrlGUIContainer::ClassEntry()
{
    // A function-local static, like the dispatch table: built on first use and shared afterwards.
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("8D2F6B14-5A39-4C7E-A1D0-2E95C83F7B61"),
        .progId = kProgId,
        .versionedProgId = u"Hostpanels.ctrlGUIContainer.1",
        .description = u"ctrlGUIContainer Control",
        .create = &plat::CreateInstanceOf<ctrlGUIContainer>,
    };
    return entry;
}

void* ctrlGUIContainer::FindInterface(REFIID iid)
{
    // Each static_cast moves `this` to the sub-object of that interface, so the caller gets the
    // vtable that matches the requested id.
    if (iid == IDDGUI::kIid)
        return static_cast<IDDGUI*>(this);
    if (iid == IGuiContainer::kIid)
        return static_cast<IGuiContainer*>(this);
    if (iid == IDDPrint::kIid)
        return static_cast<IDDPrint*>(this);
    if (iid == ISDKUIContainer::kIid)
        return static_cast<ISDKUIContainer*>(this);
    if (iid == IDtmActiveXControl::kIid)
        return static_cast<IDtmActiveXControl*>(this);
    return CControl::FindInterface(iid);
}

// --- Creation.

void ctrlGUIContainer::OnWindowCreated()
{
    // WS_EX_CONTROLPARENT lets dialog tab navigation step into this control's children.
    SetWindowLongPtrW(hWnd(), GWL_EXSTYLE, GetWindowLongPtrW(hWnd(), GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    Scale().SetScaleMode(plat::vbPixels);
    // This is the style until Initialize runs. ReadDeviceSettings then sets it to big and takes
    // the device's registry value when one is found.
    m_lBottomBarStyle = i_bbsSmall;
    AddControls();
    // Built after AddControls, so the collection it receives already holds the box, browser and
    // image added there.
    m_onlineStatePage = std::make_unique<COnlineStatePage>(Controls());
    // A failure to create the message box object throws out of window creation, and the steps
    // after it are not done.
    plat::ThrowIfFailed(
        CoCreateInstance(plotwidgets::CLSID_clsMsgBox, nullptr, CLSCTX_INPROC_SERVER, _clsMsgBox::kIid, m_MsgBox.OutVoid()));
    Tabs().Clear();
    StartTimers();
    m_alChannelSetup = hostpanels::CChannelSetup();
    // Sizes are applied before the bar gets its style, and the timers were started before either.
    ApplySizeSettings();
    BottomBar().SetBottomBarStyle(m_lBottomBarStyle);
    HandleBarAndMsgBoxEvents();
}

// The asynchronizer's first: a read can start before the first collection.
void ctrlGUIContainer::StartTimers()
{
    plat::ThrowIfFailed(tmrRefreshTrigger.Create(nullptr, [this] { tmrRefreshTrigger_TimerEvent(); }));
    plat::ThrowIfFailed(tmrAsynchronizer.Create(nullptr, [this] { tmrAsynchronizer_TimerEvent(); }));
    plat::ThrowIfFailed(tmrAsynchronizer->StartTimer(kAsynchronizerMs));
    plat::ThrowIfFailed(tmrRefreshTrigger->StartTimer(kRefreshTriggerMs));
}

void ctrlGUIContainer::AddControls()
{
    // The two kinds must be registered before AddShown below creates controls of those kinds.
    plat::CTabStripFace::RegisterKind();
    plat::CWebView::RegisterKind();
    plat::CControlCollection& controls = Controls();
    // A null result from AddShown is tolerated here: the tab strip is then left without its click
    // handler, and the box is not hidden.
    plat::CExtender* tabs = controls.AddShown(plat::CTabStripFace::kKind, kTabs, 0, 0, 0, 0);
    if (tabs)
        tabs->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
            if (event.Name() == u"Click")
                EnableDisableManagement();
        });
    plat::CExtender* box = hostpanels::AddPixelBox(controls, kOnlineState, 0, 0, nullptr);
    if (box)
        box->SetVisible(false);
    // The web view and the image are created inside the box, so showing or hiding the box shows or
    // hides both.
    IUnknown* inBox = hostpanels::AsContainer(box);
    controls.AddShown(plat::CWebView::kKind, kOnlineBrowser, 0, 0, 0, 0, inBox);
    controls.AddShown(plat::CImage::kKind, kOnlineImage, 0, 0, 0, 0, inBox);

    plat::CExtender* bar = nullptr;
    plat::ThrowIfFailed(controls.Add(BottomBarControl::kProgId, kBottomBar, nullptr, &bar));
    bar->SetTabStop(true);
    // The bar takes tab index 1; every page added later takes kPageTabIndex.
    plat::ThrowIfFailed(bar->SetTabIndex(1));
    bar->SetVisible(false);
    // Z-order position 0 puts the bar in front of the pages that are added later.
    plat::ThrowIfFailed(bar->ZOrder(0));
}

// The settings are pixels; their defaults are twips.
void ctrlGUIContainer::ApplySizeSettings()
{
    // The registry values are in pixels; the defaults are converted from twips to pixels so both
    // sides use one unit. At 15 twips per pixel, a setting of 600 becomes 9000 twips.
    const CVariant width =
        GetDtmRegValue(u"Width", CVariant(static_cast<float>(plat::TwipsToPixels(kDefaultWidthTwips))));
    const CVariant height =
        GetDtmRegValue(u"Height", CVariant(static_cast<float>(plat::TwipsToPixels(kDefaultHeightTwips))));
    SetWidth(RoundToLong(plat::PixelsToTwips(AsDouble(width))));
    SetHeight(RoundToLong(plat::PixelsToTwips(AsDouble(height))));
}

plat::CTabStripFace& ctrlGUIContainer::Tabs()
{
    auto* tabs = plat::ControlOf<plat::CTabStripFace>(&Child(Controls(), kTabs));
    if (!tabs)
        hostpanels::FailControl(91, u"Object variable or With block variable not set");
    return *tabs;
}

BottomBarControl& ctrlGUIContainer::BottomBar()
{
    auto* bar = plat::ControlOf<BottomBarControl>(&Child(Controls(), kBottomBar));
    if (!bar)
        hostpanels::FailControl(91, u"Object variable or With block variable not set");
    return *bar;
}

// --- Size.

std::int32_t ctrlGUIContainer::Width() const
{
    // The outer window rectangle includes any border, so the result is the full size, converted to
    // twips and rounded.
    RECT outer{};
    GetWindowRect(hWnd(), &outer);
    return RoundToLong(plat::PixelsToTwips(outer.right - outer.left));
}

std::int32_t ctrlGUIContainer::Height() const
{
    RECT outer{};
    GetWindowRect(hWnd(), &outer);
    return RoundToLong(plat::PixelsToTwips(outer.bottom - outer.top));
}

void ctrlGUIContainer::SetWidth(std::int32_t twips)
{
    // Inside a container, the size goes through the extender in the container's own scale.
    // Otherwise the window is resized directly, keeping the other side at its current size.
    if (auto* extender = dynamic_cast<plat::CExtender*>(Extender()); extender && extender->PlacedIn()) {
        plat::ThrowIfFailed(
            extender->SetWidth(extender->PlacedIn()->ContainerScale().WidthFromPixels(plat::TwipsToPixels(twips))));
        return;
    }
    SetWindowPos(hWnd(), nullptr, 0, 0, RoundToLong(plat::TwipsToPixels(twips)),
                 RoundToLong(plat::TwipsToPixels(Height())), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ctrlGUIContainer::SetHeight(std::int32_t twips)
{
    if (auto* extender = dynamic_cast<plat::CExtender*>(Extender()); extender && extender->PlacedIn()) {
        plat::ThrowIfFailed(
            extender->SetHeight(extender->PlacedIn()->ContainerScale().HeightFromPixels(plat::TwipsToPixels(twips))));
        return;
    }
    SetWindowPos(hWnd(), nullptr, 0, 0, RoundToLong(plat::TwipsToPixels(Width())),
                 RoundToLong(plat::TwipsToPixels(twips)), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Settings.

plat::CVariant ctrlGUIContainer::GetDtmRegValue(std::u16string_view name, const VARIANT& defaultValue) const
{
    return hostpanels::GetDtmRegValue(name, defaultValue);
}

plat::CVariant ctrlGUIContainer::GetDeviceRegValue(std::u16string_view name, const VARIANT& defaultValue) const
{
    // Device settings are looked up under the device name that the context's information object
    // reports.
    const plat::CComPtr<IDDInformation> information = WrapperRead(m_oContext.Get(), &IDDContext::get_Information);
    const plat::CBstr deviceName = WrapperRead(information.Get(), &IDDInformation::get_DeviceName);
    return hostpanels::GetDeviceRegValue(deviceName.View(), name, defaultValue);
}

std::u16string ctrlGUIContainer::GetModalGuiLabel(std::int32_t functionId) const
{
    // Without a context there is no data path, so the label is empty.
    if (!m_oContext)
        return {};
    const plat::CComPtr<IDDInformation> information = WrapperRead(m_oContext.Get(), &IDDContext::get_Information);
    const plat::CBstr folder = WrapperRead(information.Get(), &IDDInformation::get_DataPath);
    return hostpanels::FileUtil_GetModalGuiLabel(folder.View(), functionId).value_or(u"");
}

void ctrlGUIContainer::OpenHelpTopicsFile()
{
    // Nothing happens when no help file is set or when the shell opens it; only a failed open
    // shows the message.
    if (m_sMainHelpFile.empty() || API32Helpers_ShellOpen(m_sMainHelpFile))
        return;
    const std::u16string text = u"Failed to open: " + m_sMainHelpFile;
    MessageBoxW(hWnd(), reinterpret_cast<LPCWSTR>(text.c_str()), reinterpret_cast<LPCWSTR>(u"Hostpanels"), MB_ICONSTOP);
}

// --- IGuiContainer

HRESULT ctrlGUIContainer::put_ExternalHelpFile(BSTR file)
{
    m_sExternalHelpFile = plat::BstrView(file);
    return S_OK;
}

HRESULT ctrlGUIContainer::get_BottomBarStyle(i_enumBottomBarStyle* style)
{
    // Checked before the entry point, so a null out-pointer never reaches the lambda.
    if (!style)
        return E_POINTER;
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // Reading the style lays the control out first.
        LayOut();
        *style = m_lBottomBarStyle;
    });
}

HRESULT ctrlGUIContainer::put_BottomBarStyle(i_enumBottomBarStyle style)
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // The member is set before the bar is reached, so it keeps the new style even when the bar
        // call throws.
        m_lBottomBarStyle = style;
        BottomBar().SetBottomBarStyle(style);
    });
}

// --- IDDGUI: the binding.

HRESULT ctrlGUIContainer::Initialize(IDDContext* context)
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // Language and device settings are read only for a non-null context, and before m_oContext
        // is replaced.
        if (context) {
            hostpanels::SetTextLanguage(WrapperRead(context, &IDDContext::get_LanguageIdentifier).Text());
            ReadDeviceSettings(*context);
        }
        m_oContext = context;
        const plat::CComPtr<IDDGUI> dispatcher = WrapperRead(m_oContext.Get(), &IDDContext::get_DDDTMGUI);
        m_bLockUpdate = WrapperRead(dispatcher.Get(), &IDDGUI::get_LockUpdate) != VARIANT_FALSE;
        // Every page is initialized with the same context. The first page that fails stops the
        // rest.
        for (const plat::CComPtr<IDDGUI>& page : PageFaces())
            plat::ThrowIfFailed(page->Initialize(context));
    });
}

// Every step after the device name goes on past its own failure: a missing
// key or value leaves the default.
void ctrlGUIContainer::ReadDeviceSettings(IDDContext& context)
{
    const plat::CComPtr<IDDInformation> information = WrapperRead(&context, &IDDContext::get_Information);
    const std::u16string deviceKey =
        RegUtil_DeviceKey(WrapperRead(information.Get(), &IDDInformation::get_DeviceName).View());
    // These defaults stay in place unless the registry read and the conversion below both succeed.
    m_lBottomBarStyle = i_bbsBig;
    m_bUseConnectionMenu = true;
    CVariant value;
    CVariant number;
    // A BottomBarStyle value is converted to a 32-bit integer. Any non-zero number in
    // UseConnectionMenu turns the menu on.
    if (RegUtil_ReadValue(deviceKey, u"BottomBarStyle", value)
        && SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)))
        m_lBottomBarStyle = static_cast<i_enumBottomBarStyle>(number.lVal);
    if (RegUtil_ReadValue(deviceKey, u"UseConnectionMenu", value)
        && SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8)))
        m_bUseConnectionMenu = number.dblVal != 0;
    // A failure to apply the style to the bar is dropped, so the enable pass and the repaint still
    // run.
    try {
        BottomBar().SetBottomBarStyle(m_lBottomBarStyle);
    } catch (const std::exception&) {
    }
    plat::TryStep([&] { EnableDisableManagement(); });
    Repaint();
}

HRESULT ctrlGUIContainer::QueryDisconnect(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        *result = VARIANT_FALSE;
        // A locked GUI refuses to disconnect without asking any page.
        if (m_bGUILocked)
            return;
        bool agreed = true;
        // Every page is asked, even after one says no, and the result is yes only when all agree.
        // With no pages the answer is yes. A page whose call fails ends the loop, and the result
        // stays false.
        for (const plat::CComPtr<IDDGUI>& page : PageFaces()) {
            VARIANT_BOOL answer = VARIANT_FALSE;
            plat::ThrowIfFailed(page->QueryDisconnect(&answer));
            agreed = agreed && answer != VARIANT_FALSE;
        }
        *result = agreed ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

HRESULT ctrlGUIContainer::Disconnect(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // Without a context and a processing model, the answer is false with S_OK, and nothing is torn
    // down.
    if (!IsContextReady())
        return S_OK;
    TerminateControl();
    // Each page is told to disconnect; neither its HRESULT nor its answer changes the result.
    for (const plat::CComPtr<IDDGUI>& page : PageFaces()) {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        page->Disconnect(&ignored);
    }
    // The context is dropped only after the pages have disconnected.
    m_oContext = nullptr;
    *result = VARIANT_TRUE;
    return S_OK;
}

bool ctrlGUIContainer::IsContextReady() const
{
    plat::CComPtr<IDDProcessingModel> model;
    // Ready needs all three: a context, a successful call and a non-null model.
    return m_oContext && SUCCEEDED(m_oContext->get_ProcessingModel(model.Out())) && model;
}

// --- Context binding.

void ctrlGUIContainer::BindContext(IUnknown* dtm)
{
    // A new connector replaces any earlier one, and the context is obtained through it with this
    // control's IDDGUI face.
    mPOConnect = std::make_unique<clsPOConnect>();
    m_oContext = mPOConnect->GetContext(dtm, static_cast<IDDGUI*>(this));
}

// --- Page hosting.

std::vector<plat::CComPtr<IDDGUI>> ctrlGUIContainer::PageFaces() const
{
    std::vector<plat::CComPtr<IDDGUI>> faces;
    // Sites whose object lacks IDDGUI are left out, so forwarded calls reach only pages that have
    // the face.
    for (const auto& site : m_pages.Pages())
        if (plat::CComPtr<IDDGUI> face = hostpanels::FaceOf<IDDGUI>(site->Object()))
            faces.push_back(std::move(face));
    return faces;
}

void ctrlGUIContainer::ShowControlError(const plat::EAutomationError& error, std::u16string_view advice)
{
    // Gives text like "Error 5 : text\r\nin source\r\n" followed by the advice line.
    const std::u16string number = plat::Utf8ToUtf16(std::to_string(error.Number()));
    ShowMessage(hWnd(),
                u"Error " + number + u" : " + error.Description() + u"\r\nin " + error.Source() + u"\r\n"
                    + std::u16string(advice),
                MB_ICONSTOP);
}

bool ctrlGUIContainer::AddControl(i_enumDDAccessType access, std::u16string_view menuName, std::u16string_view title,
                                  enumGuiActions actionType, std::u16string_view progId)
{
    const std::u16string classId = ProgIdOrStandard(progId);
    const std::u16string name = hostpanels::MakePageControlName(menuName, classId);
    plat::CExtender* site = nullptr;
    // If the control cannot be created, the error is shown and nothing else has changed yet.
    try {
        plat::ThrowIfFailed(Controls().Add(classId, name, nullptr, &site));
    } catch (const plat::EAutomationError& error) {
        ShowControlError(error, kReportAdvice);
        return false;
    }
    site->SetTabStop(true);
    plat::ThrowIfFailed(site->SetTabIndex(kPageTabIndex));
    // The hourglass stays until the start step ends. If the page fails, RemoveControl resets the
    // pointer.
    plat::ThrowIfFailed(SetMousePointer(plat::vbHourglass));
    m_pages.KeepMinimumSize(*site);
    plat::CTabStripFace& tabs = Tabs();
    // Inserting at Count appends the tab. The tag and key are the control name, which TabOf later
    // searches for.
    plat::ThrowIfFailed(tabs.Insert(tabs.Count(), name, u""));
    tabs.SetTag(tabs.Count() - 1, name);
    m_pages.AddPage(*site);
    // The page gets the context before its action type and before its start menu is set.
    const plat::CComPtr<IDDGUI> gui = RequiredFace<IDDGUI>(*site);
    plat::ThrowIfFailed(gui->Initialize(m_oContext.Get()));
    const plat::CComPtr<IGUICtrl> page = RequiredFace<IGUICtrl>(*site);
    plat::ThrowIfFailed(page->put_ActionType(actionType));

    // From the start on, a page that fails is taken out again.
    if (FAILED(plat::TryStep([&] {
            StartPage(*gui, *page, access, menuName);
            const int at = TabOf(name);
            // The tab shows the translated title, while m_pages keeps the title as given.
            tabs.SetCaption(at, hostpanels::TranslatedText(title));
            m_pages.AddTitle(name, std::u16string(title));
            LayOut();
            // The tab is selected only after layout, so the new page is shown at its final size.
            tabs.Select(TabOf(name));
            plat::ThrowIfFailed(SetMousePointer(plat::vbDefault));
        }))) {
        RemoveControl(menuName, progId);
        return false;
    }
    return true;
}

// The page builds itself from its start menu.
void ctrlGUIContainer::StartPage(IDDGUI& gui, IGUICtrl& page, i_enumDDAccessType access, std::u16string_view menuName)
{
    // The order is: start menu, enable pass, then refresh. A locked container locks the new page
    // too, so it matches the others.
    plat::ThrowIfFailed(page.SetStartMenu(access, plat::CBstr(menuName).Get()));
    EnableDisableManagement();
    VARIANT_BOOL ignored = VARIANT_FALSE;
    plat::ThrowIfFailed(gui.RefreshView(&ignored));
    if (m_bGUILocked)
        plat::ThrowIfFailed(gui.LockGUI());
}

bool ctrlGUIContainer::AddSDKControl(std::u16string_view name, std::u16string_view title, std::u16string_view progId,
                                     plat::CComPtr<ISDKModule>& module)
{
    const std::u16string classId = ProgIdOrStandard(progId);
    const std::u16string controlName = hostpanels::MakePageControlName(name, classId);
    plat::CExtender* site = nullptr;
    try {
        plat::ThrowIfFailed(Controls().Add(classId, controlName, nullptr, &site));
    } catch (const plat::EAutomationError& error) {
        ShowControlError(error, kSdkAdvice);
        return false;
    }
    // A control without ISDKModule is removed again before the message, so no stray child remains.
    module = hostpanels::FaceOf<ISDKModule>(site->Object());
    if (!module) {
        Controls().Remove(controlName);
        ShowMessage(hWnd(), u"Module " + classId + u" doesn't support SDK functionality", MB_OK);
        return false;
    }
    // Each step goes on past its own failure: a panel that shows is better than none.
    plat::TryStep([&] { site->SetTabStop(true); });
    plat::TryStep([&] { return site->SetTabIndex(kPageTabIndex); });
    plat::TryStep([&] { return SetMousePointer(plat::vbHourglass); });
    plat::TryStep([&] { m_pages.KeepMinimumSize(*site); });
    plat::TryStep([&] {
        plat::CTabStripFace& tabs = Tabs();
        plat::ThrowIfFailed(tabs.Insert(tabs.Count(), controlName, hostpanels::TranslatedText(title)));
        tabs.SetTag(tabs.Count() - 1, controlName);
    });
    m_pages.AddPanel(*site);
    plat::TryStep([&] { LayOut(); });
    plat::TryStep([&] { Tabs().Select(TabOf(controlName)); });
    plat::TryStep([&] { return SetMousePointer(plat::vbDefault); });
    site->SetVisible(true);
    return true;
}

void ctrlGUIContainer::RemoveControl(std::u16string_view menuName, std::u16string_view progId)
{
    const std::u16string name = hostpanels::MakePageControlName(menuName, ProgIdOrStandard(progId));
    // A page with no tab goes on to lose its title and control.
    plat::TryStep([&] { RemoveTab(name); });
    m_pages.RemoveTitle(name);
    // The site is held here so that it stays alive while it is taken out of Controls() and
    // m_pages.
    const plat::CComPtr<plat::CExtender> site(m_pages.Page(name));
    plat::ThrowIfFailed(SetMousePointer(plat::vbHourglass));
    // Without a site only the tab and title go, followed by layout and the enable pass.
    if (site) {
        const plat::CComPtr<IDDGUI> gui = RequiredFace<IDDGUI>(*site);
        site->SetVisible(false);
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // The page disconnects before its control is removed.
        plat::ThrowIfFailed(gui->Disconnect(&ignored));
        plat::ThrowIfFailed(Controls().Remove(name));
        m_pages.RemovePage(name);
    }
    LayOut();
    EnableDisableManagement();
    plat::ThrowIfFailed(SetMousePointer(plat::vbDefault));
}

int ctrlGUIContainer::TabOf(std::u16string_view key)
{
    int at = 0;
    // The tab position is found by key, which for pages is the control name.
    plat::ThrowIfFailed(Tabs().Keys().Position(plat::CVariant(key), hostpanels::kControlSource, &at));
    return at;
}

void ctrlGUIContainer::RemoveTab(std::u16string_view key)
{
    plat::ThrowIfFailed(Tabs().Remove(TabOf(key)));
}

HRESULT ctrlGUIContainer::RemoveAllMenus()
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // A copy of the list is walked twice: first every tab goes and every page disconnects,
        // then every page control is removed.
        const hostpanels::CContainerPages::Sites pages = m_pages.Pages();
        for (const auto& site : pages) {
            RemoveTab(site->Name());
            plat::TryStep([&] {
                const plat::CComPtr<IDDGUI> gui = RequiredFace<IDDGUI>(*site);
                site->SetVisible(false);
                VARIANT_BOOL ignored = VARIANT_FALSE;
                return gui->Disconnect(&ignored);
            });
        }
        for (const auto& site : pages)
            plat::ThrowIfFailed(Controls().Remove(site->Name()));
        // The SDK manager closes the extension panels; their tabs stay until then.
        const hostpanels::CContainerPages::Sites panels = m_pages.Panels();
        // Panel removal results are not checked, and Clear then empties both lists.
        for (const auto& site : panels)
            Controls().Remove(site->Name());
        m_pages.Clear();
    });
}

HRESULT ctrlGUIContainer::StartSDKUI(BSTR progId, ISDKModule** module)
{
    if (!module)
        return E_POINTER;
    *module = nullptr;
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        const plat::CComPtr<IDDInformation> information = WrapperRead(m_oContext.Get(), &IDDContext::get_Information);
        plat::CBstr name;
        plat::ThrowIfFailed(information->get_StandardAttributeName(i_kvxsaNCommunicationMenu, name.Out()));
        plat::CComPtr<ISDKModule> started;
        // The ProgID serves as both title and class. If AddSDKControl fails, `started` stays null,
        // so the caller gets null.
        AddSDKControl(name.View(), plat::BstrView(progId), plat::BstrView(progId), started);
        *module = started.Detach();
    });
}

// --- IDDGUI: what only the pages handle.

// A page builds itself from its start menu when the core starts it.
HRESULT ctrlGUIContainer::StartMenu(i_enumDDAccessType access, ICDDMenu* menu)
{
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // The first page that fails stops the forwarding.
        for (const plat::CComPtr<IDDGUI>& page : PageFaces())
            plat::ThrowIfFailed(page->StartMenu(access, menu));
    });
}

std::u16string ctrlGUIContainer::FindHelpTopicsFile() const
{
    return hostpanels::FindHelpTopicsFile(hostpanels::HelpFolder(),
                                          WrapperRead(m_oContext.Get(), &IDDContext::get_LanguageIdentifier).View());
}

// --- Printing.

void ctrlGUIContainer::DoPrint()
{
    hostpanels::PrintThroughFrame(m_oDtmEvents.Get(), m_sSystemTag, m_sFunctionCall, m_oContext.Get());
}

HRESULT ctrlGUIContainer::GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // Every child control is tried in order; those without IDDPrint are skipped. The first one
    // that answers ends the search, and a failing call's HRESULT is returned at once.
    for (std::size_t index = 0; index < Controls().Count(); ++index) {
        const plat::CExtender* child = Controls().Item(index);
        plat::CComPtr<IDDPrint> page;
        if (!child || !child->Object() || FAILED(child->Object()->QueryInterface(IDDPrint::kIid, page.OutVoid())))
            continue;
        VARIANT_BOOL answered = VARIANT_FALSE;
        if (const HRESULT failure = page->GetDocumentation(functionId, printType, printData, &answered); FAILED(failure))
            return failure;
        if (answered != VARIANT_FALSE) {
            *result = VARIANT_TRUE;
            break;
        }
    }
    return S_OK;
}

// --- The online-state page.

void ctrlGUIContainer::LoadOnlineStatePage()
{
    // The page is loaded once; later calls return until it is unloaded.
    if (m_onlineStatePage->PageLoaded())
        return;
    plat::CBstr dataFolder;
    // Without a context the data folder stays empty.
    if (m_oContext) {
        const plat::CComPtr<IDDInformation> information = WrapperRead(m_oContext.Get(), &IDDContext::get_Information);
        dataFolder = WrapperRead(information.Get(), &IDDInformation::get_DataPath);
    }
    m_onlineStatePage->Load(dataFolder.View(), CHostModule::TemplateFolder(), hostpanels::TextLanguage());
}

void ctrlGUIContainer::UnloadOnlineStatePage()
{
    m_onlineStatePage->Unload();
}
