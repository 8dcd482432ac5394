/*
 * Runs the vertical scroll bar as a user control over a "SCROLLBAR" child window, which is made
 * with the control's window and stretched over it on each resize. Automation reaches the
 * properties through the dispatch table. Setters check the signed 16-bit range, a new Min or Max
 * redraws the bar and clamps Value, and every Value change goes through Move, which updates the
 * bar and raises Change or Scroll. The bar's notifications come back through OnWindowMessage as
 * steps or thumb positions.
 */
#include "platform/ui/host/VScrollBar.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/host/ConstituentWindow.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <algorithm>
#include <limits>

namespace plat {

namespace {

constexpr IID kVScrollBarIid = MakeGuid("6E0F3C84-2C4B-4D8E-9A17-3B5C7D9E0F21");
constexpr SIZE kNaturalSize{CVScrollBar::kWidth, 100};

// 6 for a value that does not fit a signed 16-bit number.
HRESULT CheckInteger(LONG value)
{
    if (value < std::numeric_limits<SHORT>::min() || value > std::numeric_limits<SHORT>::max())
        return CRuntimeErrors::Raise(kVbOverflow, CVScrollBar::kKind);
    return S_OK;
}

} // namespace

const CDispatchTable& CVScrollBar::DispatchTable()
{
    // Built once, on the first call, as a function-local static; the members take dispatch ids 0
    // to 4.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CVScrollBar>(members)
            .Long(u"Value", 0, &CVScrollBar::Value, &CVScrollBar::SetValue)
            .Long(u"Min", 1, &CVScrollBar::Min, &CVScrollBar::SetMin)
            .Long(u"Max", 2, &CVScrollBar::Max, &CVScrollBar::SetMax)
            .Long(u"SmallChange", 3, &CVScrollBar::SmallChange, &CVScrollBar::SetSmallChange)
            .Long(u"LargeChange", 4, &CVScrollBar::LargeChange, &CVScrollBar::SetLargeChange);
        return CDispatchTable(kVScrollBarIid, u"VScrollBar", std::move(members));
    }();
    return table;
}

HRESULT CVScrollBar::NaturalSize(SIZE* size)
{
    *size = kNaturalSize;
    return S_OK;
}

void CVScrollBar::OnWindowCreated()
{
    // Properties set before the bar exists only update the fields, since ShowRange returns early
    // without a bar, so this pushes them onto the new bar.
    m_bar = CConstituentWindow::Create(hWnd(), u"SCROLLBAR", SBS_VERT);
    ShowRange();
}

void CVScrollBar::OnResize()
{
    CConstituentWindow::Fill(hWnd(), m_bar);
}

LONG CVScrollBar::Clamped(LONG value) const
{
    // Min may be larger than Max, so the bounds are ordered first: with Min 10 and Max 0, 15
    // clamps to 10.
    return std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
}

LONG CVScrollBar::Stepped(LONG step) const
{
    // With Min 10, Max 0 and Value 5, a line down (+1) gives 4, which sits at position 6, lower on
    // the bar.
    return Clamped(m_value + (m_min <= m_max ? step : -step));
}

int CVScrollBar::PositionOf(LONG value) const
{
    // The bar needs nMin below nMax, so a reversed range is mirrored: Min 10, Max 0 and Value 3
    // give position 7 within 0 to 10.
    return m_min <= m_max ? value : m_min + m_max - value;
}

LONG CVScrollBar::ValueAt(int position) const
{
    return m_min <= m_max ? position : m_min + m_max - position;
}

void CVScrollBar::ShowRange()
{
    if (!m_bar)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMin = std::min(m_min, m_max);
    info.nMax = std::max(m_min, m_max);
    info.nPos = PositionOf(m_value);
    SetScrollInfo(m_bar, SB_CTL, &info, TRUE);
}

void CVScrollBar::Move(LONG value, bool tracking)
{
    // An unchanged Value raises no Change, but each tracking step raises Scroll.
    if (value == m_value && !tracking)
        return;
    m_value = value;
    ShowRange();
    if (tracking)
        CControlEvents::Raise(*this, u"Scroll", kScrollEvent);
    else
        CControlEvents::Raise(*this, u"Change", kChangeEvent);
}

HRESULT CVScrollBar::SetValue(LONG value)
{
    if (const HRESULT hr = CheckInteger(value); FAILED(hr))
        return hr;
    // Unlike a new range end, an out-of-range Value is refused, not clamped.
    if (value != Clamped(value))
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    Move(value, false);
    return S_OK;
}

HRESULT CVScrollBar::SetNumber(LONG CVScrollBar::*number, LONG value)
{
    if (const HRESULT hr = CheckInteger(value); FAILED(hr))
        return hr;
    this->*number = value;
    return S_OK;
}

HRESULT CVScrollBar::SetRangeEnd(LONG CVScrollBar::*end, LONG value)
{
    if (const HRESULT hr = SetNumber(end, value); FAILED(hr))
        return hr;
    // Move redraws the bar only when Value moves, so the new range is shown first.
    ShowRange();
    Move(Clamped(m_value), false);
    return S_OK;
}

bool CVScrollBar::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_VSCROLL || reinterpret_cast<HWND>(lParam) != m_bar)
        return false;
    result = 0;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        Move(Stepped(-m_smallChange), false);
        break;
    case SB_LINEDOWN:
        Move(Stepped(m_smallChange), false);
        break;
    case SB_PAGEUP:
        Move(Stepped(-m_largeChange), false);
        break;
    case SB_PAGEDOWN:
        Move(Stepped(m_largeChange), false);
        break;
    case SB_THUMBTRACK:
        // The 16-bit position is read as signed so ranges below 0 come back negative.
        Move(Clamped(ValueAt(static_cast<SHORT>(HIWORD(wParam)))), true);
        break;
    case SB_THUMBPOSITION:
        // The drag has moved Value already; its end is the change.
        m_value = Clamped(ValueAt(static_cast<SHORT>(HIWORD(wParam))));
        // Move would skip a Value that tracking already set, so Change is raised directly.
        ShowRange();
        CControlEvents::Raise(*this, u"Change", kChangeEvent);
        break;
    default:
        break;
    }
    // Every notification from the bar is taken, even ignored codes, so none reaches the default.
    return true;
}

} // namespace plat
