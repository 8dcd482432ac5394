// A module that lacks one of the state bitmaps (4210, image 15) shows the
// question mark of 4200 there; the other images keep their indexes.
#include "display/base/StateIcon.h"

#include "platform/ui/Picture.h"
#include "platform/ui/commctrl/ImageList.h"

#include <gtest/gtest.h>

namespace {

using display::CStateIcon;

bool SamePixels(HIMAGELIST images, int a, int b)
{
    const auto first = plat::CImageList::Picture(images, a);
    const auto second = plat::CImageList::Picture(images, b);
    if (!first || !second)
        return false;
    for (int y = 0; y < CStateIcon::kImageSize; ++y)
        for (int x = 0; x < CStateIcon::kImageSize; ++x)
            if (first->Pixel(x, y) != second->Pixel(x, y))
                return false;
    return true;
}

} // namespace

TEST(StateIconPartialImagesTest, AMissingBitmapShowsTheQuestionMark)
{
    CStateIcon icon;
    const HIMAGELIST images = CStateIcon::Images();
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), CStateIcon::kImageCount) << "still eighteen images";
    EXPECT_TRUE(SamePixels(images, 15, 0)) << "image 15 is the question mark";
    EXPECT_FALSE(SamePixels(images, 16, 0)) << "image 16 is its own";
    EXPECT_FALSE(SamePixels(images, 14, 0)) << "image 14 is its own";
}
