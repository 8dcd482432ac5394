// The display dialog's layout: one label column and one value column shared
// by all rows, rows stacked in columns (control type 8 starts the next one,
// 9 leaves a gap), the windows moved to their places, and the content
// scrolled by bars, keys and the mouse wheel.
#include "display/containers/DisplayDlgControl.h"

#include "platform/com/AutomationError.h"
#include "platform/outside/lensroot/ModuleSize.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <cstdint>

using popuplens::CDisplayControl;

namespace {

constexpr LONG kFirstX = 5;
constexpr LONG kFirstY = 10;
// Added to the shared label and value widths so every row has the same width: label 80 and value
// 150 make rows 276 wide.
constexpr LONG kRowExtra = 46;
constexpr LONG kUnitGap = 5;
constexpr LONG kColumnGap = 20;
constexpr LONG kVerticalGap = 10;
constexpr LONG kSpreadThreshold = 26;
constexpr LONG kScrollMargin = 30;

// A key that scrolls the content (with Ctrl the arrows, without it the page
// keys) and the scroll request it sends; the key is taken even while its
// bar is hidden.
struct SScrollKey {
    WPARAM code;
    bool withControl;
    UINT message;
    WORD request;
};

constexpr SScrollKey kScrollKeys[] = {
    {0x25, true, WM_HSCROLL, SB_LINELEFT}, {0x27, true, WM_HSCROLL, SB_LINERIGHT},
    {0x26, true, WM_VSCROLL, SB_LINEUP},   {0x28, true, WM_VSCROLL, SB_LINEDOWN},
    {0x21, false, WM_VSCROLL, SB_PAGEUP},  {0x22, false, WM_VSCROLL, SB_PAGEDOWN},
};

// Row controls share the label and value columns and set the common row height; RowWithoutHeight
// only shares the columns; Spread only widens them; NewColumn and Gap only move the placing
// position; Free controls take their own width.
enum class ELayoutClass { Row, RowWithoutHeight, Spread, NewColumn, Gap, Free };

// Callers that pass 1 as the label width get Row for type 15, which is enough where only Free,
// NewColumn or Gap matters.
ELayoutClass LayoutClassOf(LONG controlType, LONG labelWidth)
{
    switch (controlType) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 12:
    case 13:
        return ELayoutClass::Row;
    case 4:
    case 6:
    case 10:
        return ELayoutClass::RowWithoutHeight;
    case 14:
        return ELayoutClass::Spread;
    case 15:
        return labelWidth > 0 ? ELayoutClass::Row : ELayoutClass::Spread;
    case 8:
        return ELayoutClass::NewColumn;
    case 9:
        return ELayoutClass::Gap;
    default:
        return ELayoutClass::Free;
    }
}

HRESULT ControlTypeOf(const CDisplayControl& record, LONG& controlType)
{
    LONG parameterType = 0;
    LONG variableType = 0;
    return record.GetType(parameterType, variableType, controlType);
}

bool IsPlacedAsRow(ELayoutClass layoutClass)
{
    return layoutClass == ELayoutClass::Row || layoutClass == ELayoutClass::RowWithoutHeight
           || layoutClass == ELayoutClass::Spread;
}

struct SWidths {
    LONG label = 0;
    LONG value = 0;
    LONG unit = 0;
    LONG height = 0;
};

} // namespace

// The measuring pass finds the shared label width, value width and row height; the placing pass
// stacks the controls in columns, stores each rectangle shifted by the scroll position and grows
// the content size. E_FAIL without controls and S_FALSE while inactive, both leaving earlier
// rectangles and content size as they were.
HRESULT CDisplayDlgControl::LayoutControls()
{
    if (m_controls.empty())
        return E_FAIL;
    if (!m_active)
        return S_FALSE;

    // Measuring pass.
    LONG labelWidth = 0;
    LONG valueWidth = 0;
    LONG rowHeight = 0;
    // Kept per index so the placing pass can split the value column for each row.
    std::vector<LONG> unitWidths(m_controls.size(), 0);
    m_contentWidth = 0;
    m_contentHeight = 0;
    HRESULT result = S_OK;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const CRecord record = m_controls[i];
        if (!record)
            continue;
        LONG controlType = 0;
        result = ControlTypeOf(*record, controlType);
        if (FAILED(result))
            continue;
        // Column breaks, gaps and free controls do not shape the shared columns, so their widths
        // are not read.
        if (controlType == 8 || controlType == 9 || LayoutClassOf(controlType, 1) == ELayoutClass::Free)
            continue;
        SWidths w;
        result = record->GetLayoutWidths(w.label, w.value, w.unit, w.height);
        if (FAILED(result))
            continue;
        unitWidths[i] = w.unit;
        switch (LayoutClassOf(controlType, w.label)) {
        case ELayoutClass::Row:
            rowHeight = std::max(rowHeight, w.height);
            [[fallthrough]];
        case ELayoutClass::RowWithoutHeight:
            // A unit is folded into the value with its gap: value 100 and unit 20 count as 125.
            if (w.unit > 0)
                w.value += w.unit + kUnitGap;
            labelWidth = std::max(labelWidth, w.label);
            valueWidth = std::max(valueWidth, w.value);
            break;
        case ELayoutClass::Spread: {
            // The spread control's excess over both columns beyond the threshold, split evenly and
            // rounded up. Columns 40 and 100 against spread label 0 and value 200 give
            // 200-100-40+0-26 = 34, so each column grows by 17, to 57 and 117.
            const LONG excess = w.value - valueWidth - labelWidth + w.label - kSpreadThreshold;
            if (excess > 0) {
                labelWidth += (excess + 1) / 2;
                valueWidth += (excess + 1) / 2;
            }
            break;
        }
        default:
            break;
        }
    }
    // The cap applies before the row width is derived, so no row is wider than the label, the
    // capped value and the extra.
    valueWidth = std::min(valueWidth, m_maxValueUnitWidth);
    const LONG rowWidth = labelWidth + valueWidth + kRowExtra;
    // result holds the last type or width query the measuring pass made, so only a failure there
    // stops the placing.
    if (FAILED(result))
        return result;

    // Placing pass.
    LONG x = kFirstX;
    LONG y = kFirstY;
    LONG columnWidth = 0;
    bool atColumnStart = true;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const CRecord record = m_controls[i];
        if (!record)
            continue;
        LONG controlType = 0;
        result = ControlTypeOf(*record, controlType);
        if (FAILED(result))
            continue;
        RECT place{};
        SWidths w;
        const LONG unit = unitWidths[i];
        const ELayoutClass layoutClass = LayoutClassOf(controlType, 1);
        // The next column begins past the finished column's widest row plus the gap, back at the
        // top; its left edge already counts toward the content width.
        if (layoutClass == ELayoutClass::NewColumn) {
            x += columnWidth + kColumnGap;
            columnWidth = 0;
            y = kFirstY;
            atColumnStart = true;
            m_contentWidth = std::max(m_contentWidth, x);
            m_contentHeight = std::max(m_contentHeight, kFirstY);
            continue;
        }
        if (layoutClass == ELayoutClass::Gap) {
            // A gap at the top of a column, or right after another gap, adds nothing.
            if (!atColumnStart) {
                y += kVerticalGap;
                atColumnStart = true;
            }
            continue;
        }
        if (IsPlacedAsRow(layoutClass)) {
            LONG sentUnit = 0;
            LONG sentValue = valueWidth;
            // With room for the unit the value part gives up the unit and its gap: value column
            // 120 and unit 20 leave 95 for the value.
            if (unit > 0 && unit + kUnitGap < m_maxValueUnitWidth) {
                sentUnit = unit;
                sentValue = valueWidth - unit - kUnitGap;
            } else if (unit > 0) {
                // The unit takes the whole column: the value gets no room.
                sentUnit = m_maxValueUnitWidth;
                sentValue = 0;
            }
            record->SetLayout(labelWidth, sentValue, sentUnit);
            // The widths are read back only after SetLayout, and the rectangle takes the height
            // read then.
            result = record->GetLayoutWidths(w.label, w.value, w.unit, w.height);
            place = RECT{x, y, x + rowWidth, y + w.height};
            // A row with no width or no height is still positioned but takes no room and does not
            // end the column start; the product is taken in 64 bits so it cannot overflow.
            if (std::int64_t{w.label + w.value + w.unit} * w.height > 0) {
                columnWidth = std::max(columnWidth, rowWidth);
                // Each row advances by at least the common row height, so rows line up even when
                // one control reports less.
                y += std::max(w.height, rowHeight);
                atColumnStart = false;
                m_contentWidth = std::max(m_contentWidth, place.right);
                m_contentHeight = std::max(m_contentHeight, y);
            }
        } else {
            result = record->GetLayoutWidths(w.label, w.value, w.unit, w.height);
            place = RECT{x, y, x + w.value, y + w.height};
            if (w.label + w.value + w.unit > columnWidth)
                columnWidth = w.value;
            y += w.height;
            atColumnStart = false;
            m_contentWidth = std::max(m_contentWidth, place.right);
            m_contentHeight = std::max(m_contentHeight, y);
        }
        // Stored rectangles are in scrolled coordinates, so a new scroll position followed by
        // another layout shifts every control.
        OffsetRect(&place, -m_hPos, -m_vPos);
        record->rect = place;
        if (i < m_controlRects.size())
            m_controlRects[i] = place;
    }
    return result;
}

// The dialog is hidden while windows move and shown afterwards. A single-module display sizes its
// first control's module to the dialog's outer window and stretches that control's host over the
// whole area, returning S_FALSE; other displays move each control's host to its computed
// rectangle.
HRESULT CDisplayDlgControl::ArrangeControls()
{
    const HWND dialog = hWnd();
    if (!dialog || !IsWindow(dialog))
        return S_FALSE;
    ShowWindow(dialog, SW_HIDE);
    HRESULT result = S_OK;
    if (m_displayType == popuplens::DISPLAY_SINGLE_MODULE) {
        if (!m_controls.empty() && m_controls.front() && m_controls.front()->Control()) {
            const CRecord record = m_controls.front();
            RECT outer{};
            GetWindowRect(dialog, &outer);
            const LONG width = outer.right - outer.left;
            const LONG height = outer.bottom - outer.top;
            // Only a control offering IModuleSize is told the size; the layout and move run either
            // way.
            if (const auto size = plat::QueryOptional<IModuleSize>(record->Control()))
                size->SetSize(width, height);
            LayoutControls();
            record->MoveHostWindow(RECT{0, 0, width, height});
        }
        result = S_FALSE;
    } else {
        LayoutControls();
        for (std::size_t i = 0; i < m_controls.size(); ++i) {
            const CRecord record = m_controls[i];
            if (!record)
                continue;
            LONG parameterType = 0;
            LONG variableType = 0;
            LONG controlType = 0;
            result = record->GetType(parameterType, variableType, controlType);
            // Column breaks and gaps are skipped because the layout never sets their rectangles.
            if (FAILED(result) || controlType == 8 || controlType == 9)
                continue;
            record->MoveHostWindow(record->rect);
        }
    }
    ShowWindow(dialog, SW_SHOW);
    return result;
}

// If the scroll check hid a bar and reset its position, the controls were arranged with the old
// offset, so they are arranged again and the bars rechecked; the whole window is then invalidated.
HRESULT CDisplayDlgControl::UpdateLayout()
{
    if (!m_active || !hWnd() || !IsWindow(hWnd()))
        return S_FALSE;
    HRESULT result = ArrangeControls();
    if (UpdateScrollBars()) {
        result = ArrangeControls();
        UpdateScrollBars();
    }
    InvalidateRect(hWnd(), nullptr, TRUE);
    return result;
}

// Bars exist only for custom displays, each shown while the client area is smaller than the
// content in its direction. A bar going from shown to hidden has its position reset to the
// minimum, and only that makes the result true.
bool CDisplayDlgControl::UpdateScrollBars()
{
    RECT client{};
    GetClientRect(hWnd(), &client);
    const bool custom = m_displayType == popuplens::DISPLAY_CUSTOM;
    const bool hShown = custom && client.right - client.left < m_contentWidth;
    const bool vShown = custom && client.bottom - client.top < m_contentHeight;
    bool reset = false;
    if (m_hScrollShown && !hShown) {
        m_hPos = m_hMin;
        SetScrollPos(hWnd(), SB_HORZ, m_hPos, TRUE);
        reset = true;
    }
    if (m_vScrollShown && !vShown) {
        m_vPos = m_vMin;
        SetScrollPos(hWnd(), SB_VERT, m_vPos, TRUE);
        reset = true;
    }
    m_hScrollShown = hShown;
    m_vScrollShown = vShown;
    if (hShown || vShown)
        SetScrollRanges(client);
    ShowScrollBar(hWnd(), SB_HORZ, hShown ? TRUE : FALSE);
    ShowScrollBar(hWnd(), SB_VERT, vShown ? TRUE : FALSE);
    return reset;
}

// Ranges run from 0 to the content size plus the margin, with the page set to the client extent:
// content 800 and client 400 give range 0 to 830 and page 400.
void CDisplayDlgControl::SetScrollRanges(const RECT& client)
{
    m_hMin = 0;
    m_hMax = m_contentWidth + kScrollMargin;
    SetScrollRange(hWnd(), SB_HORZ, 0, m_hMax, TRUE);
    m_vMin = 0;
    m_vMax = m_contentHeight + kScrollMargin;
    SetScrollRange(hWnd(), SB_VERT, 0, m_vMax, TRUE);
    SCROLLINFO page{};
    page.cbSize = sizeof(page);
    page.fMask = SIF_PAGE;
    page.nPage = static_cast<UINT>(client.right - client.left);
    SetScrollInfo(hWnd(), SB_HORZ, &page, TRUE);
    page.nPage = static_cast<UINT>(client.bottom - client.top);
    SetScrollInfo(hWnd(), SB_VERT, &page, TRUE);
}

// Returns true with result set for each message it handles; scroll messages count as handled even
// while inactive, when they are ignored.
bool CDisplayDlgControl::OnLayoutMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result)
{
    switch (message) {
    case WM_SIZE:
        OnSize();
        result = 0;
        return true;
    case WM_HSCROLL:
        if (m_active)
            OnHScroll(LOWORD(wParam), HIWORD(wParam));
        result = 0;
        return true;
    case WM_VSCROLL:
        if (m_active)
            OnVScroll(LOWORD(wParam), HIWORD(wParam));
        result = 0;
        return true;
    case WM_CHAR:
        result = OnChar(wParam);
        return true;
    case WM_MOUSEWHEEL:
        MouseWheel(static_cast<LONG>(wParam), static_cast<LONG>(lParam));
        result = 0;
        return true;
    default:
        return false;
    }
}

// A single-module display lays out on every resize; others only while active, and then only when a
// bar was hidden with its position reset or the display style changed since the last layout.
void CDisplayDlgControl::OnSize()
{
    if (m_displayType == popuplens::DISPLAY_SINGLE_MODULE) {
        m_laidOutStyle = m_displayStyle;
        UpdateLayout();
        return;
    }
    if (m_active && (UpdateScrollBars() || m_laidOutStyle != m_displayStyle)) {
        m_laidOutStyle = m_displayStyle;
        UpdateLayout();
    }
}

// Line and page requests both move by a whole client width; step is one hundredth of it. Positions
// below m_hMax minus the width are rounded down to a multiple of step: width 450 gives step 4, and
// 903 becomes 900.
void CDisplayDlgControl::OnHScroll(WORD code, WORD thumb)
{
    RECT client{};
    GetClientRect(hWnd(), &client);
    const LONG w = client.right - client.left;
    const LONG step = std::max<LONG>(1, w / 100);
    LONG pos = GetScrollPos(hWnd(), SB_HORZ);
    switch (code) {
    case SB_LINELEFT:
        pos = pos > w ? pos - w : m_hMin;
        break;
    case SB_LINERIGHT:
        pos = pos < m_hMax - w - step ? std::min(pos + w, m_hMax) : m_hMax;
        break;
    case SB_PAGELEFT:
        if (pos > m_hMin)
            pos = pos < w ? m_hMin : pos - w;
        break;
    case SB_PAGERIGHT:
        if (pos < m_hMax)
            pos = std::min(pos + w, m_hMax);
        break;
    case SB_THUMBTRACK:
        pos = thumb;
        break;
    case SB_LEFT:
        pos = m_hMin;
        break;
    case SB_RIGHT:
        pos = m_hMax;
        break;
    default:
        break;
    }
    if (pos < m_hMax - w)
        pos = pos / step * step;
    m_hPos = pos;
    SetScrollPos(hWnd(), SB_HORZ, m_hPos, TRUE);
    UpdateLayout();
}

// Line requests move by a quarter of the client height, page requests by all of it. With height
// 400 (step 4, quarter 100) and m_vMax 1030, a line down from 600 gives 700, capped to 1030 - 400
// = 630.
void CDisplayDlgControl::OnVScroll(WORD code, WORD thumb)
{
    RECT client{};
    GetClientRect(hWnd(), &client);
    const LONG h = client.bottom - client.top;
    const LONG step = std::max<LONG>(1, h / 100);
    const LONG quarter = h / 4;
    LONG pos = GetScrollPos(hWnd(), SB_VERT);
    switch (code) {
    case SB_LINEUP:
        pos = pos <= m_vMin || pos < quarter ? m_vMin : pos - quarter;
        break;
    case SB_LINEDOWN:
        pos = pos >= m_vMax - h - step ? m_vMax : std::min(pos + quarter, m_vMax);
        break;
    case SB_PAGEUP:
        pos = pos <= m_vMin || pos < h ? m_vMin : pos - h;
        break;
    case SB_PAGEDOWN:
        pos = pos >= m_vMax ? m_vMax : std::min(pos + h, m_vMax);
        break;
    case SB_THUMBTRACK:
        pos = thumb;
        break;
    case SB_TOP:
        pos = m_vMin;
        break;
    case SB_BOTTOM:
        pos = m_vMax;
        break;
    default:
        break;
    }
    const LONG limit = m_vMax - h;
    if (pos < limit)
        pos = pos / step * step;
    pos = std::min(pos, limit);
    // Content shorter than the client makes the cap negative, which, like a hidden bar, puts the
    // content back at the top.
    if (pos < 0 || !m_vScrollShown)
        pos = 0;
    m_vPos = pos;
    SetScrollPos(hWnd(), SB_VERT, m_vPos, TRUE);
    UpdateLayout();
}

// Returns 1 for a listed key whether or not a scroll was sent, else 0; the Ctrl state must match
// the entry exactly and is read when the message is handled.
LONG_PTR CDisplayDlgControl::OnChar(WPARAM code)
{
    const bool withControl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    for (const SScrollKey& key : kScrollKeys) {
        if (key.code != code || key.withControl != withControl)
            continue;
        const bool barShown = key.message == WM_HSCROLL ? m_hScrollShown : m_vScrollShown;
        if (barShown)
            SendMessageW(hWnd(), key.message, key.request, 0);
        return 1;
    }
    return 0;
}

// A high word of 0x8000 or more scrolls one line down, any other one line up; the second argument
// is ignored.
HRESULT CDisplayDlgControl::MouseWheel(LONG wParam, LONG)
{
    if (m_active)
        OnVScroll(HIWORD(static_cast<DWORD>(wParam)) >= 0x8000 ? SB_LINEDOWN : SB_LINEUP, 0);
    return S_OK;
}
