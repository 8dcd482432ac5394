/*
 * Checks how resources built into a module are found and loaded. It covers the module handle from
 * ThisModuleInstance, bitmap, icon and cursor resources, string tables, and CImageBitmap decoding
 * from resources and from files. It also covers masked icon drawing, and a library opened at run
 * time whose resources disappear when it is unloaded. The id constants name resources embedded in
 * this test program, and file loads resolve names under UI_TEST_RESOURCES through ResourcePath.
 * The tests use plain TEST and need no window fixture.
 */
#include "platform/base/DynamicLibrary.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ImageBitmap.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

#include <string>

using plat::ThisModuleInstance;

namespace {

// The resources this test program embeds (tests/CMakeLists.txt).
constexpr WORD kCheckBitmap = 101;
constexpr WORD kDotIcon = 102;
constexpr WORD kPointerCursor = 103;

// Widens each byte of the joined path to one UTF-16 unit; this matches the plain ASCII file names
// used here.
std::u16string ResourcePath(const char* name)
{
    const std::string path = std::string(UI_TEST_RESOURCES) + name;
    return std::u16string(path.begin(), path.end());
}

// Selects the bitmap into a memory DC to read one pixel, then puts the previous object back before
// deleting the DC so the bitmap is no longer selected anywhere.
COLORREF PixelOfBitmap(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return color;
}

} // namespace

TEST(ModuleResources, TheModuleHandleIsTheSameEverywhereInTheModuleAndFits32Bits)
{
    HINSTANCE module = ThisModuleInstance();
    ASSERT_NE(module, nullptr);
    // The address of a function in this program maps back to this program's module handle.
    EXPECT_EQ(plat::CModuleResources::Instance().ModuleOf(reinterpret_cast<const void*>(&PixelOfBitmap)), module);
    const LONG asLong = HandleToLong(module);
    // HandleToLong keeps 32 bits, and going back through ULONG zero-extends, so equality shows
    // that the handle lies below 2 to the 32.
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(static_cast<ULONG>(asLong))), module)
        << "a module handle survives a trip through a 32-bit long";
    // CModuleResources::Instance is code of the window layer, so its address maps to a different
    // module.
    EXPECT_NE(
        plat::CModuleResources::Instance().ModuleOf(reinterpret_cast<const void*>(&plat::CModuleResources::Instance)),
        module)
        << "the window layer is another module";
    EXPECT_EQ(plat::CModuleResources::Instance().ModuleOf(nullptr), nullptr);
}

TEST(ModuleResources, BitmapResourcesLoadAsNewBitmaps)
{
    HBITMAP bitmap = LoadBitmapW(ThisModuleInstance(), MAKEINTRESOURCEW(kCheckBitmap));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    ASSERT_NE(GetObjectW(bitmap, sizeof(info), &info), 0);
    // The embedded bitmap is 3 by 2, with a red top-left pixel and a yellow bottom-right one.
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(PixelOfBitmap(bitmap, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOfBitmap(bitmap, 2, 1), RGB(255, 255, 0));
    HBITMAP second = LoadBitmapW(ThisModuleInstance(), MAKEINTRESOURCEW(kCheckBitmap));
    EXPECT_NE(second, bitmap) << "each load makes its own bitmap";
    DeleteObject(second);
    DeleteObject(bitmap);

    struct Case {
        const char* label;
        HINSTANCE module;
        WORD id;
    };
    // Each case must make LoadBitmapW return null: an id with no resource, an id that names an
    // icon, no module, and a handle value that the test expects no module to have.
    const Case missing[] = {
        {"unknown number", ThisModuleInstance(), 999},
        {"an icon is no bitmap", ThisModuleInstance(), kDotIcon},
        {"no module", nullptr, kCheckBitmap},
        {"another module", reinterpret_cast<HINSTANCE>(0x7FFF0000), kCheckBitmap},
    };
    for (const Case& c : missing)
        EXPECT_EQ(LoadBitmapW(c.module, MAKEINTRESOURCEW(c.id)), nullptr) << c.label;
}

TEST(ModuleResources, IconsAndCursorsAreSharedAndSizedLikeWin32)
{
    HICON icon = LoadIconW(ThisModuleInstance(), MAKEINTRESOURCEW(kDotIcon));
    ASSERT_NE(icon, nullptr);
    // LoadIconW returns the same handle for the same module and id.
    EXPECT_EQ(LoadIconW(ThisModuleInstance(), MAKEINTRESOURCEW(kDotIcon)), icon) << "shared";
    EXPECT_TRUE(DestroyIcon(icon));
    // DestroyIcon reports success, yet the shared icon still resolves at the default 32-pixel
    // size.
    ASSERT_NE(plat::IconPicture(icon), nullptr) << "a shared icon outlives DestroyIcon";
    EXPECT_EQ(plat::IconPicture(icon)->Width(), 32);

    // Asking for an explicit 16 by 16 without LR_SHARED gives a separate handle of its own;
    // destroying it really frees it, so a second DestroyIcon fails.
    HANDLE small = LoadImageW(ThisModuleInstance(), MAKEINTRESOURCEW(kDotIcon), IMAGE_ICON, 16, 16, 0);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small, icon);
    EXPECT_EQ(plat::IconPicture(static_cast<HICON>(small))->Pixel(8, 8), 0xFFFFFF00u) << "the 16-colour image";
    EXPECT_TRUE(DestroyIcon(static_cast<HICON>(small)));
    EXPECT_EQ(plat::IconPicture(static_cast<HICON>(small)), nullptr) << "destroyed";
    EXPECT_FALSE(DestroyIcon(static_cast<HICON>(small)));

    // A file icon asked for at 24 by 24 comes back 24 wide.
    HANDLE fromFile = LoadImageW(nullptr, ResourcePath("dot.ico").c_str(), IMAGE_ICON, 24, 24, LR_LOADFROMFILE);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(plat::IconPicture(static_cast<HICON>(fromFile))->Width(), 24) << "scaled to the size asked for";
    DestroyIcon(static_cast<HICON>(fromFile));
    // The same bitmap file is refused as IMAGE_ICON but loads as IMAGE_BITMAP.
    EXPECT_EQ(LoadImageW(nullptr, ResourcePath("check.bmp").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr)
        << "a bitmap file is no icon";
    HANDLE bitmapFile = LoadImageW(nullptr, ResourcePath("check.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    EXPECT_NE(bitmapFile, nullptr);
    DeleteObject(bitmapFile);

    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HCURSOR>(32512)) << "standard cursors stay numbers";
    HCURSOR cursor = LoadCursorW(ThisModuleInstance(), MAKEINTRESOURCEW(kPointerCursor));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(LoadCursorW(ThisModuleInstance(), MAKEINTRESOURCEW(kPointerCursor)), cursor);
    // The cursor's entry in the GDI object table carries the cursor flag and the hot spot that the
    // next checks read.
    const auto object = plat::CGdiObjectTable::Instance().Icon(cursor);
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->cursor);
    EXPECT_EQ(object->hotSpot, (POINT{6, 10})) << "hot spot (3, 5) scaled from 16 to 32 pixels";
    // With a module given, IDC_ARROW is looked up in that module's resources, and this module has
    // no such cursor.
    EXPECT_EQ(LoadCursorW(ThisModuleInstance(), IDC_ARROW), nullptr) << "the module has no such cursor";
}

TEST(ModuleResources, StringsLoadFromTheModulesTable)
{
    HINSTANCE module = ThisModuleInstance();
    WCHAR buffer[64];
    // String 1001 is 10 units long; with a 4-unit buffer one unit goes to the terminator, so 3 are
    // copied.
    EXPECT_EQ(LoadStringW(module, 1001, buffer, 64), 10);
    EXPECT_EQ(std::u16string(buffer), u"DEVICENAME");
    EXPECT_EQ(LoadStringW(module, 1001, buffer, 4), 3) << "cut to the buffer";
    EXPECT_EQ(std::u16string(buffer), u"DEV");
    // "Line one" (8) plus the newline (1) plus "line two" (8) gives 17.
    EXPECT_EQ(LoadStringW(module, 1002, buffer, 64), 17);
    EXPECT_EQ(std::u16string(buffer), u"Line one\nline two") << "escapes";
    LoadStringW(module, 1003, buffer, 64);
    EXPECT_EQ(std::u16string(buffer), u"Gr\u00fc\u00dfe") << "UTF-8 in the table";

    const char16_t* readOnly = nullptr;
    // A buffer size of 0 makes LoadStringW store a pointer to the string in the table and return
    // its length; the test reads exactly 10 units instead of relying on a terminator.
    EXPECT_EQ(LoadStringW(module, 1001, reinterpret_cast<LPWSTR>(&readOnly), 0), 10);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(std::u16string(readOnly, 10), u"DEVICENAME");

    // Seeding the first unit shows that the failed load still writes an empty string.
    buffer[0] = u'x';
    EXPECT_EQ(LoadStringW(module, 4711, buffer, 64), 0);
    EXPECT_EQ(buffer[0], u'\0') << "an unknown string leaves an empty buffer";
    EXPECT_EQ(LoadStringW(nullptr, 1001, buffer, 64), 0);
}

TEST(ModuleResources, ImageBitmapsTellDecodedFromNotDecoded)
{
    // 0x10000 | 101 loads as resource 101, since only the low 16 bits of the id are used.
    const auto fromResource = plat::CImageBitmap::FromResource(ThisModuleInstance(), 0x10000 | kCheckBitmap);
    ASSERT_NE(fromResource, nullptr);
    EXPECT_EQ(fromResource->GetLastStatus(), plat::EImageStatus::Ok) << "only the low 16 bits of the id count";
    EXPECT_EQ(fromResource->GetWidth(), 3u);
    EXPECT_EQ(fromResource->GetHeight(), 2u);
    HBITMAP bitmap = nullptr;
    // The background 0xFF808080 shows up as RGB(128, 128, 128) wherever the image is transparent,
    // as the icon check below relies on.
    EXPECT_EQ(fromResource->GetHBITMAP(0xFF808080u, &bitmap), plat::EImageStatus::Ok);
    EXPECT_EQ(PixelOfBitmap(bitmap, 1, 0), RGB(0, 255, 0));
    DeleteObject(bitmap);

    const auto icon = plat::CImageBitmap::FromFile(ResourcePath("dot.ico"));
    ASSERT_TRUE(icon->Decoded());
    EXPECT_EQ(icon->GetHBITMAP(0xFF808080u, &bitmap), plat::EImageStatus::Ok);
    EXPECT_EQ(PixelOfBitmap(bitmap, 0, 0), RGB(128, 128, 128)) << "transparent corner over the background";
    EXPECT_EQ(PixelOfBitmap(bitmap, 16, 16), RGB(0, 0, 255));
    DeleteObject(bitmap);

    struct Case {
        const char* label;
        std::unique_ptr<plat::CImageBitmap> image;
        plat::EImageStatus status;
    };
    // Each failure still yields an object; its status says why, and GetHBITMAP repeats that
    // status.
    Case failures[] = {
        {"missing file", plat::CImageBitmap::FromFile(ResourcePath("missing.png")), plat::EImageStatus::FileNotFound},
        {"not an image", plat::CImageBitmap::FromFile(ResourcePath("strings.txt")),
         plat::EImageStatus::UnknownImageFormat},
        {"no such resource", plat::CImageBitmap::FromResource(ThisModuleInstance(), 999),
         plat::EImageStatus::InvalidParameter},
    };
    for (Case& c : failures) {
        ASSERT_NE(c.image, nullptr) << c.label << ": the object exists";
        EXPECT_FALSE(c.image->Decoded()) << c.label;
        EXPECT_EQ(c.image->GetLastStatus(), c.status) << c.label;
        EXPECT_EQ(c.image->GetWidth(), 0u) << c.label;
        // Seeding the out-parameter with a non-null value proves that a failing GetHBITMAP clears
        // it.
        bitmap = reinterpret_cast<HBITMAP>(1);
        EXPECT_EQ(c.image->GetHBITMAP(0xFF000000u, &bitmap), c.status) << c.label;
        EXPECT_EQ(bitmap, nullptr) << c.label;
    }
}

TEST(Icons, DrawIconExKeepsTheMaskedPixelsTransparentAndScales)
{
    // The icon is loaded at 16 by 16 and drawn onto a 40 by 40 cyan bitmap, so any pixel the
    // drawing leaves alone still reads cyan.
    HICON icon = static_cast<HICON>(LoadImageW(ThisModuleInstance(), MAKEINTRESOURCEW(kDotIcon), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(icon, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 40);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    HBRUSH cyan = CreateSolidBrush(RGB(0, 255, 255));
    const RECT all{0, 0, 40, 40};
    FillRect(dc, &all, cyan);

    // Width and height 0 draw the icon at its own 16-pixel size, with its centre at (8, 8).
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 255)) << "transparent corner";
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(255, 255, 0)) << "icon pixel";
    // Drawn at (20, 0) scaled to 20 by 20: (38, 18) falls in the scaled transparent border and
    // (30, 10) in the middle.
    ASSERT_TRUE(DrawIconEx(dc, 20, 0, icon, 20, 20, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 20 + 18, 18), RGB(0, 255, 255)) << "scaled border stays transparent";
    EXPECT_EQ(GetPixel(dc, 20 + 10, 10), RGB(255, 255, 0));
    EXPECT_TRUE(DrawIconEx(dc, 0, 20, icon, 0, 0, 0, cyan, DI_MASK)) << "background only";
    // A null icon makes DrawIconEx fail.
    EXPECT_FALSE(DrawIconEx(dc, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));

    // The previous object goes back into the DC before the bitmap is deleted.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteObject(cyan);
    DeleteDC(dc);
    DestroyIcon(icon);
}

TEST(ModuleResources, ALoadedModuleBringsItsOwnResourcesAndTakesThemAlongWhenUnloaded)
{
    std::string error;
    // On failure Open leaves a message in error, which the assertion prints.
    auto library = plat::CDynamicLibrary::Open(UI_RESOURCE_TEST_MODULE, error);
    ASSERT_NE(library, nullptr) << error;
    // The library exports ResourceModuleInstance, which returns the library's own module handle.
    const auto instanceOf = library->Function<HINSTANCE (*)()>("ResourceModuleInstance");
    ASSERT_NE(instanceOf, nullptr);
    HINSTANCE module = instanceOf();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module, ThisModuleInstance()) << "a module handle of its own";
    // At most 0x7FFFFFFF means the handle fits a signed 32-bit long.
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(module), 0x7FFFFFFFu) << "fits a long";

    HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(301));
    EXPECT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
    // Bitmap 301 and string 1 belong only to the library, so this program's module has neither.
    EXPECT_EQ(LoadBitmapW(ThisModuleInstance(), MAKEINTRESOURCEW(301)), nullptr) << "not this program's";
    WCHAR buffer[32];
    EXPECT_EQ(LoadStringW(module, 1, buffer, 32), 15);
    EXPECT_EQ(LoadStringW(ThisModuleInstance(), 1, buffer, 32), 0);

    // Unloading the library withdraws its resources, so the same handle no longer loads anything.
    library.reset();
    EXPECT_EQ(LoadBitmapW(module, MAKEINTRESOURCEW(301)), nullptr) << "withdrawn with the module";
    EXPECT_EQ(LoadStringW(module, 1, buffer, 32), 0);
}
