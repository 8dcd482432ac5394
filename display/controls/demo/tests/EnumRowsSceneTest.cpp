// The scene "enum_rows" drawn by the renderer: the list's selected row in
// the highlight colour, the second radio button's dot, boxes A and C
// checked and B not, and the static's text run, at points read back from
// the windows.
#include "display/controls/demo/EnumRowsScene.h"

#include "display/controls/EnumDisplayCtrl.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using picklens::CEnumDisplayCtrl;
using namespace picklens::demo;

// Every channel must be below 100: RGB(90, 90, 90) counts as dark, and RGB(90, 90, 100) does not.
bool IsDark(COLORREF colour)
{
    return GetRValue(colour) < 100 && GetGValue(colour) < 100 && GetBValue(colour) < 100;
}

// Dark pixels in the mark of a button: the square at its left edge, one
// row high, without the mark's frame.
int DarkInMark(const plat::CPicture& png, HWND button)
{
    const RECT place = ScreenRectOf(button);
    const LONG middle = (place.top + place.bottom) / 2;
    int dark = 0;
    // Samples 7 rows (middle - 3 to middle + 3) by 8 columns (left + 3 to left + 10), so the count
    // runs from 0 to 56.
    for (LONG y = middle - 3; y <= middle + 3; ++y)
        for (LONG x = place.left + 3; x <= place.left + 10; ++x)
            dark += IsDark(PixelAt(png, x, y)) ? 1 : 0;
    return dark;
}

} // namespace

TEST(EnumRowsScene, SelectionDotChecksAndStaticTextShow)
{
    plat::CPangoTextMetrics metrics;
    // The Pango metrics are in place for the test's scope, so the scene is built and rendered with
    // them.
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("enum_rows");
    ASSERT_NE(registered, nullptr) << "the scene is registered";
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr) << "built";
    CEnumDisplayCtrl* list = EnumRowsSceneControl(scene, kListRow);
    CEnumDisplayCtrl* radio = EnumRowsSceneControl(scene, kRadioRow);
    CEnumDisplayCtrl* shown = EnumRowsSceneControl(scene, kStaticRow);
    CEnumDisplayCtrl* boxes = EnumRowsSceneControl(scene, kCheckRow);
    ASSERT_TRUE(list && radio && shown && boxes) << "the displays";
    ASSERT_EQ(radio->GetButtons().size(), 3u) << "three radio buttons";
    ASSERT_EQ(boxes->GetButtons().size(), 3u) << "three check boxes";
    char16_t text[32] = {};
    GetWindowTextW(shown->GetValueWindow(), text, 32);
    // The static shows the entry text after a leading blank, which the pixel scan at the end also
    // checks.
    EXPECT_EQ(std::u16string(text), u" Low") << "the static's text";

    const std::shared_ptr<plat::CPicture> png = RenderScene(scene, "enum-rows-scene");
    ASSERT_NE(png, nullptr) << "rendered";

    HWND listWindow = list->GetValueWindow();
    // The entries are Off, Low and High, so index 1 is the row value 1.
    ASSERT_EQ(SendMessageW(listWindow, LB_GETCURSEL, 0, 0), 1) << "Low selected";
    const LONG itemHeight = static_cast<LONG>(SendMessageW(listWindow, LB_GETITEMHEIGHT, 0, 0));
    const RECT listPlace = ScreenRectOf(listWindow);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Rows begin 2 px below the list's top: with an item height of 16, the second row's middle is
    // top + 26 and the first's is top + 10, both probed 25 px in from the right edge.
    EXPECT_EQ(PixelAt(*png, listPlace.right - 25, listPlace.top + 2 + itemHeight + itemHeight / 2), highlight)
        << "the second row in the highlight colour";
    EXPECT_NE(PixelAt(*png, listPlace.right - 25, listPlace.top + 2 + itemHeight / 2), highlight)
        << "the first row not";

    EXPECT_GT(DarkInMark(*png, radio->GetButtons()[1]->GetButtonWindow()), 0) << "the second radio's dot";
    EXPECT_EQ(DarkInMark(*png, radio->GetButtons()[0]->GetButtonWindow()), 0) << "no dot in the first";
    // The check-box value 5 is 1 + 4, so boxes A and C are set and B is clear.
    const bool checked[] = {true, false, true};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(DarkInMark(*png, boxes->GetButtons()[i]->GetButtonWindow()) > 0, checked[i]) << "box " << i;

    const RECT staticPlace = ScreenRectOf(shown->GetValueWindow());
    const LONG middle = (staticPlace.top + staticPlace.bottom) / 2;
    LONG first = -1;
    // Scans columns from left to right within 4 rows of the middle; the first < 0 test ends the
    // outer loop at the first column that holds a dark pixel.
    for (LONG x = staticPlace.left + 2; x < staticPlace.right - 2 && first < 0; ++x)
        for (LONG y = middle - 4; y <= middle + 4; ++y)
            if (IsDark(PixelAt(*png, x, y)))
                first = x;
    ASSERT_GE(first, 0) << "the static's text is drawn";
    EXPECT_GE(first - staticPlace.left, 4) << "after its leading blank";
    // Ends the scene; its parts then disconnect and close the displays.
    DestroyWindow(scene);
}
