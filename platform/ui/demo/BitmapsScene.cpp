/*
 * Builds the "bitmaps" scene: BuildBitmapsScene registers a window class whose procedure only
 * handles WM_PAINT and creates a visible pop-up of the header's size at the screen's top left.
 * Each paint first draws the diagonal square off screen and copies it to (10, 10). It then fills
 * the cyan panel and draws the resource icon over it, so the icon's transparent corners show cyan.
 * The scene adds itself to the demo table from a static initialiser.
 */
#include "platform/ui/demo/BitmapsScene.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"

namespace plat::demo {

namespace {

constexpr const char16_t* kSceneClass = u"DemoBitmaps";
constexpr int kSquare = 90;

// White square with a red diagonal from its top-left corner, drawn in memory and copied to (x, y).
void BlitDiagonal(HDC target, int x, int y)
{
    HDC memory = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, kSquare, kSquare);
    // The bitmap must be selected into the memory DC before anything is drawn on it, and the
    // earlier bitmap is restored before it is deleted, because a GDI object still selected into a
    // DC should not be deleted.
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    const RECT all{0, 0, kSquare, kSquare};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HPEN red = CreatePen(PS_SOLID, 1, kDiagonalColor);
    HGDIOBJ previousPen = SelectObject(memory, red);
    MoveToEx(memory, 0, 0, nullptr);
    // LineTo leaves out its end point, so pixels (0, 0) to (89, 89) are drawn; after the copy to
    // (10, 10), square pixel (40, 40) lands on kDiagonalPoint (50, 50).
    LineTo(memory, kSquare, kSquare);
    SelectObject(memory, previousPen);
    DeleteObject(red);

    // SRCCOPY copies the memory pixels unchanged, so the white background hides whatever was under
    // the square.
    BitBlt(target, x, y, kSquare, kSquare, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void PaintScene(HWND hwnd)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    BlitDiagonal(hdc, 10, 10);

    HBRUSH cyan = CreateSolidBrush(kPanelColor);
    // The panel spans x 140 to 240 and y 10 to 100, so the icon's corner at (160, 30) falls inside
    // it.
    const RECT panel{140, 10, 240, 100};
    FillRect(hdc, &panel, cyan);
    DeleteObject(cyan);
    HICON disc = LoadIconW(ThisModuleInstance(), MAKEINTRESOURCEW(kDiscIcon));
    // A width and height of 0 without DI_DEFAULTSIZE draw the icon at the size stored in the
    // resource.
    DrawIconEx(hdc, kIconCornerPoint.x, kIconCornerPoint.y, disc, 0, 0, 0, nullptr, DI_NORMAL);
    EndPaint(hwnd, &paint);
}

LRESULT SceneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintScene(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Runs during static initialisation, so the scene can be found by name before main starts.
const CDemoSceneRegistration g_bitmaps({"bitmaps",
                                        "a memory bitmap with a red diagonal blitted into a window, a 16-colour "
                                        "icon over a cyan panel",
                                        &BuildBitmapsScene});

} // namespace

HWND BuildBitmapsScene()
{
    WNDCLASSEXW scene;
    scene.lpfnWndProc = &SceneProc;
    scene.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    scene.lpszClassName = kSceneClass;
    RegisterClassExW(&scene);
    return CreateWindowExW(0, kSceneClass, u"Bitmaps", WS_POPUP | WS_VISIBLE, 0, 0, kBitmapsSceneWidth,
                           kBitmapsSceneHeight, nullptr, nullptr, nullptr, nullptr);
}

} // namespace plat::demo
