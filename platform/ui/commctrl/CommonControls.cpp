// The common controls' window classes.
#include "platform/ui/commctrl/CommonControls.h"

#include "platform/ui/Painting.h"
#include "platform/ui/commctrl/HeaderControl.h"
#include "platform/ui/commctrl/ListViewControl.h"
#include "platform/ui/commctrl/ProgressBarControl.h"
#include "platform/ui/commctrl/TabControl.h"
#include "platform/ui/commctrl/ToolTipControl.h"

#include <mutex>

namespace {

// Only the style, procedure, arrow cursor and class name are set; every other field keeps its
// WNDCLASSEXW default.
void Register(WNDPROC proc, LPCWSTR name, UINT style = 0)
{
    WNDCLASSEXW windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = proc;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

} // namespace

void InitCommonControls()
{
    // call_once makes repeated or concurrent calls register the classes a single time; the header
    // and list view ask for CS_DBLCLKS so their windows get double-click messages.
    static std::once_flag once;
    std::call_once(once, [] {
        Register(&plat::CTabControl::WindowProc, plat::CTabControl::kClassName);
        Register(&plat::CHeaderControl::WindowProc, plat::CHeaderControl::kClassName, CS_DBLCLKS);
        Register(&plat::CListViewControl::WindowProc, plat::CListViewControl::kClassName, CS_DBLCLKS);
        Register(&plat::CToolTipControl::WindowProc, plat::CToolTipControl::kClassName);
        Register(&plat::CProgressBarControl::WindowProc, plat::CProgressBarControl::kClassName);
    });
}
