/*
 * Tests CScaleFace on a 300 × 200 pixel popup window, which it is attached to in SetUp and
 * detached from before the window is destroyed. The cases cover each fixed scale mode's measure of
 * the client area, a user scale with its own origin and an upward y axis, unit conversion through
 * ScaleX and ScaleY, text measuring and printing through the installed text metrics, and a filled
 * box read back from the window's paint record. Refused values must return runtime errors, whose
 * pending details TearDown takes.
 */
#include "platform/ui/host/ScaleFace.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

namespace {

class CScaleFaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A popup with no border style, so the client area is the full 300 × 200 pixels that every
        // expected measure below derives from.
        m_window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        m_scale.Attach(m_window);
    }
    void TearDown() override
    {
        // The face is detached while the window still exists.
        m_scale.Attach(nullptr);
        DestroyWindow(m_window);
        plat::SErrorDetails details;
        // Several tests end with refused calls; taking their details keeps pending error text from
        // leaking into the next test.
        plat::TakeErrorDetails(details);
    }

    HWND m_window = nullptr;
    plat::CScaleFace m_scale;
};

} // namespace

TEST_F(CScaleFaceTest, EachModeMeasuresTheClientAreaInItsUnit)
{
    struct Case {
        int mode;
        double width;
        double height;
    } cases[] = {
        {plat::vbTwips, 4500, 3000},
        {plat::vbPoints, 225, 150},
        {plat::vbPixels, 300, 200},
        {plat::vbCharacters, 37.5, 12.5},
        {plat::vbInches, 3.125, 2.0833333333333335},
        {plat::vbMillimeters, 79.375, 52.916666666666664},
        {plat::vbCentimeters, 7.9375, 5.2916666666666661},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_scale.SetScaleMode(c.mode), S_OK) << c.mode;
        EXPECT_DOUBLE_EQ(m_scale.ScaleWidth(), c.width) << c.mode;
        EXPECT_DOUBLE_EQ(m_scale.ScaleHeight(), c.height) << c.mode;
        EXPECT_EQ(m_scale.ScaleLeft(), 0) << c.mode;
    }
    EXPECT_EQ(m_scale.SetScaleMode(8), VbError(380)) << "himetric is only a unit of ScaleX";
    EXPECT_EQ(m_scale.SetScaleMode(-1), VbError(380));
}

TEST_F(CScaleFaceTest, AUserScaleMapsItsOriginAndSizeOntoTheClientArea)
{
    // Setting any of ScaleLeft, ScaleTop, ScaleWidth or ScaleHeight switches the face to the user
    // mode.
    ASSERT_EQ(m_scale.SetScaleLeft(-10), S_OK);
    EXPECT_EQ(m_scale.ScaleMode(), plat::vbUser);
    ASSERT_EQ(m_scale.SetScaleWidth(20), S_OK);
    ASSERT_EQ(m_scale.SetScaleTop(100), S_OK);
    ASSERT_EQ(m_scale.SetScaleHeight(-100), S_OK) << "y upwards";
    // Twenty units over 300 pixels is 15 pixels per unit, so x = 0 is 10 units from the left edge
    // at -10: 10 × 15 = 150 pixels.
    EXPECT_EQ(m_scale.XToPixels(0), 150);
    // A height of -100 over 200 pixels is -2 pixels per unit, so y = 50 lies (50 - 100) × -2 = 100
    // pixels down from a top of 100.
    EXPECT_EQ(m_scale.YToPixels(50), 100);
    // 300 pixels is 20 units, which added to the left of -10 gives 10.
    EXPECT_DOUBLE_EQ(m_scale.XFromPixels(300), 10);
    EXPECT_EQ(m_scale.SetScaleWidth(0), VbError(380));
    double inches = 0;
    ASSERT_EQ(m_scale.ScaleX(1440, plat::vbTwips, plat::vbInches, &inches), S_OK);
    EXPECT_DOUBLE_EQ(inches, 1);
    double units = 0;
    ASSERT_EQ(m_scale.ScaleX(150, plat::vbPixels, plat::vbUser, &units), S_OK);
    EXPECT_DOUBLE_EQ(units, 10) << "vbUser is this scale";
    ASSERT_EQ(m_scale.ScaleY(2540, plat::vbHimetric, plat::vbPixels, &units), S_OK);
    // 2540 himetric is one inch, which is 96 pixels at 96 pixels per inch.
    EXPECT_DOUBLE_EQ(units, 96);
    // 9 is not one of the scale units, so the conversion fails with error 5.
    EXPECT_EQ(m_scale.ScaleX(1, 9, plat::vbPixels, &units), VbError(5));
}

TEST_F(CScaleFaceTest, TextIsMeasuredThroughTheInstalledMetricsInTheScale)
{
    ASSERT_EQ(m_scale.SetScaleMode(plat::vbPixels), S_OK);
    const int width = plat::CTextMetrics::Current().TextWidth(m_scale.font, u"Pressure");
    const int line = plat::CTextMetrics::Current().LineHeight(m_scale.font);
    EXPECT_EQ(m_scale.TextWidth(u"Pressure"), width);
    EXPECT_EQ(m_scale.TextHeight(u"a\r\nb"), 2 * line) << "two lines";
    ASSERT_EQ(m_scale.SetScaleMode(plat::vbTwips), S_OK);
    // The pixel width counted in twips: 15 twips per pixel.
    EXPECT_EQ(m_scale.TextWidth(u"Pressure"), 15 * width);

    m_scale.currentX = 30;
    m_scale.currentY = 60;
    m_scale.Print(u"Pressure");
    EXPECT_EQ(m_scale.currentX, 0) << "back to the left edge";
    // Print leaves currentX at the left edge and moves currentY down one line height, counted in
    // twips.
    EXPECT_EQ(m_scale.currentY, 60 + 15 * line) << "one line down";
    m_scale.Line(0, 0, 150, 150);
    // Line leaves the current point at its end point.
    EXPECT_EQ(m_scale.currentX, 150);
    EXPECT_EQ(m_scale.SetDrawWidth(0), VbError(380));
    EXPECT_EQ(m_scale.SetDrawMode(17), VbError(380));
    EXPECT_EQ(m_scale.PaintPicture(nullptr, 0, 0), VbError(481));
    EXPECT_NE(m_scale.hDC(), nullptr);
}

TEST_F(CScaleFaceTest, AFilledBoxIsDrawnUnderDrawModeAndCoversBothCorners)
{
    ASSERT_EQ(m_scale.SetScaleMode(plat::vbPixels), S_OK);
    ASSERT_EQ(m_scale.SetDrawMode(R2_MASKPEN), S_OK);
    m_scale.Line(4, 5, 10, 12, RGB(224, 224, 224), plat::ELineShape::FilledBox);
    const auto record = plat::GetPaintRecord(m_window);
    ASSERT_NE(record, nullptr);
    const auto fills = record->OfKind(plat::EDrawOp::Fill);
    ASSERT_EQ(fills.size(), 1u) << "one box";
    // The rectangle's right and bottom are exclusive, so the corner (10, 12) is covered by a
    // rectangle up to 11 and 13.
    EXPECT_EQ(fills[0].rect, (RECT{4, 5, 11, 13})) << "both corners included";
    EXPECT_EQ(fills[0].rop2, R2_MASKPEN) << "the draw mode";
    EXPECT_EQ(fills[0].color, RGB(224, 224, 224));
    EXPECT_TRUE(record->OfKind(plat::EDrawOp::Line).empty()) << "no outline";
    // Drawing the box must not change the draw mode the face's owner set.
    EXPECT_EQ(m_scale.DrawMode(), R2_MASKPEN) << "the owner's mode stays";
}
