#pragma once
// A text picture of a window tree for exact tests: one line per window,
// parents before children, children from the top of the z-order:
//   <path> kind=<class> rect=(<l>,<t>,<r>,<b>) visible=<0|1> enabled=<0|1> caption="<text>"
// The path joins, from the root down, one segment per window: the class
// name followed by "#" and the control id (or, for an id of 0, "@" and the
// window's place among its siblings). The rectangle is in the parent's
// client coordinates (the screen's for the root); visible and enabled are
// what IsWindowVisible and IsWindowEnabled answer; the caption is UTF-8.
#include "platform/ui/WindowTypes.h"

#include <string>

namespace plat {

class CWindowTreeDump {
public:
    static std::string Dump(HWND root);
};

} // namespace plat
