/*
 * Creates a visible child window sized to the control's client area in the stock GUI font, and
 * resizes it to match later.
 */
#include "platform/ui/host/ConstituentWindow.h"

#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

namespace plat {

HWND CConstituentWindow::Create(HWND control, const char16_t* className, DWORD style, DWORD exStyle)
{
    RECT client{};
    GetClientRect(control, &client);
    HWND child = CreateWindowExW(exStyle, className, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, client.right,
                                 client.bottom, control, nullptr, nullptr, nullptr);
    if (child)
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return child;
}

void CConstituentWindow::Fill(HWND control, HWND child)
{
    if (!child)
        return;
    RECT client{};
    GetClientRect(control, &client);
    MoveWindow(child, 0, 0, client.right, client.bottom, TRUE);
}

} // namespace plat
