#pragma once
// A registered window class: what every window of the class starts with.
#include "platform/ui/WindowTypes.h"

#include <string>

namespace plat {

struct CWindowClass {
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HCURSOR cursor = nullptr;
    HICON icon = nullptr;
    HBRUSH background = nullptr;
    int windowCount = 0;
};

} // namespace plat
