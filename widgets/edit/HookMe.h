#pragma once
// The shared hook of the top-level windows that clsSubClass objects watch
// (module MHookMe). A per-thread registry maps each watched window to its
// clsWndSubClass under the key "#" + the handle in decimal; the window
// carries two properties while it is hooked: "ObjectPointer", the address
// of its list (not counted: the registry owns the list), and
// "OldWindowProc", its procedure from before, which MHookMe_WindowProc
// replaced. The hook goes with the window's last subscriber or after the
// window's WM_DESTROY; the registry entry stays until the subscribers leave.
#include "platform/ui/WindowTypes.h"

#include <memory>

class clsSubClass;
class clsWndSubClass;

constexpr char16_t kHookObjectPointer[] = u"ObjectPointer";
constexpr char16_t kHookOldWindowProc[] = u"OldWindowProc";

// Adds the subscriber to the window's list, making the list (and the hook) first when the window has none.
void MHookMe_Subscribe(HWND window, std::shared_ptr<clsSubClass> subscriber);
// Takes the subscriber off the window's list; an emptied list leaves the
// registry. Nothing for a window without a list.
void MHookMe_Unsubscribe(HWND window, const clsSubClass* subscriber);
// Hooks the window for the list, unless it carries a non-zero "OldWindowProc" already.
void MHookMe_InstallHook(HWND window, clsWndSubClass& list);
// Gives a hooked window its procedure back and removes both properties.
void MHookMe_RemoveHook(HWND window);
// The procedure of every hooked window: its list's WindowProc, 0 for a
// window without "ObjectPointer"; after WM_DESTROY the hook goes.
LRESULT MHookMe_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window's list in this thread's registry; null when it has none.
clsWndSubClass* MHookMe_Find(HWND window);
