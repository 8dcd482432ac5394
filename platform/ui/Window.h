#pragma once
// The record behind a window handle. Only the window layer's own functions
// use it; everybody else goes through the handle.
#include "platform/loop/MessageTarget.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/TwoEndedVector.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/WindowTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// A window property, kept by the atom of its name. A property set by a
// name as text holds a reference to that atom, given back when it goes.
struct SWindowProperty {
    ATOM atom = 0;
    HANDLE data = nullptr;
    bool holdsAtom = false;
};

struct CScrollBarState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
};

class CWindow {
public:
    CWindow(HWND handle, std::shared_ptr<CWindowClass> windowClass, std::uint32_t threadId);

    // Border, caption and scroll-bar widths around the client area, by style.
    RECT Insets() const;
    // The window rectangle in its parent's client coordinates (screen for a top-level window).
    RECT Rect() const { return m_rect; }
    void SetRect(const RECT& rect) { m_rect = rect; }
    // The client area as an origin-based rectangle.
    RECT ClientRect() const;
    // The top-left corner of the client area in the parent's client coordinates.
    POINT ClientOrigin() const;
    POINT ClientOriginOnScreen() const;
    RECT ScreenRect() const;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool HasMenuBar() const { return menu && !IsChild(); }
    bool OwnVisible() const { return (style & WS_VISIBLE) != 0; }
    bool OwnEnabled() const { return (style & WS_DISABLED) == 0; }
    // Visible itself and every parent.
    bool EffectivelyVisible() const;
    // Enabled itself and every parent.
    bool EffectivelyEnabled() const;
    CWindow* Root();
    bool IsDescendantOf(const CWindow* ancestor) const;

    // Null for no property of that atom.
    SWindowProperty* Property(ATOM atom);
    // The property's data; null for none.
    HANDLE TakeProperty(ATOM atom);
    void ClearProperties();

    const HWND handle;
    const std::shared_ptr<CWindowClass> windowClass;
    const std::uint32_t threadId;
    // The owning thread's loop, for messages sent from other threads.
    std::shared_ptr<CEventLoop> ownerLoop;

    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    DWORD contextHelpId = 0;
    CWindow* parent = nullptr;
    CWindow* owner = nullptr;
    // Top of the z-order first.
    CWindowList children;
    std::u16string text;
    // A few a window, looked up by atom at every message by some window procedures.
    std::vector<SWindowProperty> properties;

    bool updatePending = false;
    RECT update;
    bool erasePending = false;
    bool internalPaint = false;
    std::shared_ptr<CPaintRecord> record = std::make_shared<CPaintRecord>();
    // This window or one below it waits for its paint: the paint pass
    // follows these marks down from the top-level windows instead of
    // visiting every window of a page for the one that changed.
    bool paintPath = false;
    // The marked children, in no order; each knows its place in the list.
    std::vector<CWindow*> paintPathChildren;
    CWindow* paintPathParent = nullptr;
    std::size_t paintPathPlace = 0;

    // SB_HORZ, SB_VERT, or SB_CTL for a scroll-bar control.
    CScrollBarState& Scroll(int bar);
    // WM_SETREDRAW turned painting off.
    bool redrawOff = false;
    // Not 0: the process GetWindowThreadProcessId names instead of this one (a test's stand-in).
    DWORD foreignProcessId = 0;
    std::unique_ptr<CMessageTarget> target;
    bool destroying = false;
    std::atomic<bool> destroyed{false};
    // A top-level window's menu bar, and what the bar drew (in the bar's coordinates).
    HMENU menu = nullptr;
    std::shared_ptr<CPaintRecord> menuBarRecord;
    // The window inside this top-level window that had the focus when it was last deactivated.
    HWND lastFocus = nullptr;

private:
    RECT m_rect;
    // Made at the first use: most windows never have a scroll bar.
    std::unique_ptr<std::array<CScrollBarState, 3>> m_scroll;
};

} // namespace plat
