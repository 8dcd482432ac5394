/*
 * SubclassDlgItem swaps a dialog static for a CLinkWindow and records the font and the window's
 * size. SetText and SetFont mark the measured size dirty, and GetTextSize measures again through
 * Measure only once per change. EnableLink decides whether the link is live, restoring the link
 * colour kept at subclass time or falling back to the window-text colour.
 */
#include "display/base/LinkLabel.h"

#include "display/base/RichEditMeter.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>

namespace display {

namespace {

std::u16string ItemText(HWND item)
{
    // Text longer than kMaxItemText - 1 characters is cut; a missing item gives an empty text.
    char16_t buffer[CLinkLabel::kMaxItemText] = {};
    const int length = item ? GetWindowTextW(item, buffer, CLinkLabel::kMaxItemText) : 0;
    return std::u16string(buffer, static_cast<std::size_t>(std::max(0, length)));
}

// Puts the link window where the item is, as the item, and lets the item go.
void TakePlaceOf(HWND link, HWND item, HWND dialog)
{
    RECT place;
    GetWindowRect(item, &place);
    // Converts the screen rectangle to the dialog's client coordinates, the space SetWindowPos
    // uses for a child.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    SetWindowContextHelpId(link, GetWindowContextHelpId(item));
    // Inserted right after the item in the window order before the item is destroyed, so the link
    // takes the item's tab and drawing position.
    SetWindowPos(link, item, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW);
    DestroyWindow(item);
}

} // namespace

CLinkLabel::CLinkLabel() : m_link(std::make_unique<CLinkWindow>()) {}

CLinkLabel::~CLinkLabel()
{
    // Drops the user-services pointer handed to the link window in EnableLink before the link
    // window goes.
    m_link->SetManagerUI(nullptr);
}

LONG CLinkLabel::SubclassDlgItem(HWND dialog, HFONT font, int itemId, WORD)
{
    m_dialog = dialog;
    m_font = font;
    // The item's text is read here, before TakePlaceOf destroys the item.
    const HWND item = IsWindow(dialog) ? GetDlgItem(dialog, itemId) : nullptr;
    const std::u16string text = ItemText(item);
    if (IsWindow(dialog)) {
        const HWND link = m_link->Create(dialog, RECT{0, 0, 0, 0}, static_cast<UINT>(itemId), nullptr,
                                         WS_CHILD | WS_VISIBLE | WS_DISABLED);
        if (link && item)
            TakePlaceOf(link, item, dialog);
    }
    // Without a link window the extent is 0 by 0.
    RECT extent{0, 0, 0, 0};
    if (m_link->GetWindow())
        GetWindowRect(m_link->GetWindow(), &extent);
    m_width = extent.right - extent.left;
    m_height = extent.bottom - extent.top;
    // Every system this runs on has the hand cursor; the module's cursor
    // (`cursorId`) stood in for systems without one.
    m_link->SetCursor(LoadCursorW(nullptr, IDC_HAND));
    m_text = text;
    m_link->SetText(text);
    m_sizeDirty = true;
    m_link->SetFont(font);
    // The link's own colour is kept for EnableLink; until then the link is drawn as plain window
    // text.
    m_keptLinkColor = m_link->GetLinkColor();
    m_link->SetLinkColor(GetSysColor(COLOR_WINDOWTEXT));
    return 0;
}

LONG CLinkLabel::SetText(std::u16string_view text)
{
    const HWND link = m_link->GetWindow();
    if (!link)
        return 0;
    m_text = text;
    SetWindowTextW(link, m_text.c_str());
    m_link->SetText(m_text);
    m_sizeDirty = true;
    // Auto-size makes the link window size itself to the text at its next paint.
    m_link->SetAutoSize(true);
    return 1;
}

void CLinkLabel::GetTextSize(LONG& width, LONG& height)
{
    // The cached size is reused until a text or font change marks it dirty.
    if (m_sizeDirty) {
        m_sizeDirty = false;
        Measure(m_text, m_measuredWidth, m_measuredHeight);
    }
    width = m_measuredWidth;
    height = m_measuredHeight;
}

LONG CLinkLabel::CalcTextSize(std::u16string_view text) const
{
    LONG width = 0;
    LONG height = 0;
    Measure(text, width, height);
    return width;
}

std::optional<LONG> RichEditTextWidth(HWND parent, HFONT font, std::u16string_view text)
{
    return CRichEditMeter().TextWidth(parent, font, text);
}

// The rich edit's position after the last character gives the width; the
// link window's extent of the text in its font raises width and height.
// Without a rich edit the size stays as it was.
void CLinkLabel::Measure(std::u16string_view text, LONG& width, LONG& height) const
{
    // Empty text gives width 0 and leaves the height as it was.
    if (text.empty()) {
        width = 0;
        return;
    }
    const std::optional<LONG> measured = RichEditTextWidth(m_dialog, m_font, text);
    if (!measured)
        return;
    width = *measured;
    const std::u16string copy(text);
    if (const HWND link = m_link->GetWindow()) {
        const HDC context = GetDC(link);
        // The link's font is selected into the window's DC for the extent, and the previous font
        // is restored before the DC is released.
        const HGDIOBJ previous = m_link->GetFont() ? SelectObject(context, m_link->GetFont()) : nullptr;
        SIZE extent{0, 0};
        if (GetTextExtentPoint32W(context, copy.c_str(), static_cast<int>(copy.size()), &extent)) {
            width = std::max<LONG>(width, extent.cx);
            height = std::max<LONG>(height, extent.cy);
        }
        if (previous)
            SelectObject(context, previous);
        ReleaseDC(link, context);
    }
}

void CLinkLabel::SetExtent(LONG width, LONG height)
{
    m_width = width;
    m_height = height;
}

void CLinkLabel::GetExtent(LONG& width, LONG& height) const
{
    width = m_width;
    height = m_height;
}

LONG CLinkLabel::Move(const RECT& rect)
{
    const HWND link = m_link->GetWindow();
    // m_rect changes only when the window really moved.
    if (!link || !MoveWindow(link, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE))
        return 1;
    m_rect = rect;
    return 0;
}

void CLinkLabel::SetFont(HFONT font)
{
    m_font = font;
    if (const HWND link = m_link->GetWindow()) {
        SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        m_link->SetFont(font);
        m_sizeDirty = true;
    }
}

void CLinkLabel::SetTextColor(COLORREF color)
{
    m_link->SetLinkColor(color);
}

void CLinkLabel::SetVisitedColor(COLORREF color)
{
    m_link->SetVisitedColor(color);
}

LONG CLinkLabel::EnableLink(std::u16string_view program, std::u16string_view command, LONG, IUnknown* manager)
{
    // A manager without ISDKManagerUI, or a failing query of the setting, counts as allowed; only
    // an explicit VARIANT_FALSE disables.
    const plat::CComPtr<ISDKManagerUI> services = plat::QueryOptional<ISDKManagerUI>(manager);
    VARIANT_BOOL privateDialogs = VARIANT_TRUE;
    const bool allowed = !services || FAILED(services->PrivateDialogEnabled(&privateDialogs))
                         || privateDialogs != VARIANT_FALSE;
    const HWND link = m_link->GetWindow();
    if (!program.empty() && !command.empty() && allowed) {
        EnableWindow(link, TRUE);
        m_link->SetLinkColor(m_keptLinkColor);
        m_link->SetFile(std::u16string(program));
        m_link->SetTarget(std::u16string(command));
        // The link window checks the setting again on each click through this pointer.
        m_link->SetManagerUI(services.Get());
    } else {
        EnableWindow(link, FALSE);
        m_link->SetLinkColor(GetSysColor(COLOR_WINDOWTEXT));
    }
    InvalidateRect(link, nullptr, TRUE);
    return 0;
}

} // namespace display
