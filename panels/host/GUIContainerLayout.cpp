// The container's layout (its resize), the enabling of its bar, tab strip,
// online-state box and pages, and the user-control events that run them
// (paint, show, hide, end). Neither runs before the function start has a
// DTM and a ready context. The rules themselves are ContainerLayout.h's
// and ContainerEnabling.h's; here they meet the controls. The layout and
// the page loop go on past a failing statement; the events keep their
// failures from the window system.
#include "panels/host/GUIContainer.h"

#include "core/com/CommunicationInterfaces.h"
#include "host/documents/EventDispatcher.h"
#include "host/documents/WrapperRead.h"
#include "hostkit/HostkitLib.h"
#include "pages/stdparam/MsgBoxInterfaces.h"
#include "panels/host/BottomBarControl.h"
#include "panels/host/ChildControls.h"
#include "panels/host/ContainerEnabling.h"
#include "panels/host/ContainerLayout.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/TabStripFace.h"

using hostpanels::Child;
using hostpanels::SBox;

namespace {

// Copies the site's position and size in the site's own units.
SBox BoxOf(const plat::CExtender& site)
{
    return {site.Left(), site.Top(), site.Width(), site.Height()};
}

// Turns the corners into a size, for example the rectangle (10, 20, 110, 70) into left 10, top 20,
// width 100 and height 50.
SBox BoxOf(const RECT& rect)
{
    return {static_cast<double>(rect.left), static_cast<double>(rect.top), static_cast<double>(rect.right - rect.left),
            static_cast<double>(rect.bottom - rect.top)};
}

void Place(plat::CExtender& site, const SBox& box)
{
    hostpanels::Place(site, box.left, box.top, box.width, box.height);
}

} // namespace

// --- Layout.

void ctrlGUIContainer::LayOut()
{
    // The layout waits for a DTM and a ready context; before then it does nothing.
    if (!m_oDtm || !IsContextReady())
        return;
    // Stays 0 when the style gives the bar no height or the bar step fails, so the minimum size
    // then counts no bar.
    int barHeight = 0;
    plat::TryStep([&] {
        const std::optional<int> height = hostpanels::BarSiteHeight(m_lBottomBarStyle);
        // The style reaches the bar control only for no bar or for a style with a known height. An
        // unknown style leaves the bar's current style.
        if (m_lBottomBarStyle == i_bbsNone || height)
            BottomBar().SetBottomBarStyle(m_lBottomBarStyle);
        if (!height)
            return;
        plat::CExtender& bar = Child(Controls(), kBottomBar);
        plat::ThrowIfFailed(bar.SetHeight(*height));
        // Reads the height back after setting it and rounds half to even, so 412.5 becomes 412 and
        // 413.5 becomes 414.
        barHeight = static_cast<int>(plat::RoundHalfEven(bar.Height()));
    });
    plat::TryStep([&] {
        // The minimum only grows the container: it is widened or heightened to the smallest outer
        // size that fits the largest page plus the bar and tab overhead, and never shrunk.
        const hostpanels::SOverhead overhead = hostpanels::TabOverhead(
            barHeight, Tabs().Count(), BoxOf(Child(Controls(), kTabs)), BoxOf(Tabs().ClientPixels()));
        const hostpanels::STwipsSize minimum =
            hostpanels::MinimumOuterSize(m_pages.MinPageWidth(), m_pages.MinPageHeight(), overhead);
        if (Width() < minimum.width)
            SetWidth(minimum.width);
        if (Height() < minimum.height)
            SetHeight(minimum.height);
    });
    int barTop = 0;
    plat::TryStep([&] { LayOutBar(barTop); });
    RECT inner{};
    GetClientRect(hWnd(), &inner);
    // The tab strip, the online box and the page sites share the client area above barTop.
    const hostpanels::SPageArea area = hostpanels::PageArea(barTop, inner.right, inner.bottom);
    plat::TryStep([&] { Place(Child(Controls(), kTabs), area.tabs); });
    plat::TryStep([&] { Place(Child(Controls(), kOnlineState), area.onlineBox); });
    plat::TryStep([&] { PlacePages(IsOnline()); });
    // A missing in-place message box becomes E_POINTER, which the step absorbs like any other
    // failure.
    plat::TryStep([&] { plat::ThrowIfFailed(m_MsgBox ? m_MsgBox->SetPosition() : E_POINTER); });
}

// The bar of the small and the big style along the bottom, its buttons
// set by the function; without a bar the pages reach the bottom.
void ctrlGUIContainer::LayOutBar(int& barTop)
{
    RECT inner{};
    GetClientRect(hWnd(), &inner);
    // Start from the collaborator's bar top. For the small and big styles it is replaced below by
    // the placed bar's real top.
    barTop = hostpanels::BarTop(m_lBottomBarStyle, inner.bottom, 0);
    // Any style other than small or big lays out no bar. Only i_bbsNone also hides it; other
    // styles leave its visibility as it is.
    if (m_lBottomBarStyle != i_bbsSmall && m_lBottomBarStyle != i_bbsBig) {
        if (m_lBottomBarStyle == i_bbsNone)
            Child(Controls(), kBottomBar).SetVisible(false);
        return;
    }
    plat::CExtender& bar = Child(Controls(), kBottomBar);
    bar.SetVisible(true);
    std::optional<std::int32_t> onlineState;
    // The online value is read only while a variable is held. A failed read leaves it empty for
    // the button rules.
    if (m_oOnlineStateVariable)
        plat::TryStep([&] { onlineState = OnlineStateValue(); });
    for (const hostpanels::SButtonShown& button :
         hostpanels::LayoutBarButtons({m_lBottomBarStyle, m_bOnlineRequired, m_bHideDefaultButton, onlineState}))
        BottomBar().SetButtonVisible(button.code, button.visible);
    // The bar spans the full client width and sits at the bottom at its own height.
    hostpanels::Place(bar, 0, inner.bottom - bar.Height(), inner.right, bar.Height());
    BottomBar().Refresh();
    barTop = static_cast<int>(plat::RoundHalfEven(bar.Top()));
}

void ctrlGUIContainer::PlacePages(bool online)
{
    plat::CExtender& strip = Child(Controls(), kTabs);
    const hostpanels::EPageSites placement = hostpanels::PagePlacement(online, m_bOnlineRequired, Tabs().Count());
    // In the two out-of-sight placements the strip is hidden. Otherwise it is moved in the z-order
    // and its visibility follows the placement.
    if (placement == hostpanels::EPageSites::OutOfSightClient || placement == hostpanels::EPageSites::OutOfSightStrip)
        strip.SetVisible(false);
    else {
        plat::ThrowIfFailed(strip.ZOrder(1));
        strip.SetVisible(hostpanels::TabStripShownInLayout(placement));
    }
    const SBox box = hostpanels::PageSiteBox(placement, BoxOf(strip), BoxOf(Tabs().ClientPixels()));
    // Every page and panel gets the same box. Each one is placed in its own step, so one failing
    // site does not stop the rest.
    for (const auto& site : m_pages.Pages())
        plat::TryStep([&] { Place(*site, box); });
    for (const auto& site : m_pages.Panels())
        plat::TryStep([&] { Place(*site, box); });
}

// --- Enabling.

void ctrlGUIContainer::EnableDisableManagement()
{
    // A locked GUI keeps the enabling it had when LockGUI ran.
    if (!IsContextReady() || !m_oDtm || m_bGUILocked)
        return;
    if (!m_oOnlineStateVariable)
        FetchOnlineState();
    ApplyEnabling();
}

void ctrlGUIContainer::ApplyEnabling()
{
    plat::CComPtr<IFdtModelProvider> provider;
    // A DTM without IFdtModelProvider makes the whole pass fail.
    plat::ThrowIfFailed(m_oDtm.QueryInterface(provider));
    hostpanels::SEnablingState state{
        .style = m_lBottomBarStyle,
        .online = IsOnline(),
        .privateDialogs = WrapperRead(provider.Get(), &IFdtModelProvider::get_PrivateDialogsEnabled) != VARIANT_FALSE,
        .onlineRequired = m_bOnlineRequired,
        .sdkRequiresOnline = m_bSdkRequiresOnline,
        .hideDefaultButton = m_bHideDefaultButton,
        .hasHelpFile = !m_sMainHelpFile.empty(),
        .printAllowed = m_bPrintAllowed,
        .printDisabledForFunction = m_bPrintDisabledForFunction,
        .tabCount = Tabs().Count()};
    BottomBarControl& bar = BottomBar();
    Child(Controls(), kBottomBar).SetVisible(hostpanels::BarShown(state));
    for (const hostpanels::SBarButtonCall& call : hostpanels::EnablingBarCalls(state)) {
        if (call.what == hostpanels::SBarButtonCall::EWhat::Visible)
            bar.SetButtonVisible(call.code, call.value);
        else
            bar.SetButtonEnabled(call.code, call.value);
    }
    bar.Refresh();
    std::u16string selectedKey;
    // With no tabs the key stays empty and the strip's visibility is untouched. With no selection
    // (Selected() below 0), the first tab's key is used.
    if (state.tabCount > 0) {
        const int selected = Tabs().Selected();
        selectedKey = Tabs().Keys().Key(selected >= 0 ? selected : 0);
        Child(Controls(), kTabs).SetVisible(hostpanels::TabStripShown(state));
    }
    const bool onlineBox = hostpanels::OnlineBoxShown(state);
    Child(Controls(), kOnlineState).SetVisible(onlineBox);
    // The online-state page is loaded exactly while its box shows and unloaded otherwise.
    onlineBox ? LoadOnlineStatePage() : UnloadOnlineStatePage();
    ShowSelectedPage(selectedKey, state.online);
}

// Only the selected tab's page or panel shows; a standard page only while
// its function has the device it needs.
void ctrlGUIContainer::ShowSelectedPage(const std::u16string& selectedKey, bool online)
{
    const plat::CTabStripFace& tabs = Tabs();
    for (int at = 0; at < tabs.Count(); ++at) {
        const std::u16string& key = tabs.Keys().Key(at);
        const bool selected = key == selectedKey;
        // A key with a page is treated as a page; the panel lookup is reached only when no page
        // has that key. With online false and m_bOnlineRequired true, even the selected page is
        // hidden.
        if (plat::CExtender* page = m_pages.Page(key)) {
            plat::TryStep([&] { page->SetVisible(selected && (online || !m_bOnlineRequired)); });
            continue;
        }
        if (plat::CExtender* panel = m_pages.Panel(key))
            plat::TryStep([&] { panel->SetVisible(selected); });
    }
}

bool ctrlGUIContainer::IsOnline() const
{
    // A missing context is turned into an E_POINTER failure instead of an answer.
    if (!m_oContext)
        plat::ThrowIfFailed(E_POINTER);
    return IsContextOnline(*m_oContext);
}

std::int32_t ctrlGUIContainer::OnlineStateValue() const
{
    // The held variable's value is read as a 32-bit integer.
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(m_oOnlineStateVariable.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
}

// The dispatcher's count is asked whatever the flags say.
bool ctrlGUIContainer::IsActive() const
{
    const bool dispatching = modEventDispatcher_DispatchCount() > 0;
    return m_bGUILocked && !m_bLockUpdate && dispatching;
}

void ctrlGUIContainer::UpdateBottomBarTooltips()
{
    BottomBar().UpdateLanguageToolTips();
}

// --- Events.

void ctrlGUIContainer::OnPaint()
{
    // Each paint reruns the enabling, then redraws the online box and its current child without
    // erasing, but only when the box is visible.
    plat::TryStep([&] {
        EnableDisableManagement();
        plat::CExtender& box = Child(Controls(), kOnlineState);
        if (!box.Visible())
            return;
        InvalidateRect(box.hWnd(), nullptr, FALSE);
        InvalidateRect(Child(Controls(), BrowserShown() ? kOnlineBrowser : kOnlineImage).hWnd(), nullptr, FALSE);
    });
}

void ctrlGUIContainer::OnShow()
{
    // Without a DTM the control has not been started, so nothing is shown.
    if (!m_oDtm)
        return;
    plat::TryStep([&] {
        // Shows the first page and the first panel. The enabling that follows keeps only the
        // selected tab's page or panel visible.
        if (!m_pages.Pages().empty())
            m_pages.Pages().front()->SetVisible(true);
        if (!m_pages.Panels().empty())
            m_pages.Panels().front()->SetVisible(true);
        UpdateBottomBarTooltips();
        EnableDisableManagement();
        LayOut();
    });
}

void ctrlGUIContainer::OnHide()
{
    // Hiding ends the work as termination does, but keeps the held variable, the binding and the
    // refresh.
    TerminateControl();
}

// The binding goes with the control: its GUI sink must not outlive it.
void ctrlGUIContainer::OnTerminate()
{
    // The end of work runs first, while the binding and the refresh still exist; then they are
    // dropped.
    TerminateControl();
    m_oOnlineStateVariable.Reset();
    mPOConnect.reset();
    m_refresh.Stop();
}
