#include "display/controls/DtmRadioCtrl.h"

#include "platform/ui/Windowing.h"

namespace picklens {

namespace {

void MoveTo(HWND window, const RECT& place)
{
    if (window)
        MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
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
    if (m_static) {
        const LONG_PTR shown = GetWindowLongPtrW(m_static, GWL_STYLE);
        SetWindowLongPtrW(m_static, GWL_STYLE, (shown & ~static_cast<LONG_PTR>(WS_VISIBLE | WS_TABSTOP)) | WS_DISABLED);
    }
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
    if (m_button)
        EnableWindow(m_button, FALSE);
}

void CDtmRadioCtrl::SetText(std::u16string text)
{
    m_text = std::move(text);
    for (HWND window : {m_button, m_static})
        if (window)
            SetWindowTextW(window, m_text.c_str());
}

void CDtmRadioCtrl::MoveButton(const RECT& place)
{
    m_rect = place;
    MoveTo(m_button, place);
}

void CDtmRadioCtrl::MoveStatic(const RECT& place)
{
    MoveTo(m_static, place);
}

} // namespace picklens
