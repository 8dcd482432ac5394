#pragma once
// Draws a window and everything in it as a person would see it: the window
// tree is painted first (so every recording is complete), then each visible
// window's frame and recorded drawing are replayed, parents below children,
// children in z-order and clipped to their parent's client area; the
// visible windows the root owns (a tip, a drop-down) come last, clipped to
// the root. Text goes through pango; run it on the thread that owns the
// window.
#include "platform/ui/WindowTypes.h"

#include <string>

namespace plat {

class CWindowRenderer {
public:
    // Writes a PNG as large as the window; false with `error` set when it cannot.
    static bool RenderToPng(HWND root, const std::string& path, std::string& error);
};

} // namespace plat
