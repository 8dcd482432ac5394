// Dialog keys: tab order among WS_TABSTOP windows, Enter and Escape.
#include "platform/ui/Windowing.h"

#include "platform/ui/InputState.h"
#include "platform/ui/WindowManager.h"

#include <algorithm>
#include <vector>

using plat::CWindow;
using plat::CWindowManager;

namespace {

bool CanTakeTab(const CWindow& window)
{
    return (window.style & WS_TABSTOP) && window.EffectivelyVisible() && window.EffectivelyEnabled();
}

// Tab stops in z-order; children of WS_EX_CONTROLPARENT windows take part as if they were the dialog's own.
void CollectTabStops(const CWindow& parent, std::vector<HWND>& stops)
{
    for (const CWindow* child : parent.children) {
        if (!child->OwnVisible() || !child->OwnEnabled())
            continue;
        if (child->exStyle & WS_EX_CONTROLPARENT)
            CollectTabStops(*child, stops);
        else if (CanTakeTab(*child))
            stops.push_back(child->handle);
    }
}

LRESULT DialogCode(const MSG& msg)
{
    return SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
}

// The dialog key (VK_TAB, VK_RETURN, VK_ESCAPE) a key-down or character stands for; 0 for others.
int DialogKeyOf(const MSG& msg)
{
    if (msg.message == WM_KEYDOWN) {
        const int key = static_cast<int>(msg.wParam);
        return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE ? key : 0;
    }
    if (msg.message == WM_CHAR) {
        switch (msg.wParam) {
        case u'\t':
            return VK_TAB;
        case u'\r':
            return VK_RETURN;
        case 27:
            return VK_ESCAPE;
        default:
            return 0;
        }
    }
    return 0;
}

bool WantsKey(int key, LRESULT code)
{
    return (code & DLGC_WANTALLKEYS) || (key == VK_TAB && (code & DLGC_WANTTAB));
}

void RunDialogKey(HWND dialog, int key)
{
    switch (key) {
    case VK_TAB:
        SetFocus(GetNextDlgTabItem(dialog, GetFocus(), plat::CInputState::IsDown(VK_SHIFT) ? TRUE : FALSE));
        break;
    case VK_RETURN:
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        break;
    default:
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        break;
    }
}

} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    auto window = CWindowManager::Instance().Find(dialog);
    if (!window)
        return nullptr;
    std::vector<HWND> stops;
    CollectTabStops(*window, stops);
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control);
    if (it == stops.end())
        return previous ? stops.back() : stops.front();
    const std::ptrdiff_t index = it - stops.begin();
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t next = previous ? (index + count - 1) % count : (index + 1) % count;
    return stops[static_cast<std::size_t>(next)];
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg)
{
    if (!msg || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    const int key = DialogKeyOf(*msg);
    if (key && !WantsKey(key, DialogCode(*msg))) {
        // The dialog acts on the key-down; the character that follows is swallowed.
        if (msg->message == WM_KEYDOWN)
            RunDialogKey(dialog, key);
        return TRUE;
    }
    DispatchMessageW(msg);
    return TRUE;
}
