/*
 * Tests the image list functions. KeyedStrip builds a 48 x 16 bitmap of three keyed images, and
 * CGreenCanvas is a green 20 x 20 memory device context, so any pixel an image leaves transparent
 * reads back green. The tests cover adding with a key colour, adding with a separate mask bitmap,
 * adding and replacing icons at the list's size, removing images, and the failure values for bad
 * handles, sizes and indexes.
 */
#include "CommonControlsTestSupport.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/commctrl/ImageList.h"

#include <memory>

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// Three 16-pixel images in a row, each a blue 8 x 8 square on the key colour.
HBITMAP KeyedStrip()
{
    // Fill's end coordinates are exclusive: the background fill of 0 to 48 covers the whole
    // 48-pixel width.
    plat::CPicture strip(48, 16);
    strip.Fill(0, 0, 48, 16, plat::CPicture::Opaque(kKey));
    for (int image = 0; image < 3; ++image)
        strip.Fill(image * 16 + 4, 4, image * 16 + 12, 12, plat::CPicture::Opaque(kBlue));
    return plat::CreateBitmapFromPicture(strip);
}

// A memory device context over a green 20 x 20 bitmap.
class CGreenCanvas {
public:
    CGreenCanvas() : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(CreateCompatibleBitmap(m_dc, 20, 20))
    {
        // The bitmap that was selected before is kept so the destructor can put it back before
        // deleting the canvas bitmap and the device context.
        m_previous = SelectObject(m_dc, m_bitmap);
        HBRUSH green = CreateSolidBrush(kGreen);
        const RECT all{0, 0, 20, 20};
        FillRect(m_dc, &all, green);
        DeleteObject(green);
    }
    ~CGreenCanvas()
    {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous = nullptr;
};

} // namespace

TEST(ImageList, AKeyedStripDrawsItsSecondImageLeavingTheKeyPixelsUntouched)
{
    // The list is 16 x 16 with ILC_MASK, room for 3 images and a grow count of 1.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 3, 1);
    HBITMAP strip = KeyedStrip();
    // ImageList_AddMasked returns the index of the first image it added. The 48-pixel strip
    // becomes three images, as the count shows.
    EXPECT_EQ(ImageList_AddMasked(list, strip, kKey), 0) << "the first image's index";
    EXPECT_EQ(ImageList_GetImageCount(list), 3);

    CGreenCanvas canvas;
    // Image 1 is drawn at 2,2, so canvas 3,3 is image pixel 1,1 (key), 10,10 is image pixel 8,8
    // (inside the blue 4 to 11 square), 17,17 is image pixel 15,15 (key), and 19,19 lies past the
    // image's last column at 17.
    ASSERT_TRUE(ImageList_Draw(list, 1, canvas.Dc(), 2, 2, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(canvas.Dc(), 2 + 1, 2 + 1), kGreen) << "a key pixel leaves the canvas as it was";
    EXPECT_EQ(GetPixel(canvas.Dc(), 2 + 8, 2 + 8), kBlue) << "the image's own pixel";
    EXPECT_EQ(GetPixel(canvas.Dc(), 2 + 15, 2 + 15), kGreen) << "its last key pixel";
    EXPECT_EQ(GetPixel(canvas.Dc(), 19, 19), kGreen) << "outside the image";

    DeleteObject(strip);
    EXPECT_TRUE(ImageList_Destroy(list));
}

TEST(ImageList, WithoutAMaskTheKeyColourIsDrawnAndAMaskBitmapMarksTransparentPixels)
{
    HBITMAP strip = KeyedStrip();
    // Without ILC_MASK the list has no mask, so the key colour passed below changes nothing. It
    // starts empty with a grow count of 4.
    HIMAGELIST opaque = ImageList_Create(16, 16, ILC_COLOR32, 0, 4);
    ImageList_AddMasked(opaque, strip, kKey);
    CGreenCanvas unmasked;
    ImageList_Draw(opaque, 0, unmasked.Dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(unmasked.Dc(), 1, 1), kKey) << "a list without ILC_MASK keeps every pixel";

    plat::CPicture maskPicture(48, 16);
    // The mask is white in rows 0 to 7 and black in rows 8 to 15, across all three images.
    maskPicture.Fill(0, 0, 48, 8, plat::CPicture::Opaque(RGB(255, 255, 255)));
    maskPicture.Fill(0, 8, 48, 16, plat::CPicture::Opaque(RGB(0, 0, 0)));
    HBITMAP mask = plat::CreateBitmapFromPicture(maskPicture);
    HIMAGELIST masked = ImageList_Create(16, 16, ILC_MASK, 3, 0);
    // ImageList_Add takes the mask from the second bitmap instead of from a key colour.
    EXPECT_EQ(ImageList_Add(masked, strip, mask), 0);
    CGreenCanvas withMask;
    ImageList_Draw(masked, 2, withMask.Dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(GetPixel(withMask.Dc(), 1, 1), kGreen) << "white in the mask: transparent";
    // Pixel 1,14 is in the black half, so the image's own pixel is drawn, and that pixel is the
    // key magenta, which this list does not treat specially.
    EXPECT_EQ(GetPixel(withMask.Dc(), 1, 14), kKey) << "black in the mask: the image's pixel";

    DeleteObject(mask);
    DeleteObject(strip);
    ImageList_Destroy(opaque);
    ImageList_Destroy(masked);
}

TEST(ImageList, IconsJoinAtTheListsSizeAndEveryImageIsAPicture)
{
    // A 32 x 32 red picture added to a 16 x 16 list checks the scaling.
    auto red = std::make_shared<plat::CPicture>(32, 32);
    red->Fill(0, 0, 32, 32, plat::CPicture::Opaque(RGB(255, 0, 0)));
    HICON icon = plat::CreateIconFromPicture(red);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 1);
    // ImageList_ReplaceIcon returns the index it replaced.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
    const auto picture = plat::CImageList::Picture(list, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 16) << "scaled to the list";
    EXPECT_EQ(picture->Pixel(8, 8), plat::CPicture::Opaque(RGB(255, 0, 0)));
    // The list holds two images, 0 and 1, so index 2 gives no picture.
    EXPECT_EQ(plat::CImageList::Picture(list, 2), nullptr) << "past the last image";
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    // An index of -1 removes every image that is left.
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    DestroyIcon(icon);
    ImageList_Destroy(list);
}

TEST(ImageList, BadHandlesAndSizesAnswerFailure)
{
    // A width of 0 makes ImageList_Create fail with a null handle.
    EXPECT_EQ(ImageList_Create(0, 16, ILC_MASK, 1, 1), nullptr) << "no width";
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK, 1, 1);
    ASSERT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list)) << "destroyed twice";
    // After destruction the handle answers as a failed call: 0 images, and -1 from an add.
    EXPECT_EQ(ImageList_GetImageCount(list), 0) << "a destroyed list";
    EXPECT_EQ(ImageList_AddMasked(list, nullptr, kKey), -1) << "adding to a destroyed list";
    HIMAGELIST live = ImageList_Create(16, 16, ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_AddMasked(live, nullptr, kKey), -1) << "no bitmap";
    // The live list has no images yet, so drawing image 0 fails; the null device context is never
    // needed.
    EXPECT_FALSE(ImageList_Draw(live, 0, nullptr, 0, 0, ILD_NORMAL)) << "no image 0";
    ImageList_Destroy(live);
}
