// Sending, posting and dispatching messages, the default window procedure,
// timers, message boxes.
#include "platform/ui/Windowing.h"

#include "platform/base/Clock.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ThreadUiState.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"

#include <algorithm>
#include <cstring>

using plat::CThreadUiState;
using plat::CWindow;
using plat::CWindowManager;

namespace plat::detail {

// Implements message sending, posting and dispatching, the default window procedure, timers and
// message boxes on top of the window manager's registry of windows. SendMessageW calls the window
// procedure directly on the window's owning thread; from any other thread it runs the call through
// the owner loop's Call. PostMessageW queues through the manager, and DispatchMessageW passes
// queued messages to DeliverQueued, which runs WM_TIMER callbacks itself. Everything bound for a
// window procedure goes through Deliver, which skips destroyed windows and falls back to
// DefWindowProcW when no procedure is set. Timers without a window live in a per-thread table that
// maps ids to loop timers.
LRESULT Deliver(const std::shared_ptr<CWindow>& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Deliver(*window, message, wParam, lParam);
}

LRESULT Deliver(CWindow& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A destroyed window answers 0 even while some holder still keeps its record alive.
    if (window.destroyed)
        return 0;
    // The procedure may destroy the window; keep the record until it returns.
    const std::shared_ptr<CWindow> keep = CWindowManager::Instance().Find(window.handle);
    // Reading proc into a local fixes which procedure handles this message, even if the call
    // replaces window.proc.
    const WNDPROC proc = window.proc;
    return proc ? proc(window.handle, message, wParam, lParam) : DefWindowProcW(window.handle, message, wParam, lParam);
}

LRESULT DeliverQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window)
        return 0;
    // A queued WM_TIMER with a nonzero lParam carries the TIMERPROC that SetTimer handed to the
    // window's target. It is called with the current tick count, and the window procedure never
    // sees the message.
    if (message == WM_TIMER && lParam != 0) {
        reinterpret_cast<TIMERPROC>(lParam)(hwnd, WM_TIMER, wParam, GetTickCount());
        return 0;
    }
    return Deliver(window, message, wParam, lParam);
}

} // namespace plat::detail

namespace {

// Copies at most size - 1 characters and always adds a terminator, returning the count without it.
// For example, text "Hello" with size 4 writes "Hel" and returns 3. A null buffer or zero size
// writes nothing and returns 0.
LRESULT CopyWindowText(const CWindow& window, WPARAM size, LPARAM buffer)
{
    auto* target = reinterpret_cast<LPWSTR>(buffer);
    if (!target || size == 0)
        return 0;
    // The size - 1 cannot wrap, because size 0 was rejected above.
    const std::size_t length = std::min<std::size_t>(window.text.size(), size - 1);
    std::copy_n(window.text.begin(), length, target);
    target[length] = 0;
    return static_cast<LRESULT>(length);
}

// Checks in order: outside the window, client area, menu bar, vertical and horizontal scroll
// strips, caption, and otherwise the border.
LRESULT DefaultHitTest(const CWindow& window, LPARAM lParam)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT outer = window.ScreenRect();
    if (!PtInRect(&outer, point))
        return HTNOWHERE;
    const POINT origin = window.ClientOriginOnScreen();
    const RECT client = window.ClientRect();
    // ClientRect supplies the width and height here, so the client area on screen is built from
    // the client origin.
    const RECT clientOnScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    if (PtInRect(&clientOnScreen, point))
        return HTCLIENT;
    if (plat::detail::MenuBarHitTest(window, point) == HTMENU)
        return HTMENU;
    // The scroll strips are the band right of the client area (vertical) and below it
    // (horizontal), limited to the client's span on the other axis.
    if ((window.style & WS_VSCROLL) && point.x >= clientOnScreen.right && point.y >= clientOnScreen.top &&
        point.y < clientOnScreen.bottom)
        return HTVSCROLL;
    if ((window.style & WS_HSCROLL) && point.y >= clientOnScreen.bottom && point.x >= clientOnScreen.left &&
        point.x < clientOnScreen.right)
        return HTHSCROLL;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; WS_BORDER alone
    // gives HTBORDER here.
    if ((window.style & WS_CAPTION) == WS_CAPTION && point.y < clientOnScreen.top)
        return HTCAPTION;
    return HTBORDER;
}

// Returns 1 after filling and 0 when the class has no background brush. The 0 leaves BeginPaint to
// report fErase as TRUE.
LRESULT EraseWithClassBrush(const CWindow& window, WPARAM hdc)
{
    HBRUSH brush = window.windowClass->background;
    if (!brush)
        return 0;
    const RECT client = window.ClientRect();
    FillRect(reinterpret_cast<HDC>(hdc), &client, brush);
    return 1;
}

// Reactivating a top-level window gives the focus back to the window in it that had it last.
void RestoreFocusOnActivation(CWindow& window)
{
    CThreadUiState& thread = CThreadUiState::Current();
    auto focus = CWindowManager::Instance().Find(thread.focus);
    // When the focus is already inside this window, it is left where it is.
    if (focus && focus->IsDescendantOf(&window))
        return;
    auto last = CWindowManager::Instance().Find(window.lastFocus);
    // The remembered window is used only while it is still inside this window and enabled;
    // otherwise the top-level window takes the focus itself.
    if (last && last->IsDescendantOf(&window) && last->EffectivelyEnabled())
        SetFocus(last->handle);
    else
        SetFocus(window.handle);
}

LRESULT SetCursorDefault(CWindow& window, WPARAM wParam, LPARAM lParam)
{
    // A child's parent decides first, and any nonzero answer from it ends the handling.
    if (window.IsChild() && window.parent && plat::detail::Deliver(*window.parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
    // The low word of lParam is the hit-test code, so the class cursor is set only over the client
    // area.
    if (static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))) == HTCLIENT && window.windowClass->cursor) {
        SetCursor(window.windowClass->cursor);
        return TRUE;
    }
    return FALSE;
}

void SetRedraw(CWindow& window, bool on)
{
    // Turning redraw off only sets the flag, and the next paint pass drops the window from the
    // paint path. Turning it on re-marks the window if it still needs painting, then invalidates
    // it with its children and frame.
    window.redrawOff = !on;
    if (!on)
        return;
    plat::detail::RemarkPaintPath(window);
    RedrawWindow(window.handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// The colours a control draws with unless its parent chooses others: text
// on the button face, the window colour for text boxes and lists.
LRESULT DefaultControlColor(UINT message, WPARAM hdc)
{
    // Edit controls and list boxes draw on the window colour; every other WM_CTLCOLOR message uses
    // the button face.
    const bool windowGround = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    const int ground = windowGround ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(reinterpret_cast<HDC>(hdc), GetSysColor(windowGround ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(reinterpret_cast<HDC>(hdc), GetSysColor(ground));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(ground));
}

LRESULT PassToParent(CWindow& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Top-level windows, and children without a parent, answer 0.
    if (window.IsChild() && window.parent)
        return plat::detail::Deliver(*window.parent, message, wParam, lParam);
    return 0;
}

void SendSizeAndMoveAfterPositionChange(CWindow& window, const WINDOWPOS& pos)
{
    // WM_MOVE carries the client origin, and WM_SIZE carries the client width and height cut to 16
    // bits each.
    if (!(pos.flags & SWP_NOCLIENTMOVE)) {
        const POINT origin = window.ClientOrigin();
        plat::detail::Deliver(window, WM_MOVE, 0, MAKEPOINTLPARAM(origin.x, origin.y));
    }
    if (!(pos.flags & SWP_NOCLIENTSIZE)) {
        const RECT client = window.ClientRect();
        plat::detail::Deliver(window, WM_SIZE, SIZE_RESTORED,
                              MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
}

} // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // An unknown handle answers 0, as does any message not handled below.
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A null name leaves the text as it was.
        if (create && create->lpszName)
            window->text = create->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        // A null lParam clears the text.
        window->text = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
        return TRUE;
    case WM_GETTEXT:
        return CopyWindowText(*window, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The BeginPaint and EndPaint pair clears the pending update. Without it the window would
        // keep needing paint and get WM_PAINT on every pass.
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseWithClassBrush(*window, wParam);
    case WM_NCHITTEST:
        return DefaultHitTest(*window, lParam);
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
        else if ((wParam & 0xFFF0) == SC_KEYMENU)
            plat::detail::OpenMenuBarByLetter(*window, static_cast<char16_t>(lParam));
        return 0;
    case WM_SYSCHAR:
        // Alt with a letter opens the menu bar of the top-level window around the focus.
        SendMessageW(window->Root()->handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTMENU))
            plat::detail::OpenMenuBarAt(*window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_ACTIVATE:
        // Only top-level windows restore focus on activation; children ignore WM_ACTIVATE.
        if (LOWORD(wParam) != WA_INACTIVE && !window->IsChild())
            RestoreFocusOnActivation(*window);
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_MOUSEACTIVATE: {
        // A parent's nonzero answer wins; otherwise the window asks to be activated.
        const LRESULT parentAnswer = PassToParent(*window, message, wParam, lParam);
        return parentAnswer ? parentAnswer : MA_ACTIVATE;
    }
    case WM_SETCURSOR:
        return SetCursorDefault(*window, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        return PassToParent(*window, message, wParam, lParam);
    case WM_SETREDRAW:
        SetRedraw(*window, wParam != 0);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return DefaultControlColor(message, wParam);
    case WM_WINDOWPOSCHANGED:
        // lParam must point to a WINDOWPOS.
        SendSizeAndMoveAfterPositionChange(*window, *reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    default:
        return 0;
    }
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // On the owning thread this is a direct, re-entrant call.
    if (window->ownerLoop->IsOwnerThread())
        return plat::detail::Deliver(window, message, wParam, lParam);
    LRESULT result = 0;
    // The handle is looked up again inside the call, because the window can be destroyed before
    // the owner loop runs it. A vanished window leaves the result at 0.
    window->ownerLoop->Call([&] {
        if (auto again = CWindowManager::Instance().Find(hwnd))
            result = plat::detail::Deliver(again, message, wParam, lParam);
    });
    return result;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Whenever the manager refuses the post, the error reported is an invalid handle.
    if (CWindowManager::Instance().Post(hwnd, message, wParam, lParam))
        return TRUE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Unlike Deliver, a null procedure gives 0 here rather than DefWindowProcW.
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    // Messages for windows that FindOwned does not return are dropped with 0.
    if (!msg || !CWindowManager::Instance().FindOwned(msg->hwnd))
        return 0;
    return plat::detail::DeliverQueued(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int)
{
    // The exit code is not used.
    plat::CEventLoop::Current().Quit();
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    if (hwnd) {
        // A window timer goes to the window's target, keeping the caller's id. A zero id is
        // reported as 1.
        auto window = CWindowManager::Instance().FindOwned(hwnd);
        if (!window || !window->target)
            return 0;
        window->target->SetTimer(id, elapseMs, reinterpret_cast<LPARAM>(proc));
        return id ? id : 1;
    }
    // Timers without a window need a callback to call.
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CThreadUiState& thread = CThreadUiState::Current();
    auto existing = thread.threadTimers.find(id);
    // Reusing a known id replaces its loop timer and keeps the id. An unknown id, including 0, is
    // replaced by the next counter value; after ids 1 and 2, the next new timer gets 3.
    if (existing != thread.threadTimers.end())
        thread.Loop().KillTimer(existing->second);
    else
        id = ++thread.nextThreadTimerId;
    thread.threadTimers[id] =
        thread.Loop().SetTimer(elapseMs, [proc, id] { proc(nullptr, WM_TIMER, id, GetTickCount()); });
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    if (hwnd) {
        auto window = CWindowManager::Instance().FindOwned(hwnd);
        // TRUE only when the window has a target and that target knew the id.
        return window && window->target && window->target->KillTimer(id) ? TRUE : FALSE;
    }
    CThreadUiState& thread = CThreadUiState::Current();
    auto it = thread.threadTimers.find(id);
    if (it == thread.threadTimers.end())
        return FALSE;
    // The loop timer is stopped before the table entry goes, so the id can no longer fire.
    thread.Loop().KillTimer(it->second);
    thread.threadTimers.erase(it);
    return TRUE;
}

DWORD GetTickCount()
{
    return plat::CClock::TickCount();
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // A null text shows as empty, and a null caption as "Error".
    return plat::CMessageBoxService::Current().Show(owner, text ? text : u"", caption ? caption : u"Error", type);
}

BOOL MessageBeep(UINT type)
{
    plat::CMessageBoxService::Current().Beep(type);
    return TRUE;
}
