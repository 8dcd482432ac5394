/*
 * Builds the "items" scene: a scene window with a custom child row that paints each built-in
 * picture of a CKVXImageList, and five CKVXMenuItem controls hosted by prog id beneath it. The row
 * window keeps its own reference to its image list through a window property, set in AddImages and
 * released when the window is destroyed. The menu item class is registered in-process only around
 * the hosting calls. Afterwards the pointer is moved over one item so that it shows its hover
 * state. The scene enters itself in the demo scene list under the name "items".
 */
#include "widgets/demo/ItemsScene.h"

#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/edit/KVXImageList.h"
#include "widgets/edit/KVXMenuItem.h"

#include <cstdint>

namespace fieldwidgets::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;

constexpr char16_t kSceneClass[] = u"FieldwidgetsDemoItems";
constexpr char16_t kImagesClass[] = u"FieldwidgetsDemoImages";
// The image list whose pictures the row shows, held by the row's window.
constexpr char16_t kImagesProp[] = u"FieldwidgetsDemoImageList";
constexpr int kMargin = 10;
constexpr int kImagesTop = 10;
constexpr int kImagesHeight = 40;

// Null when the property was never set, or after WM_NCDESTROY has removed it.
CKVXImageList* ImagesOf(HWND row)
{
    return static_cast<CKVXImageList*>(GetPropW(row, kImagesProp));
}

// Each picture in a cell of its width plus 8 pixels, centred in the row's height.
void PaintImages(HWND row)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(row, &paint);
    if (CKVXImageList* images = ImagesOf(row)) {
        // A picture that fails to query or has no pixels is skipped and takes no cell, so the
        // pictures after it close up.
        int x = 0;
        for (std::int32_t id = 0; id < CKVXImageList::kBuiltInImages; ++id) {
            plat::CComPtr<IPicture> picture;
            images->Image(id).QueryInterface(picture);
            const auto pixels = picture ? picture->Pixels() : nullptr;
            if (!pixels)
                continue;
            // Each picture sits 4 pixels into its cell and is centred vertically: a 16-pixel-high
            // picture in the 40-pixel row is drawn at y 12, and the next cell starts 8 pixels past
            // its width.
            plat::DrawPicture(hdc, x + 4, (kImagesHeight - pixels->Height()) / 2, 0, 0, pixels);
            x += pixels->Width() + 8;
        }
    }
    EndPaint(row, &paint);
}

LRESULT ImagesProc(HWND row, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintImages(row);
        return 0;
    // WM_NCDESTROY is the last message the window gets, so the list's reference taken in AddImages
    // is given back here; removing the property first makes ImagesOf return null from then on.
    case WM_NCDESTROY:
        if (CKVXImageList* images = ImagesOf(row)) {
            RemovePropW(row, kImagesProp);
            images->Release();
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(row, message, wParam, lParam);
}

void RegisterImagesClass()
{
    // The static lambda registers the class once per process, however many scenes are built; a
    // registration that returned false is not tried again.
    static const bool registered = [] {
        WNDCLASSEXW imagesClass;
        imagesClass.lpfnWndProc = &ImagesProc;
        imagesClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        imagesClass.lpszClassName = kImagesClass;
        return RegisterClassExW(&imagesClass) != 0;
    }();
    (void)registered;
}

// Win32 takes a child window's control id in the HMENU parameter of CreateWindowExW.
HMENU ChildId(int id)
{
    return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id));
}

HWND AddImages(HWND scene)
{
    HWND row = CreateWindowExW(0, kImagesClass, u"", WS_CHILD | WS_VISIBLE, kMargin, kImagesTop,
                               kItemsSceneWidth - 2 * kMargin, kImagesHeight, scene, ChildId(kItemsSceneImages),
                               nullptr, nullptr);
    const auto images = plat::CreateComObject<CKVXImageList>();
    // The extra AddRef gives the window property a reference of its own, which ImagesProc releases
    // on WM_NCDESTROY.
    images->AddRef();
    SetPropW(row, kImagesProp, images.Get());
    return row;
}

// A command item hosted at `place` (scene pixels) with its caption and an icon of the image list.
CKVXMenuItem* AddItem(HWND scene, int id, RECT place, const char16_t* caption, kvxImageId icon)
{
    // Add creates the host by the item's prog id, so the menu item class must be registered at
    // that moment; when ControlIn finds no item, the caller gets null and skips its settings.
    auto* item =
        CSceneControlHost::ControlIn<CKVXMenuItem>(CSceneControlHost::Add(scene, CKVXMenuItem::kProgId, place, id));
    if (!item)
        return nullptr;
    item->SetCaption(caption);
    // Each item takes its icon from a fresh image list of its own.
    const auto images = plat::CreateComObject<CKVXImageList>();
    item->SetIcon(images->Image(icon).Get());
    return item;
}

const plat::demo::CDemoSceneRegistration g_items({"items",
                                                  "the state image list's pictures and command items: flat, hovered, "
                                                  "embossed, disabled with a shaded icon, with a wrapped caption",
                                                  &BuildItemsScene});

} // namespace

HWND BuildItemsScene()
{
    RegisterImagesClass();
    HWND scene = CSceneWindow::Create(kSceneClass, u"Items", kItemsSceneWidth, kItemsSceneHeight);
    AddImages(scene);
    // Registered only while the hosts make the items, so that the scene leaves no class behind.
    const DWORD cookie = plat::CClassTable::RegisterInProcess(CKVXMenuItem::ClassEntry());
    // Places are in scene pixels: the first row's items are 180 by 40. The wrapped item is 140
    // wide and 64 high, so its long caption has to break over lines.
    AddItem(scene, kItemsSceneFlat, RECT{10, 70, 190, 110}, u"Run method", kvxImageMethod);
    CKVXMenuItem* hovered = AddItem(scene, kItemsSceneHovered, RECT{220, 70, 400, 110}, u"Hovered", kvxImageMethod);
    if (CKVXMenuItem* embossed =
            AddItem(scene, kItemsSceneEmbossed, RECT{430, 70, 610, 110}, u"Open menu", kvxImageFolder))
        embossed->SetButtonMode(kvxButtonEmbossed);
    if (CKVXMenuItem* shaded =
            AddItem(scene, kItemsSceneShaded, RECT{10, 130, 190, 170}, u"Edit display", kvxImageDialog)) {
        shaded->SetAutoShadeIcon(true);
        shaded->SetEnabled(false);
    }
    if (CKVXMenuItem* wrapped = AddItem(scene, kItemsSceneWrapped, RECT{220, 122, 360, 186},
                                        u"Download the parameters to the device", kvxImageMethod))
        wrapped->SetButtonMode(kvxButtonEmbossed);
    // Revoked once all five hosts have been created, with the cookie taken above.
    plat::CClassTable::RevokeInProcess(cookie);
    // The pointer goes to client point (30, 20) of the hovered item, turned into screen
    // coordinates, so that item draws its hover edge; the test reads this back through Hovered().
    if (hovered)
        plat::CInputSimulator().MoveMouse(plat::CInputSimulator::OnScreen(hovered->hWnd(), 30, 20));
    return scene;
}

} // namespace fieldwidgets::demo
