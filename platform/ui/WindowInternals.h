#pragma once
// Helpers the window layer's own source files share; not for its users.
#include "platform/ui/Window.h"
#include "platform/ui/WindowTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::detail {

// Calls the window's current procedure (or DefWindowProcW without one).
LRESULT Deliver(const std::shared_ptr<CWindow>& window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT Deliver(CWindow& window, UINT message, WPARAM wParam, LPARAM lParam);
// A posted message or timer tick reaching the window on its thread.
LRESULT DeliverQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The list the window stands in: its parent's children or its thread's top-level windows.
CWindowList& Siblings(CWindow& window);
void Unlink(CWindow& window);
// Where a top-level window goes to stand on top of its band in `topLevel`:
// the WS_EX_TOPMOST windows come first, the others after them.
CWindowList::iterator TopOfBand(CWindowList& topLevel, const CWindow& window);

// Adds `rect` (client coordinates; null: the whole client area) to the
// update region; children below the window share it unless the window
// clips them, or always with `allChildren`.
void Invalidate(CWindow& window, const RECT* rect, bool erase, bool allChildren);
// Invalidates the part of the parent (or nothing for a top-level window) that the window covers.
void InvalidateCoveredArea(CWindow& window);
// Sends WM_PAINT to the window (and its descendants) that need it, parents first.
void PaintTree(const std::shared_ptr<CWindow>& window, bool descendants);
// Marks the window and the windows above it for the paint pass.
void MarkPaintPath(CWindow& window);
// Takes the window's mark off (its parent's list included).
void UnmarkPaintPath(CWindow& window);
// Marks the window again when it or a window below it still waits for its
// paint: the pass drops the marks of windows hidden or not drawing, and
// whatever shows or draws them again calls this.
void RemarkPaintPath(CWindow& window);
// The paint pass of the calling thread's loop.
void PaintPendingWindows();

// The window under a screen point (the thread's windows; transparent ones
// skipped), with its hit-test code; null when none.
HWND HitTest(POINT screen, LRESULT* hitCode);

// Activates or deactivates the calling thread's application.
void SetApplicationActive(bool active);
// Focus, capture and activation leave a window that goes away.
void ReleaseThreadState(CWindow& window);

void RegisterBuiltinClasses();

// One item of a menu.
struct CMenuItemData {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::u16string text;
    HMENU popup = nullptr;
};
// The items of a menu; null for an unknown handle.
std::vector<CMenuItemData>* MenuItems(HMENU menu);
// HTMENU for a screen point on the window's menu bar, else HTNOWHERE.
LRESULT MenuBarHitTest(const CWindow& window, POINT screen);
// Opens what the bar holds under the screen point (a click on its caption).
void OpenMenuBarAt(CWindow& window, POINT screen);
// Opens the bar's item whose access key is `letter` (Alt with the letter); false when none has it.
bool OpenMenuBarByLetter(CWindow& window, char16_t letter);

} // namespace plat::detail
