// The window classes every process has.
#include "platform/ui/ButtonControl.h"
#include "platform/ui/ComboBoxControl.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditControl.h"
#include "platform/ui/ListBoxControl.h"
#include "platform/ui/ScrollBarControl.h"
#include "platform/ui/Painting.h"
#include "platform/ui/StaticControl.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/Windowing.h"

#include <mutex>

namespace plat::detail {

namespace {

// Follows the Win32 convention that a system colour index plus one stands for that colour's brush.
HBRUSH SystemColorBrush(int index)
{
    return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(index + 1));
}

// The controls that paint their whole client area themselves have no class background.
void Register(WNDPROC proc, LPCWSTR name, UINT style = 0, HBRUSH background = nullptr, LPCWSTR cursor = IDC_ARROW)
{
    WNDCLASSEXW windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = proc;
    windowClass.hCursor = LoadCursorW(nullptr, cursor);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

} // namespace

void RegisterBuiltinClasses()
{
    static std::once_flag once;
    // call_once registers the classes exactly once, even when several threads call this at the
    // same time.
    std::call_once(once, [] {
        // Edit controls get an I-beam cursor and the window background colour, and static controls
        // get the button face; the remaining classes get no background brush.
        Register(&CEditControl::WindowProc, CEditControl::kClassName, CS_DBLCLKS, SystemColorBrush(COLOR_WINDOW),
                 IDC_IBEAM);
        Register(&CStaticControl::WindowProc, CStaticControl::kClassName, 0, SystemColorBrush(COLOR_BTNFACE));
        Register(&CButtonControl::WindowProc, CButtonControl::kClassName, CS_DBLCLKS);
        Register(&CComboBoxControl::WindowProc, CComboBoxControl::kClassName, CS_DBLCLKS);
        Register(&CListBoxControl::WindowProc, CListBoxControl::kClassName, CS_DBLCLKS);
        Register(&CScrollBarControl::WindowProc, CScrollBarControl::kClassName, CS_DBLCLKS);
        // Dialogs use DefDlgProcW directly as their window procedure.
        Register(&DefDlgProcW, kDialogClassName, CS_DBLCLKS);
    });
}

} // namespace plat::detail
