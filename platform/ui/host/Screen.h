#pragma once
// The Screen object: the mouse pointer the application shows over all its
// windows, the twips per pixel of the screen and the active form.
#include "platform/base/HResult.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/ScreenUnits.h"

namespace plat {

class CForm;

// Screen.MousePointer values.
constexpr int vbDefault = 0;
constexpr int vbArrow = 1;
constexpr int vbIbeam = 3;
constexpr int vbHourglass = 11;

class CScreen {
public:
    static int MousePointer();
    // Sets the pointer (vbDefault lets each window choose its own again); 380 for a value outside 0 to 15 and 99.
    static HRESULT SetMousePointer(int pointer);
    // Whether a value is a pointer: 0 to 15, or 99 (custom).
    static bool IsMousePointer(int pointer);
    // The standard cursor a pointer shows; the arrow for those the window layer does not draw.
    static LPCWSTR CursorOf(int pointer);
    static constexpr int TwipsPerPixelX() { return kTwipsPerPixel; }
    static constexpr int TwipsPerPixelY() { return kTwipsPerPixel; }
    // In twips.
    static int Width();
    static int Height();
    static CForm* ActiveForm();
};

} // namespace plat
