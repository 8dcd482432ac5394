/*
 * Runs the page stack as a numbered list in m_pages, with page 1 at the bottom and page Count() on
 * top, each entry a clsDisplayPage wrapping a KVXDisplay child control. OpenPage creates the
 * control, attaches and sets up its panel, and inserts the record. It then raises PageLayout,
 * places the page with PagePlace, covers the page below and raises PageActivate. Activate walks
 * back down, asking PageClose and removing pages through RemoveTopPage until one refuses, then
 * re-enables and activates the new top. Every event leaves through Fire, and panel events pass
 * through RaisePageEvent with types fixed by DeclaredType.
 */
#include "widgets/display/KVXDisplayStack.h"

#include "platform/base/RuntimeText.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComErrors.h"
#include "platform/com/VariantBool.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/ole/OleFont.h"
#include "widgets/display/DisplayPage.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/edit/DebugTrace.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/KVXImageList.h"
#include "widgets/edit/MemberAnswers.h"
#include "widgets/edit/ObjectArguments.h"
#include "widgets/edit/WidgetClass.h"

#include <algorithm>
#include <string>
#include <utility>

using fieldwidgets::EKVXDisplayStackEvent;
using plat::CComPtr;
using plat::CExtender;
using plat::CVariant;

namespace {

// Serves as the error source, the name given to m_pages and the dispatch table's name.
constexpr char16_t kSource[] = u"KVXDisplayStack";
// Prefix passed to m_pages.FreeName when OpenPage is given an empty name.
constexpr char16_t kPagePrefix[] = u"Page";

// The declared type of a panel event's parameter, as the stack raises it again.
VARTYPE DeclaredType(std::u16string_view parameter)
{
    // Any name not listed falls to VT_I4, so a panel event parameter of another type must be added
    // here. Otherwise RaisePageEvent coerces it to VT_I4, and a failed coercion throws before the
    // event is raised.
    if (parameter == u"KeyCode" || parameter == u"Shift" || parameter == u"KeyAscii" || parameter == u"Item")
        return VT_I2;
    if (parameter == u"bChanged")
        return VT_BOOL;
    return VT_I4;
}

// One side of a modal page: the margin `at` on both sides when that leaves
// `minimum`, else `minimum` from `at`, pushed back towards 0 when the area ends first.
void FitModalSide(LONG total, LONG minimum, LONG& at, LONG& size)
{
    // Example with minimum 200 (10 items of height 20): total 400, at 60 gives size 280. Total
    // 300, at 60 gives 180, too small, so size is 200 at 60. Total 250 gives at 50, size 200.
    // Total 150 gives at 0, size 150.
    if (total - 2 * at >= minimum) {
        size = total - 2 * at;
    } else if (total - at >= minimum) {
        size = minimum;
    } else if (total > minimum) {
        at = total - minimum;
        size = minimum;
    } else {
        at = 0;
        size = total;
    }
}

} // namespace

CKVXDisplayStack::CKVXDisplayStack() : m_pages(kSource)
{
    // The stack's scale mode is set to pixels here, before any page can be placed.
    Scale().SetScaleMode(plat::vbPixels);
}

CKVXDisplayStack::~CKVXDisplayStack() = default;

const plat::CDispatchTable& CKVXDisplayStack::DispatchTable()
{
    // Built once on first call from the _KVXDisplayStack member list.
    static const plat::CDispatchTable table(_KVXDisplayStack::kIid, kSource,
                                            joinery::DispatchMembersOf<CKVXDisplayStack, _KVXDisplayStack>());
    return table;
}

plat::SClassEntry CKVXDisplayStack::ClassEntry()
{
    plat::SClassEntry entry =
        WidgetClassEntry<CKVXDisplayStack>(fieldwidgets::CLSID_KVXDisplayStack, u"Fieldwidgets page stack");
    // Replaces the default creation from WidgetClassEntry so that instances are made by
    // CreateWithWindow.
    entry.create = &CreateWithWindow<CKVXDisplayStack>;
    return entry;
}

// ---------------------------------------------------------------------------
// The pages

clsDisplayPage& CKVXDisplayStack::Page(LONG pageIndex) const
{
    // The number is passed to m_pages as a VT_INT variant. The reference dynamic_cast throws
    // std::bad_cast if the entry is not a clsDisplayPage.
    return dynamic_cast<clsDisplayPage&>(*m_pages.Item(CVariant(static_cast<INT>(pageIndex))));
}

CKVXDisplay& CKVXDisplayStack::PanelAt(LONG pageIndex) const
{
    return Page(pageIndex).Panel();
}

CExtender& CKVXDisplayStack::Images() const
{
    // m_images is set only by OnWindowCreated, so SetUpPanel, and with it OpenPage, raises an
    // object-not-set error before then.
    if (!m_images)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), CVariant(kSource));
    return *m_images;
}

bool CKVXDisplayStack::IsModal(LONG pageIndex) const
{
    // Modal means the panel's TitleStyle is kvxTitleDialog, as SetUpPanel sets it. A TitleStyle
    // changed later on the panel therefore changes what the stack treats as modal.
    kvxTitleStyle style = kvxTitleNone;
    plat::ThrowIfFailed(PanelAt(pageIndex).get_TitleStyle(&style));
    return style == kvxTitleDialog;
}

bool CKVXDisplayStack::IsMaximized(LONG pageIndex) const
{
    VARIANT_BOOL maximized = VARIANT_FALSE;
    plat::ThrowIfFailed(PanelAt(pageIndex).get_Maximized(&maximized));
    return maximized != VARIANT_FALSE;
}

CComPtr<CExtender> CKVXDisplayStack::OpenPage(std::u16string name, std::u16string_view title, bool modal)
{
    // An empty name becomes a free name starting with "Page".
    if (name.empty())
        name = m_pages.FreeName(kPagePrefix);
    // A name already in use returns null with no control added and no event raised.
    if (m_pages.HasKey(name))
        return {};
    CExtender* added = nullptr;
    if (FAILED(Controls().Add(CKVXDisplay::kProgId, name, nullptr, &added)) || !added)
        return {};
    const CComPtr<CExtender> display(added);
    const CComPtr<clsDisplayPage> page = plat::CreateComObject<clsDisplayPage>();
    try {
        // The page is numbered Count() + 1 and set up before it is inserted, so SetUpPanel still
        // sees the old count.
        plat::ThrowIfFailed(page->Attach(display.Get(), Count() + 1));
        SetUpPanel(page->Panel(), title, modal);
    } catch (...) {
        // A page that cannot be set up leaves nothing behind.
        page->Detach();
        // Undoes the control added above, then rethrows the original error so the caller sees the
        // setup failure.
        plat::TryStep([&] { return Controls().Remove(name); });
        throw;
    }
    // Only a fully set-up page enters the list, so Count() includes it from here on.
    m_pages.Insert(0, name, CComPtr<IDispatch>(page.Get()));
    const LONG count = Count();
    RaisePageEvent(fieldwidgets::kStackPageLayout, u"PageLayout", count);
    // Brings the new control to the front of the z-order so it lies over the pages below.
    plat::ThrowIfFailed(display->ZOrder(0));
    if (count > 1) {
        // A new page takes the maximised state of the page under it, and the panel is told that
        // state. The page below is then deactivated.
        PlacePage(count, IsMaximized(count - 1));
        CoverPageBelow();
    } else {
        // The first page is always placed and marked as not maximised.
        PlacePage(1, false);
    }
    // Every page below a modal page is disabled; EnablePages later stops at that modal page, so
    // these stay disabled until it closes.
    if (modal)
        for (LONG below = count - 1; below >= 1; --below)
            plat::ThrowIfFailed(PanelAt(below).put_Enabled(VARIANT_FALSE));
    RaisePageEvent(fieldwidgets::kStackPageActivate, u"PageActivate", count);
    return display;
}

void CKVXDisplayStack::SetUpPanel(CKVXDisplay& panel, std::u16string_view title, bool modal)
{
    // Count() is still the old count here, so first means this panel will become page 1. Its close
    // icon is hidden unless it is modal, and its maximise/restore icon is always hidden.
    const bool first = Count() == 0;
    plat::ThrowIfFailed(panel.putref_ImageList(&Images()));
    plat::ThrowIfFailed(panel.put_IconCloseHidden(plat::ToVariantBool(first && !modal)));
    plat::ThrowIfFailed(panel.put_IconMaxRstHidden(plat::ToVariantBool(first)));
    plat::ThrowIfFailed(panel.put_Title(plat::CBstr(title).Get()));
    plat::ThrowIfFailed(panel.put_BorderStyle(modal ? kvxEdgeBorder : kvxEdgeEngraved));
    plat::ThrowIfFailed(panel.put_TitleStyle(modal ? kvxTitleDialog : kvxTitleStandard));
}

void CKVXDisplayStack::CoverPageBelow()
{
    // Called after the new page is inserted, so this is the page just under the new top.
    const LONG below = Count() - 1;
    clsDisplayPage& page = Page(below);
    // The item area is hidden only when HideDisabledControls was set at the time of covering.
    if (m_hideDisabledControls)
        page.Panel().ItemArea().SetVisible(false);
    plat::ThrowIfFailed(page.Panel().put_Active(VARIANT_FALSE));
    // Turning off the tab stop keeps keyboard focus from tabbing into a covered page.
    page.Display().SetTabStop(false);
    RaisePageEvent(fieldwidgets::kStackPageDeactivate, u"PageDeactivate", below);
}

void CKVXDisplayStack::Activate(LONG pageIndex)
{
    // Asking for the top page or any higher number does nothing.
    if (pageIndex >= Count())
        return;
    // Pages above stays are offered to close from the top down. Example: with Count 4 and
    // Activate(1), page 4 closes, then page 3 cancels, so the loop stops and page 3 becomes the
    // active top.
    const LONG stays = std::max<LONG>(pageIndex, 0);
    bool closedAny = false;
    for (LONG top = Count(); top > stays; --top) {
        if (RaisePageClose(top)) {
            // A refusal from the very first page asked leaves everything unchanged, without
            // re-enabling or activating anything.
            if (!closedAny)
                return;
            break;
        }
        // The key is read for the trace before RemoveTopPage erases it.
        DebugTrace_Trace(u"Close Page = " + plat::DecimalText(top) + u" " + m_pages.KeyAt(top), 0);
        RemoveTopPage();
        DebugTrace_Trace(u"Close Page done", 0);
        closedAny = true;
    }
    // When every page was closed (pageIndex 0 or below), no top remains to activate.
    if (Count() == 0)
        return;
    EnablePages(true);
    ActivateTopPage();
}

void CKVXDisplayStack::ActivateTopPage()
{
    // Undoes what CoverPageBelow did to this page: it makes the panel active, shows the item area
    // and restores the tab stop. It then focuses item selector 0 before raising PageActivate.
    const LONG top = Count();
    clsDisplayPage& page = Page(top);
    CKVXDisplay& panel = page.Panel();
    plat::ThrowIfFailed(panel.put_Active(VARIANT_TRUE));
    panel.ItemArea().SetVisible(true);
    page.Display().SetTabStop(true);
    plat::ThrowIfFailed(panel.SetItemFocus(CVariant(static_cast<INT>(0))));
    DebugTrace_Trace(u"Raise PageActivate " + plat::DecimalText(top), 0);
    RaisePageEvent(fieldwidgets::kStackPageActivate, u"PageActivate", top);
    DebugTrace_Trace(u"PageActivate done", 0);
}

void CKVXDisplayStack::RemoveTopPage()
{
    const LONG top = Count();
    // The name is copied first because the record is erased last, after the control is removed by
    // that name.
    const std::u16string name = m_pages.KeyAt(top);
    Page(top).Detach();
    plat::ThrowIfFailed(Controls().Remove(name));
    m_pages.Erase(top);
}

// Example with indents 10 and 20 in a 400 × 300 area: level 3 goes at 20, 40, size 380 × 260. If
// modal with menu-item height 20, the minimum is 200 × 140, so FitModalSide gives 20, 40, size 360
// × 220. Maximised gives 0, 0, size 400 × 300 with no modal fitting.
CKVXDisplayStack::SPlace CKVXDisplayStack::PagePlace(LONG level, bool maximized, bool modal, LONG leftIndent,
                                                     LONG topIndent, LONG menuItemHeight, LONG width, LONG height)
{
    SPlace place;
    if (!maximized) {
        place.x = leftIndent * (level - 1);
        place.y = topIndent * (level - 1);
    }
    place.width = width - place.x;
    place.height = height - place.y;
    if (!maximized && modal) {
        FitModalSide(width, kModalMinWidthItems * menuItemHeight, place.x, place.width);
        FitModalSide(height, kModalMinHeightItems * menuItemHeight, place.y, place.height);
    }
    // A client area smaller than the cascade offset would give a zero or negative size, so each
    // side is kept at 1 or more.
    place.width = std::max<LONG>(place.width, 1);
    place.height = std::max<LONG>(place.height, 1);
    return place;
}

void CKVXDisplayStack::PlacePage(LONG pageIndex, std::optional<bool> maximized)
{
    clsDisplayPage& page = Page(pageIndex);
    CKVXDisplay& panel = page.Panel();
    const RECT client = ClientArea();
    // value_or evaluates its argument in every case, so the panel is asked IsMaximized even when a
    // state is given.
    const SPlace place =
        PagePlace(pageIndex, maximized.value_or(IsMaximized(pageIndex)), IsModal(pageIndex), m_leftIndent, m_topIndent,
                  panel.EffectiveMenuItemHeight(), client.right - client.left, client.bottom - client.top);
    plat::ThrowIfFailed(page.Display().Move(place.x, place.y, place.width, place.height));
    // The panel's Maximized is written only when the caller chose a state, after the move.
    if (maximized)
        plat::ThrowIfFailed(panel.put_Maximized(plat::ToVariantBool(*maximized)));
}

void CKVXDisplayStack::PlaceAllPages()
{
    // Each page is placed by its own TryStep call, against the current client area and indents.
    for (LONG page = 1; page <= Count(); ++page)
        plat::TryStep([&] { PlacePage(page); });
}

void CKVXDisplayStack::EnablePages(bool enabled)
{
    // Works from the top down and stops after the first modal page it meets, having set that page
    // too. Example: with page 3 of 4 modal, pages 4 and 3 change and pages 1 and 2 stay disabled.
    for (LONG page = Count(); page >= 1; --page) {
        plat::ThrowIfFailed(PanelAt(page).put_Enabled(plat::ToVariantBool(enabled)));
        // The pages below a modal page stay as it left them.
        if (IsModal(page))
            break;
    }
}

void CKVXDisplayStack::MaximizePages(LONG pageIndex)
{
    PlacePage(pageIndex, true);
    // Page 1 is skipped because PagePlace gives level 1 the place 0, 0 at full size whether
    // maximised or not.
    for (LONG below = pageIndex - 1; below >= 2; --below)
        PlacePage(below, true);
}

void CKVXDisplayStack::RestorePages(LONG pageIndex)
{
    // Works from the bottom up, the reverse of MaximizePages, and likewise leaves page 1 alone.
    for (LONG below = 2; below < pageIndex; ++below)
        PlacePage(below, false);
    PlacePage(pageIndex, false);
}

void CKVXDisplayStack::ClosePagesFrom(LONG pageIndex)
{
    // Closing from page k means keeping k - 1. A k of 1 offers every page to close, and a k below
    // 1 does nothing.
    if (pageIndex >= 1)
        Activate(pageIndex - 1);
}

// ---------------------------------------------------------------------------
// Events

void CKVXDisplayStack::Fire(plat::CEventInfo& event)
{
    // Holding a reference to the stack's own dispatch keeps the stack alive if a handler releases
    // it during RaiseEvent.
    const CComPtr<IDispatch> keepAlive(AsDispatch());
    RaiseEvent(event);
}

void CKVXDisplayStack::RaisePageEvent(EKVXDisplayStackEvent id, const char16_t* name, LONG pageIndex)
{
    plat::CEventInfo event(name, id);
    event.Add(u"PageIndex", CVariant(static_cast<INT>(pageIndex)));
    Fire(event);
}

bool CKVXDisplayStack::RaisePageClose(LONG pageIndex)
{
    plat::CEventInfo event(u"PageClose", fieldwidgets::kStackPageClose);
    event.Add(u"PageIndex", CVariant(static_cast<INT>(pageIndex)));
    event.Add(u"bCancel", CVariant(false));
    Fire(event);
    // bCancel is parameter 1, after PageIndex. A handler value that does not convert to a boolean
    // counts as not cancelled.
    CVariant cancel = event.Parameter(1);
    return SUCCEEDED(cancel.ChangeType(VT_BOOL)) && IsTrue(cancel);
}

void CKVXDisplayStack::RaisePageEvent(LONG pageIndex, plat::CEventInfo& panelEvent, bool giveBack)
{
    // PageIndex is parameter 0, so the panel's parameter i sits at i + 1, which the give-back loop
    // relies on. A failed type conversion throws before anything is raised.
    plat::CEventInfo event(panelEvent.Name(), panelEvent.Dispid());
    event.Add(u"PageIndex", CVariant(static_cast<INT>(pageIndex)));
    for (std::size_t index = 0; index < panelEvent.Count(); ++index) {
        CVariant value = panelEvent.Parameter(index);
        plat::ThrowIfFailed(value.ChangeType(DeclaredType(panelEvent.ParameterName(index))));
        event.Add(panelEvent.ParameterName(index), std::move(value));
    }
    Fire(event);
    if (giveBack)
        for (std::size_t index = 0; index < panelEvent.Count(); ++index)
            panelEvent.Parameter(index) = event.Parameter(index + 1);
}

// ---------------------------------------------------------------------------
// The control's life

void CKVXDisplayStack::OnWindowCreated()
{
    CExtender* images = nullptr;
    // The shared image list is made once with the window, and m_images holds the reference that
    // Images() hands to each panel.
    plat::ThrowIfFailed(Controls().Add(CKVXImageList::kProgId, kImageListName, nullptr, &images));
    m_images = CComPtr<CExtender>(images);
}

namespace {

struct SStackSettings {
    // These defaults match the member initialisers in the header and are the fallbacks when
    // reading and writing. The member order here is not the order used; that comes from the
    // settings table below.
    CVariant leftIndent{static_cast<INT>(10)};
    CVariant topIndent{static_cast<INT>(20)};
    CVariant hideDisabledControls{true};
    CVariant enabled{true};
};

template <typename Visit>
HRESULT ForEachStackSetting(SStackSettings& values, Visit visit)
{
    const SStackSettings defaults;
    // The pointer-to-member table lets reading and writing use the same names and defaults, in the
    // same order. The first failing entry stops the walk and its HRESULT is returned.
    const std::pair<const char16_t*, CVariant SStackSettings::*> settings[] = {
        {u"LeftIndent", &SStackSettings::leftIndent},
        {u"TopIndent", &SStackSettings::topIndent},
        {u"HideDisabledControls", &SStackSettings::hideDisabledControls},
        {u"Enabled", &SStackSettings::enabled},
    };
    for (const auto& [name, member] : settings)
        if (const HRESULT hr = visit(name, values.*member, defaults.*member); FAILED(hr))
            return hr;
    return S_OK;
}

} // namespace

HRESULT CKVXDisplayStack::OnReadProperties(const plat::CPropertyBagFace& bag)
{
    SStackSettings read;
    // Everything is read before anything is applied: a bad entry leaves the stack as it was.
    const HRESULT hr = ForEachStackSetting(read, [&](const char16_t* name, CVariant& value, const CVariant& fallback) {
        return bag.Read(name, fallback, &value);
    });
    if (FAILED(hr))
        return hr;
    return plat::AutomationEntryPoint(kSource, [&] {
        // The indents are taken from lVal directly, as the integer the defaults hold.
        m_leftIndent = read.leftIndent.lVal;
        m_topIndent = read.topIndent.lVal;
        m_hideDisabledControls = IsTrue(read.hideDisabledControls);
        // Applies Enabled to both the window and the pages, in the same way as put_Enabled.
        SetStackEnabled(IsTrue(read.enabled));
    });
}

HRESULT CKVXDisplayStack::OnWriteProperties(const plat::CPropertyBagFace& bag)
{
    SStackSettings current;
    current.leftIndent = CVariant(static_cast<INT>(m_leftIndent));
    current.topIndent = CVariant(static_cast<INT>(m_topIndent));
    current.hideDisabledControls = CVariant(m_hideDisabledControls);
    // Enabled is written from the window's style, the only place the stack keeps it.
    current.enabled = CVariant(IsEnabled());
    return ForEachStackSetting(current, [&](const char16_t* name, CVariant& value, const CVariant& fallback) {
        return bag.Write(name, value, fallback);
    });
}

void CKVXDisplayStack::OnResize()
{
    // Every page is re-placed against the new client area.
    PlaceAllPages();
}

void CKVXDisplayStack::OnShow()
{
    // Sample pages are added only when the host is not in user mode.
    if (AmbientUserMode())
        return;
    // What a designer sees of a stack: two pages.
    for (const char16_t* title : {u"Page1", u"Page2"})
        plat::TryStep([&] {
            // Each sample page is added with an empty name, so it gets a free "Page" name, and is
            // made visible.
            if (const CComPtr<CExtender> page = OpenPage(u"", title, false))
                page->SetVisible(true);
        });
}

void CKVXDisplayStack::OnTerminate()
{
    // Pages are removed one at a time from the top until the list is empty.
    while (Count() > 0)
        plat::TryStep([&] { RemoveTopPage(); });
}

bool CKVXDisplayStack::OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT&)
{
    // A left-button release on the stack itself leads to the modal check, and the message is
    // always reported back as not handled.
    if (message == WM_LBUTTONUP)
        plat::TryStep([&] { BeepUnderModalPage(); });
    return false;
}

void CKVXDisplayStack::BeepUnderModalPage() const
{
    // Scans from the top and beeps at most once if any page is modal.
    for (LONG page = Count(); page >= 1; --page)
        if (IsModal(page)) {
            MessageBeep(MB_OK);
            return;
        }
}

bool CKVXDisplayStack::IsEnabled() const
{
    // The window's WS_DISABLED style is the stack's only record of its enabled state.
    return (GetWindowLongW(hWnd(), GWL_STYLE) & WS_DISABLED) == 0;
}

void CKVXDisplayStack::SetStackEnabled(bool enabled)
{
    // The window is changed first, then the pages from the top down to the first modal one.
    EnableWindow(hWnd(), enabled ? TRUE : FALSE);
    EnablePages(enabled);
}

// ---------------------------------------------------------------------------
// _KVXDisplayStack

HRESULT CKVXDisplayStack::get_ExtraData(VARIANT* data)
{
    return AnswerValue(data, m_extraData);
}

HRESULT CKVXDisplayStack::put_ExtraData(VARIANT data)
{
    // The stored value is a CVariant built from the caller's VARIANT. putref stores the same way.
    m_extraData = CVariant(data);
    return S_OK;
}

HRESULT CKVXDisplayStack::putref_ExtraData(VARIANT data)
{
    return put_ExtraData(data);
}

HRESULT CKVXDisplayStack::get_Pages(const VARIANT* aSelector, IDispatch** page)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // A null selector returns E_POINTER before anything else.
        if (!aSelector)
            return E_POINTER;
        CVariant selector;
        // VariantCopyInd follows a by-reference variant, so the selector may arrive as VT_BYREF.
        plat::ThrowIfFailed(VariantCopyInd(&selector, aSelector));
        const LONG position = m_pages.PositionOf(selector);
        // The answer is the page's child control, Display(), not its clsDisplayPage record.
        return AnswerObject(page, &dynamic_cast<clsDisplayPage&>(*m_pages.At(position)).Display());
    });
}

HRESULT CKVXDisplayStack::get_Count(LONG* count)
{
    return Answer(count, Count());
}

HRESULT CKVXDisplayStack::get_LeftIndent(LONG* indent)
{
    return Answer(indent, m_leftIndent);
}

HRESULT CKVXDisplayStack::put_LeftIndent(LONG indent)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // An unchanged value returns early, with no PropertyChanged and no re-placing of the
        // pages.
        if (indent == m_leftIndent)
            return;
        m_leftIndent = indent;
        PropertyChanged(u"LeftIndent");
        PlaceAllPages();
    });
}

HRESULT CKVXDisplayStack::get_TopIndent(LONG* indent)
{
    return Answer(indent, m_topIndent);
}

HRESULT CKVXDisplayStack::put_TopIndent(LONG indent)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        if (indent == m_topIndent)
            return;
        m_topIndent = indent;
        PropertyChanged(u"TopIndent");
        PlaceAllPages();
    });
}

HRESULT CKVXDisplayStack::get_HideDisabledControls(VARIANT_BOOL* hide)
{
    return Answer(hide, plat::ToVariantBool(m_hideDisabledControls));
}

HRESULT CKVXDisplayStack::put_HideDisabledControls(VARIANT_BOOL hide)
{
    // Only pages covered after this call follow the new setting; pages already covered keep their
    // item area as it is.
    m_hideDisabledControls = hide != VARIANT_FALSE;
    PropertyChanged(u"HideDisabledControls");
    return S_OK;
}

HRESULT CKVXDisplayStack::ActivatePage(LONG PageIndex)
{
    return plat::AutomationEntryPoint(kSource, [&] { Activate(PageIndex); });
}

HRESULT CKVXDisplayStack::AddPage(BSTR PageName, BSTR Title, VARIANT_BOOL bModal, IDispatch** page)
{
    // *page is cleared before any work so a failure leaves it null.
    if (!page)
        return E_POINTER;
    *page = nullptr;
    return plat::AutomationEntryPoint(kSource, [&] {
        // A name already in use makes OpenPage return null, and that null is what AnswerObject
        // receives.
        const CComPtr<CExtender> added = OpenPage(TextOf(PageName), plat::BstrView(Title), bModal != VARIANT_FALSE);
        return AnswerObject(page, added.Get());
    });
}

HRESULT CKVXDisplayStack::get_Enabled(VARIANT_BOOL* enabled)
{
    return Answer(enabled, plat::ToVariantBool(IsEnabled()));
}

HRESULT CKVXDisplayStack::put_Enabled(VARIANT_BOOL enabled)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        const bool wanted = enabled != VARIANT_FALSE;
        // The window's current state is compared, so setting the same value raises no
        // PropertyChanged.
        if (wanted == IsEnabled())
            return;
        SetStackEnabled(wanted);
        PropertyChanged(u"Enabled");
    });
}

HRESULT CKVXDisplayStack::get_Font(IFontDisp** font)
{
    return AnswerFont(font, Font());
}

HRESULT CKVXDisplayStack::putref_Font(IFontDisp* font)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // The stack's font is set first, then given to each panel from page 1 up. A failing panel
        // stops the loop and leaves the pages above it with their old font.
        SetFont(FontObjectSpec(font, kSource));
        for (LONG page = 1; page <= Count(); ++page)
            plat::ThrowIfFailed(PanelAt(page).putref_Font(font));
    });
}

HRESULT CKVXDisplayStack::get_BackColor(LONG* color)
{
    return Answer(color, static_cast<LONG>(BackColor()));
}

HRESULT CKVXDisplayStack::put_BackColor(LONG color)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // An unchanged colour returns early. Otherwise the stack's colour is set first, then
        // passed to each panel from page 1 up.
        if (static_cast<OLE_COLOR>(color) == BackColor())
            return;
        SetBackColor(static_cast<OLE_COLOR>(color));
        for (LONG page = 1; page <= Count(); ++page)
            plat::ThrowIfFailed(PanelAt(page).put_BackColor(color));
    });
}
