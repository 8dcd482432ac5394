#include "platform/ui/StaticControl.h"

#include "platform/ui/ControlStates.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <string>

namespace plat {

namespace {

struct CStaticState {
    HFONT font = nullptr;
};

CControlStates<CStaticState>& States()
{
    static auto* states = new CControlStates<CStaticState>();
    return *states;
}

UINT TextFormat(DWORD style)
{
    UINT format = DT_SINGLELINE;
    switch (style & 0x3) {
    case SS_CENTER:
        format |= DT_CENTER;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT;
        break;
    default:
        break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    return format;
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    const std::u16string text = GetWindowTextString(hwnd);
    HFONT font = States().Of(hwnd).font;
    HGDIOBJ previous = SelectObject(hdc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT client;
    GetClientRect(hwnd, &client);
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &client,
              TextFormat(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE))));
    SelectObject(hdc, previous);
    EndPaint(hwnd, &paint);
}

} // namespace

LRESULT CStaticControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (States().HandleFontMessage(hwnd, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_NCDESTROY:
        States().Forget(hwnd);
        return 0;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_NCHITTEST:
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY))
            return HTTRANSPARENT;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace plat
