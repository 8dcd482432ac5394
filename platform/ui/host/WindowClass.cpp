/*
 * Registers a window class under a name only when the process has none by that name yet, so later
 * calls for the same name do nothing.
 */
#include "platform/ui/host/WindowClass.h"

#include "platform/ui/Windowing.h"

namespace plat {

void EnsureWindowClass(const char16_t* name, WNDPROC procedure, HBRUSH background, UINT style)
{
    WNDCLASSEXW existing;
    if (GetClassInfoExW(nullptr, name, &existing))
        return;
    WNDCLASSEXW windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

} // namespace plat
