// The status icon beside a row's value: the module's eighteen images in
// their fixed order, the image painted over what the window's own
// procedure paints, and the text "state(<index>)" a reader gets.
#include "display/base/StateIcon.h"

#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/ImageList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using display::CStateIcon;

// Tests the state icon on a visible 16 × 16 static popup that the fixture makes for each test and
// destroys after it. The shared image list is checked for its lifetime, from the first live icon
// to the last, and for the pixels at fixed indexes. Once the icon subclasses the window,
// WM_GETTEXT answers from the icon's index, and painting adds the image after the static's own
// drawing. Painted forces a repaint before reading the paint record, so draw operations can be
// counted before and after subclassing.
class StateIconTest : public ::testing::Test {
protected:
    StateIconTest()
    {
        m_window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 10, 10, 16, 16, nullptr, nullptr, nullptr,
                                   nullptr);
    }
    ~StateIconTest() override { DestroyWindow(m_window); }

    std::shared_ptr<const plat::CPaintRecord> Painted()
    {
        // Invalidating the whole client area with erase and then calling UpdateWindow makes the
        // window paint now, before its paint record is read.
        InvalidateRect(m_window, nullptr, TRUE);
        UpdateWindow(m_window);
        return plat::GetPaintRecord(m_window);
    }

    HWND m_window = nullptr;
};

// The colour of the picture's pixel, or CLR_INVALID where it is transparent.
COLORREF ColourAt(const plat::CPicture& picture, int x, int y)
{
    const std::uint32_t pixel = picture.Pixel(x, y);
    // The pixel is read with alpha in the top byte and red, green and blue below it, and a zero
    // alpha counts as transparent whatever the colour bytes hold; for example 0xFF00B000 gives
    // RGB(0, 176, 0), the green lamp's centre.
    if ((pixel >> 24) == 0)
        return CLR_INVALID;
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Only the top-left square of the icon's size is compared, so two pictures are equal here when
// that square matches, pixel for pixel.
bool SamePixels(const plat::CPicture& a, const plat::CPicture& b)
{
    for (int y = 0; y < CStateIcon::kImageSize; ++y)
        for (int x = 0; x < CStateIcon::kImageSize; ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

} // namespace

TEST_F(StateIconTest, TheModulesImagesLiveFromTheFirstIconToTheLast)
{
    EXPECT_EQ(CStateIcon::Images(), nullptr) << "no icon, no images";
    {
        CStateIcon first;
        const HIMAGELIST images = CStateIcon::Images();
        ASSERT_NE(images, nullptr) << "built by the first icon";
        EXPECT_EQ(ImageList_GetImageCount(images), CStateIcon::kImageCount) << "eighteen images";
        {
            CStateIcon second;
            EXPECT_EQ(CStateIcon::Images(), images) << "the second icon shares them";
        }
        EXPECT_EQ(CStateIcon::Images(), images) << "kept while an icon lives";
    }
    EXPECT_EQ(CStateIcon::Images(), nullptr) << "destroyed with the last icon";
}

TEST_F(StateIconTest, TheImagesStandInTheirFixedOrder)
{
    CStateIcon icon;
    const HIMAGELIST images = CStateIcon::Images();
    struct SCase {
        const char* what;
        int index;
        COLORREF centre;
    };
    // Point (8, 9) falls on each lamp's coloured body and (0, 0) on the mask colour; image 10 must
    // be transparent even at (8, 9).
    const SCase cases[] = {
        {"green lamp", 12, RGB(0, 176, 0)},    {"yellow lamp", 13, RGB(255, 224, 0)}, {"red lamp", 14, RGB(220, 0, 0)},
        {"grey lamp", 11, RGB(192, 192, 192)}, {"empty image", 10, CLR_INVALID},
    };
    for (const SCase& c : cases) {
        const auto picture = plat::CImageList::Picture(images, c.index);
        ASSERT_NE(picture, nullptr) << c.what;
        EXPECT_EQ(ColourAt(*picture, 8, 9), c.centre) << c.what;
        EXPECT_EQ(ColourAt(*picture, 0, 0), CLR_INVALID) << c.what << ": the mask colour is transparent";
    }
    EXPECT_FALSE(SamePixels(*plat::CImageList::Picture(images, 15), *plat::CImageList::Picture(images, 0)))
        << "the module has bitmap 4210 for image 15";
}

TEST_F(StateIconTest, TheWindowTextNamesTheIndex)
{
    CStateIcon icon;
    ASSERT_NE(icon.SubclassWindow(m_window), nullptr);
    struct SCase {
        const char* what;
        LONG index;
        WPARAM size;
        std::u16string text;
        LRESULT copied;
    };
    // The copied count leaves out the terminator: a buffer of 5 takes "stat" plus a zero, a buffer
    // of 1 only the zero, and a buffer of 10 just fits the nine characters of "state(12)".
    // "state(-1)" is nine characters too, so WM_GETTEXTLENGTH answers 9 in every row.
    const SCase cases[] = {
        {"a lamp", 12, 32, u"state(12)", 9},
        {"no image", -1, 32, u"state(-1)", 9},
        {"a buffer of 5", 12, 5, u"stat", 4},
        {"a buffer of 1", 12, 1, u"", 0},
        {"exactly the text and its terminator", 12, 10, u"state(12)", 9},
    };
    for (const SCase& c : cases) {
        icon.SetState(c.index);
        char16_t buffer[32];
        // Filling with '#' first means the string read back ends only where the handler wrote its
        // terminator, so a short copy cannot pass unseen.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(SendMessageW(m_window, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.copied) << c.what;
        EXPECT_EQ(std::u16string(buffer), c.text) << c.what;
        EXPECT_EQ(SendMessageW(m_window, WM_GETTEXTLENGTH, 0, 0), 9) << c.what;
    }
    char16_t untouched[4] = {u'#', u'#', u'#', 0};
    // A size of 0, a size that is negative when read as a signed count, and a null buffer all copy
    // nothing; size 0 must not even write a terminator.
    EXPECT_EQ(SendMessageW(m_window, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(untouched)), 0) << "size 0";
    EXPECT_EQ(std::u16string(untouched), u"###") << "size 0 writes nothing";
    EXPECT_EQ(SendMessageW(m_window, WM_GETTEXT, static_cast<WPARAM>(-3), reinterpret_cast<LPARAM>(untouched)), 0)
        << "a negative size";
    EXPECT_EQ(SendMessageW(m_window, WM_GETTEXT, 8, 0), 0) << "no buffer";
}

TEST_F(StateIconTest, TheImageIsPaintedOverWhatTheWindowPaints)
{
    // The static's own draw operations, counted before any icon exists, are the base that the
    // later counts are compared with.
    const std::size_t ownOps = Painted()->Ops().size();
    CStateIcon icon;
    const WNDPROC previous = icon.SubclassWindow(m_window);
    ASSERT_NE(previous, nullptr) << "the replaced procedure";
    EXPECT_EQ(icon.SubclassWindow(m_window), nullptr) << "an icon holds one window";

    const auto unset = Painted();
    EXPECT_EQ(unset->Ops().size(), ownOps) << "index -1 paints what the window paints";
    EXPECT_TRUE(unset->OfKind(plat::EDrawOp::Picture).empty()) << "index -1 paints no image";

    icon.SetState(14);
    const auto lamp = Painted();
    // With index 14 exactly one operation is added, and it comes last, so the image is drawn over
    // the static's painting rather than under it.
    ASSERT_EQ(lamp->Ops().size(), ownOps + 1) << "the window's own painting, then the image";
    const plat::CDrawOp& image = lamp->Ops().back();
    ASSERT_EQ(image.kind, plat::EDrawOp::Picture) << "the image last";
    EXPECT_EQ(image.rect, (RECT{0, 0, 16, 16})) << "at (0, 0)";
    EXPECT_TRUE(SamePixels(*image.picture, *plat::CImageList::Picture(CStateIcon::Images(), 14))) << "image 14";
}

TEST_F(StateIconTest, AnIconGoingFirstGivesTheWindowBackItsProcedure)
{
    const auto own = GetWindowLongPtrW(m_window, GWLP_WNDPROC);
    {
        CStateIcon icon;
        icon.SubclassWindow(m_window);
        icon.SetState(12);
        EXPECT_NE(GetWindowLongPtrW(m_window, GWLP_WNDPROC), own) << "taken over";
    }
    EXPECT_EQ(GetWindowLongPtrW(m_window, GWLP_WNDPROC), own) << "given back";
    // The text and the painting are checked as well, because a restored procedure pointer alone
    // would not show that the icon's handling has stopped.
    EXPECT_TRUE(Painted()->OfKind(plat::EDrawOp::Picture).empty()) << "no image afterwards";
    char16_t buffer[16] = {};
    SendMessageW(m_window, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer), u"") << "the static's own text again";

    CStateIcon icon;
    EXPECT_EQ(icon.SubclassWindow(nullptr), nullptr) << "no window";
}
