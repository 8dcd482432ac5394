// The transparent image over static windows of the headless window system:
// pictures written as BMP files into a private folder, the key-coloured
// pixels painted in the background colour, the window fitted to the
// picture, the cross without one, and loads that fail keeping what was shown.
#include "display/containers/TransparentImage.h"

#include "platform/ui/BmpWriter.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TempFiles.h"
#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using display::CDibBuffer;
using display::CTransparentImage;

// kDark is the one non-white colour in the test pictures, so a pixel that still shows it after
// keying proves that only key-coloured pixels changed.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDark = RGB(10, 40, 90);
constexpr COLORREF kGrey = RGB(128, 128, 128);
// The same grey as kGrey, packed as opaque ARGB for SetBackgroundColor; the copied pixels are
// compared with kGrey through ColourAt.
constexpr std::uint32_t kGreyArgb = 0xFF808080u;
// The resource number the test module's bitmap has (see CMakeLists.txt).
constexpr UINT kResourceBitmap = 7;

// Widens each byte to one char16_t without decoding UTF-8, so the path only comes out as written
// when it is ASCII.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// A width x height picture: white with a dark pixel at (1, 0), the bottom-left pixel white.
plat::CPicture WhiteWithDarkPixel(int width, int height)
{
    plat::CPicture picture(width, height);
    // The fill makes every pixel white, the bottom-left one included; the tests expect white to
    // become the key colour, so every pixel except the dark one at (1, 0) in the top row gets
    // keyed.
    picture.Fill(0, 0, width, height, plat::CPicture::Opaque(kWhite));
    picture.SetColor(1, 0, kDark);
    return picture;
}

COLORREF ColourAt(const plat::CPicture& picture, int x, int y)
{
    const std::uint32_t pixel = picture.Pixel(x, y);
    // Pixel packs a pixel as 0xAARRGGBB; the shifts pull out red, green and blue and drop alpha,
    // so 0xFF808080 gives RGB(128, 128, 128).
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Each test gets a fresh private folder for its bitmap files and a visible popup parent that holds
// its static child windows; the destructor removes both.
class TransparentImageTest : public ::testing::Test {
protected:
    TransparentImageTest()
    {
        std::string error;
        // The creation error is dropped; the helpers add file names straight onto m_folder, so
        // they rely on it ending in a separator.
        m_folder = plat::CTempFiles::CreatePrivateFolder("image", error);
        m_parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    ~TransparentImageTest() override
    {
        // Destroying the parent also destroys every static child created by the test, so the tests
        // do not destroy their own windows.
        DestroyWindow(m_parent);
        std::error_code ignored;
        // The error_code overload reports failure through ignored rather than throwing, so a
        // failed cleanup cannot throw out of the destructor.
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Children are visible so that InvalidateRect and UpdateWindow in Painted actually deliver a
    // WM_PAINT to them.
    HWND Static(int x, int y, int width, int height, DWORD style = 0)
    {
        return CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | style, x, y, width, height, m_parent,
                               nullptr, nullptr, nullptr);
    }

    std::u16string WriteBmp(const std::string& name, const plat::CPicture& picture)
    {
        std::string error;
        const std::string path = m_folder + name;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; the path comes back even when the write failed.
        EXPECT_TRUE(plat::CBmpWriter::WriteFile(picture, path, error)) << error;
        return Wide(path);
    }

    std::u16string WriteBytes(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder + name;
        // The unnamed stream writes and closes at the end of this statement, so the file is
        // complete before its path is handed to LoadFromFile.
        std::ofstream(path, std::ios::binary) << bytes;
        return Wide(path);
    }

    static std::shared_ptr<const plat::CPaintRecord> Painted(HWND window)
    {
        // Invalidating the whole client area and then calling UpdateWindow sends WM_PAINT at once,
        // so the record fetched next belongs to this paint.
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return plat::GetPaintRecord(window);
    }

    // The picture the last paint copied into the window; null when none.
    static std::shared_ptr<const plat::CPicture> CopiedPicture(HWND window)
    {
        const auto record = Painted(window);
        if (!record)
            return nullptr;
        const auto pictures = record->OfKind(plat::EDrawOp::Picture);
        // The last Picture operation is taken when one paint copies more than one picture.
        return pictures.empty() ? nullptr : pictures.back().picture;
    }

    static SIZE ClientSize(HWND window)
    {
        RECT client{};
        GetClientRect(window, &client);
        return {client.right - client.left, client.bottom - client.top};
    }

    // Folder path of the test's files, used as a prefix for every file name.
    std::string m_folder;
    // Popup parent of every static window; it stays null if creation failed.
    HWND m_parent = nullptr;
};

TEST_F(TransparentImageTest, StartsWithTheButtonFaceAndNoPicture)
{
    CTransparentImage image;
    // The default background is the system button-face colour with alpha 0xFF, packed as ARGB like
    // SetBackgroundColor's argument.
    EXPECT_EQ(image.GetBackgroundColor(), 0xFF000000u | (GetRValue(GetSysColor(COLOR_BTNFACE)) << 16) |
                                              (GetGValue(GetSysColor(COLOR_BTNFACE)) << 8) |
                                              GetBValue(GetSysColor(COLOR_BTNFACE)))
        << "button face, opaque";
    // 77 and 88 are sentinels: GetSize returns 1 without a picture and must not write its outputs.
    std::uint32_t width = 77;
    std::uint32_t height = 88;
    EXPECT_EQ(image.GetSize(&width, &height), 1) << "no picture";
    EXPECT_EQ(width, 77u) << "width untouched";
    EXPECT_EQ(height, 88u) << "height untouched";
}

TEST_F(TransparentImageTest, AWindowIsAttachedOnce)
{
    const HWND window = Static(0, 0, 20, 20);
    CTransparentImage image;
    CTransparentImage other;
    EXPECT_TRUE(image.AttachWindow(window)) << "first attach";
    // Attaching fails when this image already holds a window or when the window already belongs to
    // another image.
    EXPECT_FALSE(image.AttachWindow(window)) << "the same window again";
    EXPECT_FALSE(image.AttachWindow(Static(30, 0, 20, 20))) << "a second window";
    EXPECT_FALSE(other.AttachWindow(window)) << "another image on an attached window";
    EXPECT_EQ(image.GetWindow(), window) << "the window kept";
}

TEST_F(TransparentImageTest, KeyColouredPixelsArePaintedInTheBackground)
{
    const HWND window = Static(0, 0, 6, 4);
    CTransparentImage image;
    image.SetBackgroundColor(kGreyArgb);
    ASSERT_TRUE(image.AttachWindow(window));
    // LoadFromFile returns 0 on success and 1 on failure, as the later tests check.
    ASSERT_EQ(image.LoadFromFile(WriteBmp("key.bmp", WhiteWithDarkPixel(6, 4))), 0) << "loaded";

    const auto copied = CopiedPicture(window);
    ASSERT_NE(copied, nullptr) << "the picture was copied into the window";
    ASSERT_EQ(copied->Width(), 6) << "copied width";
    ASSERT_EQ(copied->Height(), 4) << "copied height";
    // Both white pixels, the bottom-left key pixel and another one in the top row, come out in the
    // grey background.
    EXPECT_EQ(ColourAt(*copied, 0, 3), kGrey) << "bottom-left pixel keyed";
    EXPECT_EQ(ColourAt(*copied, 5, 0), kGrey) << "another white pixel keyed";
    EXPECT_EQ(ColourAt(*copied, 1, 0), kDark) << "dark pixel unchanged";
    // KeyColour and Background are kept in blue-green-red order: index 0 of the white key is blue
    // 255, and index 2 of the grey background is red 128.
    const auto& key = image.GetColorKeyBitmap().KeyColour();
    EXPECT_EQ(key[0], 255) << "key blue";
    EXPECT_EQ(image.GetColorKeyBitmap().Background()[2], 128) << "background red";
}

TEST_F(TransparentImageTest, AWindowOfAnotherSizeIsFittedBeforeItIsPainted)
{
    const HWND window = Static(20, 30, 11, 11, WS_BORDER);
    RECT before{};
    GetWindowRect(window, &before);
    const SIZE clientBefore = ClientSize(window);
    // The border sizes are measured rather than assumed, so the expected outer size holds for
    // whatever frame WS_BORDER adds.
    const int borderWidth = (before.right - before.left) - clientBefore.cx;
    const int borderHeight = (before.bottom - before.top) - clientBefore.cy;
    CTransparentImage image;
    ASSERT_TRUE(image.AttachWindow(window));
    ASSERT_EQ(image.LoadFromFile(WriteBmp("wide.bmp", WhiteWithDarkPixel(193, 73))), 0) << "loaded";

    // The first paint after the load only resizes the window to the picture and copies nothing, so
    // a second paint is needed to see the picture.
    EXPECT_EQ(CopiedPicture(window), nullptr) << "the first paint draws nothing";
    RECT after{};
    GetWindowRect(window, &after);
    EXPECT_EQ(ClientSize(window).cx, 193) << "client width";
    EXPECT_EQ(ClientSize(window).cy, 73) << "client height";
    EXPECT_EQ(after.right - after.left, 193 + borderWidth) << "window width with borders";
    EXPECT_EQ(after.bottom - after.top, 73 + borderHeight) << "window height with borders";
    // Only the size changes; the window keeps its top-left corner.
    EXPECT_EQ(after.left, before.left) << "left kept";
    EXPECT_EQ(after.top, before.top) << "top kept";

    const auto copied = CopiedPicture(window);
    ASSERT_NE(copied, nullptr) << "the second paint draws";
    EXPECT_EQ(copied->Width(), 193) << "drawn width";
    EXPECT_EQ(ColourAt(*copied, 1, 0), kDark) << "drawn pixel";
}

TEST_F(TransparentImageTest, ATwoPixelWideRowComposesTwoPixels)
{
    const HWND window = Static(0, 0, 2, 3);
    CTransparentImage image;
    image.SetBackgroundColor(kGreyArgb);
    ASSERT_TRUE(image.AttachWindow(window));
    ASSERT_EQ(image.LoadFromFile(WriteBmp("narrow.bmp", WhiteWithDarkPixel(2, 3))), 0) << "loaded";
    ASSERT_NE(CopiedPicture(window), nullptr) << "painted";

    const auto& target = image.GetColorKeyBitmap().Target();
    ASSERT_NE(target.Pixels(), nullptr) << "target pixels";
    // A row of two pixels is 6 bytes rounded up to a multiple of 4, so 8, which leaves bytes 6 and
    // 7 as padding; the source block is 44 + 24 + 16 = 84 bytes.
    EXPECT_EQ(CDibBuffer::RowSize(2), 8u) << "row size";
    EXPECT_EQ(CDibBuffer::SourceBlockSize(2, 3), 44u + 2 * 4 * 3 + 16) << "source block";
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Target rows are stored bottom-up, 8 bytes apart, with 3 bytes per pixel in
        // blue-green-red order, so red sits at offsets 2 and 5.
        const BYTE* pixels = target.Pixels() + 8 * row;
        EXPECT_EQ(pixels[6], 0) << "padding byte 6 untouched";
        EXPECT_EQ(pixels[7], 0) << "padding byte 7 untouched";
        // Row 2 (bottom-up) is the picture's top row, whose second pixel is dark.
        const BYTE expectedRed = row == 2 ? GetRValue(kDark) : 128;
        EXPECT_EQ(pixels[0 + 2], 128) << "first pixel keyed";
        EXPECT_EQ(pixels[3 + 2], expectedRed) << "second pixel";
    }
}

TEST_F(TransparentImageTest, WithoutAPictureTheWindowShowsACross)
{
    const HWND window = Static(0, 0, 30, 20);
    CTransparentImage image;
    ASSERT_TRUE(image.AttachWindow(window));
    // A missing file returns 1 and leaves the image without a picture.
    EXPECT_EQ(image.LoadFromFile(Wide(m_folder + "missing.bmp")), 1) << "missing file";

    const auto record = Painted(window);
    ASSERT_NE(record, nullptr) << "painted";
    const auto lines = record->OfKind(plat::EDrawOp::Line);
    // With no picture the paint draws two diagonals across the 30 x 20 client area, from (0, 0) to
    // (30, 20) and from the bottom edge to (30, 0).
    ASSERT_EQ(lines.size(), 2u) << "two diagonals";
    EXPECT_EQ(lines[0].from.x, 0) << "first from left";
    EXPECT_EQ(lines[0].from.y, 0) << "first from top";
    EXPECT_EQ(lines[0].to.x, 30) << "first to right";
    EXPECT_EQ(lines[0].to.y, 20) << "first to bottom";
    EXPECT_EQ(lines[1].from.y, 20) << "second from bottom";
    EXPECT_EQ(lines[1].to.x, 30) << "second to right";
    EXPECT_EQ(lines[1].to.y, 0) << "second to top";
}

TEST_F(TransparentImageTest, ALoadReplacesThePictureAndAFailedOneKeepsIt)
{
    const HWND window = Static(0, 0, 4, 4);
    CTransparentImage image;
    ASSERT_TRUE(image.AttachWindow(window));
    ASSERT_EQ(image.LoadFromFile(WriteBmp("first.bmp", WhiteWithDarkPixel(4, 4))), 0) << "first load";
    const HBITMAP first = image.GetBitmap();

    plat::CPicture second(4, 4);
    second.Fill(0, 0, 4, 4, plat::CPicture::Opaque(kDark));
    second.SetColor(2, 2, kWhite);
    ASSERT_EQ(image.LoadFromFile(WriteBmp("second.bmp", second)), 0) << "second load";
    BITMAP info{};
    // GetObjectW returns 0 for a handle that no longer exists, which shows that a successful load
    // deleted the earlier bitmap.
    EXPECT_EQ(GetObjectW(first, sizeof(info), &info), 0) << "the earlier bitmap deleted";
    // The second picture's bottom-left pixel is dark, so the key changes to dark and its red byte
    // becomes 10.
    EXPECT_EQ(image.GetColorKeyBitmap().KeyColour()[2], GetRValue(kDark)) << "the new key";
    const HBITMAP kept = image.GetBitmap();

    struct Case {
        const char* name;
        std::u16string path;
    };
    // Every failing load, whether the bytes cannot be decoded, the file is empty or the file is
    // missing, must leave the second picture in place and on screen.
    const Case cases[] = {
        {"undecodable bytes", WriteBytes("broken.bmp", "BM not a bitmap at all")},
        {"empty file", WriteBytes("empty.png", "")},
        {"missing file", Wide(m_folder + "missing.bmp")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image.LoadFromFile(c.path), 1) << c.name;
        EXPECT_EQ(image.GetBitmap(), kept) << c.name << ": picture kept";
        std::uint32_t width = 0;
        // GetSize accepts a null height pointer and returns 0 while a picture is loaded.
        EXPECT_EQ(image.GetSize(&width, nullptr), 0) << c.name << ": size answered";
        EXPECT_EQ(width, 4u) << c.name << ": width kept";
        const auto copied = CopiedPicture(window);
        ASSERT_NE(copied, nullptr) << c.name << ": still painted";
        EXPECT_EQ(ColourAt(*copied, 2, 2), kWhite) << c.name << ": the second picture shown";
    }
}

TEST_F(TransparentImageTest, ResourcesLoadByTheLowSixteenBitsOfTheirNumber)
{
    const HWND window = Static(0, 0, 10, 10);
    CTransparentImage image;
    ASSERT_TRUE(image.AttachWindow(window));
    // 0x10007 loads resource 7 from the test's own module, because only the low 16 bits of the
    // number are used.
    EXPECT_EQ(image.LoadResource(0x10000 | kResourceBitmap), 0) << "own module, high bits ignored";
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    EXPECT_EQ(image.GetSize(&width, &height), 0) << "size";
    EXPECT_GT(width, 0u) << "width";
    EXPECT_GT(height, 0u) << "height";
    const HBITMAP kept = image.GetBitmap();
    // The module has no bitmap 999, so the load returns 1 and the current picture stays.
    EXPECT_EQ(image.LoadResource(999), 1) << "no such bitmap";
    EXPECT_EQ(image.GetBitmap(), kept) << "picture kept";
}

TEST_F(TransparentImageTest, AnEmptyUpdateRectangleGoesToThePreviousProcedure)
{
    const HWND window = Static(0, 0, 10, 10);
    CTransparentImage image;
    ASSERT_TRUE(image.AttachWindow(window));
    // With an empty update rectangle the image leaves WM_PAINT to the window's previous procedure,
    // so the return value is not the image's 1.
    ValidateRect(window, nullptr);
    EXPECT_NE(SendMessageW(window, WM_PAINT, 0, 0), 1) << "not drawn by the image";
    // Invalidating without erasing gives a non-empty update rectangle, so the image paints and
    // returns 1.
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_EQ(SendMessageW(window, WM_PAINT, 0, 0), 1) << "drawn by the image";
}

TEST_F(TransparentImageTest, APictureLoadedBeforeItsWindowPaintsIntoIt)
{
    CTransparentImage image;
    image.SetBackgroundColor(kGreyArgb);
    // A picture loaded before any window is attached is kept and drawn into the window on its
    // first paint.
    ASSERT_EQ(image.LoadFromFile(WriteBmp("early.bmp", WhiteWithDarkPixel(5, 5))), 0) << "loaded without a window";
    const HWND window = Static(0, 0, 5, 5);
    ASSERT_TRUE(image.AttachWindow(window)) << "attached afterwards";
    const auto copied = CopiedPicture(window);
    ASSERT_NE(copied, nullptr) << "painted into the window";
    EXPECT_EQ(ColourAt(*copied, 0, 4), kGrey) << "keyed pixel";
    EXPECT_EQ(ColourAt(*copied, 1, 0), kDark) << "dark pixel";
}

TEST_F(TransparentImageTest, ADestroyedWindowReleasesTheImage)
{
    const HWND window = Static(0, 0, 4, 4);
    CTransparentImage image;
    ASSERT_TRUE(image.AttachWindow(window));
    ASSERT_EQ(image.LoadFromFile(WriteBmp("gone.bmp", WhiteWithDarkPixel(4, 4))), 0) << "loaded";
    // Destroying the window makes the image forget it, so the image can be attached to a new
    // window.
    DestroyWindow(window);
    EXPECT_EQ(image.GetWindow(), nullptr) << "window forgotten";
    EXPECT_TRUE(image.AttachWindow(Static(0, 0, 4, 4))) << "a new window can be attached";
}

} // namespace
