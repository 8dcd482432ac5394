// The window classes every process has.
#include "platform/ui/EditControl.h"
#include "platform/ui/Painting.h"
#include "platform/ui/StaticControl.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/Windowing.h"

#include <mutex>

namespace plat::detail {

void RegisterBuiltinClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW edit;
        edit.style = CS_DBLCLKS;
        edit.lpfnWndProc = &CEditControl::WindowProc;
        edit.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
        edit.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
        edit.lpszClassName = CEditControl::kClassName;
        RegisterClassExW(&edit);

        WNDCLASSEXW label;
        label.lpfnWndProc = &CStaticControl::WindowProc;
        label.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        label.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
        label.lpszClassName = CStaticControl::kClassName;
        RegisterClassExW(&label);
    });
}

} // namespace plat::detail
