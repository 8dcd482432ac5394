/*
 * Pairs a dialog BUTTON with a STATIC of the same text. The static starts hidden and disabled;
 * SetReadOnlyLook switches to showing the text in the static, while the button loses its caption,
 * is disabled and leaves the tab order. SetText writes to whichever window currently shows the
 * text, and the destructor destroys both windows.
 */
#include "display/controls/DtmRadioCtrl.h"

#include "platform/ui/Windowing.h"

namespace picklens {

namespace {

// The style bits an automatic radio button has and a check box has not.
constexpr DWORD kRadioBits = 9;

void MoveTo(HWND window, const RECT& place)
{
    if (window)
        MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

void ChangeStyle(HWND window, DWORD set, DWORD cleared)
{
    if (!window)
        return;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(cleared)) | set);
}

} // namespace

CDtmRadioCtrl::CDtmRadioCtrl(HWND dialog, std::u16string text, DWORD style, const RECT& place,
                             const RECT& staticPlace, HFONT font)
    : m_text(std::move(text)), m_rect(place)
{
    m_button = CreateWindowExW(0, u"BUTTON", m_text.c_str(), style, place.left, place.top, place.right - place.left,
                               place.bottom - place.top, dialog, nullptr, nullptr, nullptr);
    m_static = CreateWindowExW(0, u"STATIC", m_text.c_str(), WS_CHILD | WS_VISIBLE, staticPlace.left,
                               staticPlace.top, staticPlace.right - staticPlace.left,
                               staticPlace.bottom - staticPlace.top, dialog, nullptr, nullptr, nullptr);
    for (HWND window : {m_button, m_static})
        if (window)
            SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ChangeStyle(m_static, WS_DISABLED, WS_VISIBLE | WS_TABSTOP);
    // A style lacking either of the kRadioBits bits counts as a check box, whose button gets
    // kForwardKillFocus forwarding; a style with both bits gets kForwardKeys.
    const bool checkBox = (style & kRadioBits) != kRadioBits;
    m_keys.Subclass(m_button, dialog,
                    checkBox ? display::CEnterAsTab::kForwardKillFocus : display::CEnterAsTab::kForwardKeys);
}

CDtmRadioCtrl::~CDtmRadioCtrl()
{
    for (HWND window : {m_button, m_static})
        if (window && IsWindow(window))
            DestroyWindow(window);
}

void CDtmRadioCtrl::SetReadOnlyLook()
{
    m_readOnlyLook = true;
    if (m_static)
        SetWindowTextW(m_static, m_text.c_str());
    if (m_button) {
        SetWindowTextW(m_button, u"");
        ChangeStyle(m_button, WS_DISABLED, WS_TABSTOP);
    }
    // The static becomes visible and enabled only after its text has been refreshed from m_text.
    ChangeStyle(m_static, WS_VISIBLE, WS_DISABLED);
}

void CDtmRadioCtrl::SetText(std::u16string text)
{
    m_text = std::move(text);
    HWND shown = m_readOnlyLook ? m_static : m_button;
    if (shown)
        SetWindowTextW(shown, m_text.c_str());
}

void CDtmRadioCtrl::MoveButton(const RECT& place)
{
    // Only the button's place is remembered in m_rect; MoveStatic keeps no record of the static's
    // place.
    m_rect = place;
    MoveTo(m_button, place);
}

void CDtmRadioCtrl::MoveStatic(const RECT& place)
{
    MoveTo(m_static, place);
}

bool CDtmRadioCtrl::IsChecked() const
{
    // Without a button, and for the indeterminate state, this reports unchecked.
    return m_button && SendMessageW(m_button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

} // namespace picklens
