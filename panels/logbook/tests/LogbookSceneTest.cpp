// The scene "logbook" drawn as ui_demo draws it, with a few pixels checked
// at points read back from the page's controls: the grid line at the first
// column's right edge, the header row and a button.
#include "panels/logbook/demo/LogbookScene.h"
#include "panels/logbook/Logbook.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/ListViewFace.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A window's rectangle in the scene picture's pixels.
RECT InScene(HWND window, HWND scene)
{
    // Both rectangles are in screen coordinates; subtracting the scene's outer corner makes that
    // corner (0,0). For example, a box at screen x 150 in a scene whose outer left is 100 maps to
    // x 50.
    RECT box{}, outer{};
    GetWindowRect(window, &box);
    GetWindowRect(scene, &outer);
    OffsetRect(&box, -outer.left, -outer.top);
    return box;
}

// A point of a window's client area in the scene picture's pixels.
POINT ClientPointInScene(HWND window, HWND scene, int x, int y)
{
    // The point goes through screen coordinates and is then made relative to the scene's window
    // rectangle rather than its client area, so any frame offset of the scene is included.
    POINT point{x, y};
    ClientToScreen(window, &point);
    RECT outer{};
    GetWindowRect(scene, &outer);
    return POINT{point.x - outer.left, point.y - outer.top};
}

// Counts pixels exactly equal to the opaque form of `color` in the half-open box: the right column
// and bottom row are excluded. An empty box gives 0.
int CountIn(const plat::CPicture& picture, const RECT& box, COLORREF color)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += picture.Pixel(x, y) == plat::CPicture::Opaque(color);
    return count;
}

// m_metricsScope is declared after m_metrics, so it is built after the metrics it installs and
// destroyed before them. Text is therefore measured with Pango for the whole test.
class LogbookSceneTest : public CComTest {
protected:
    CTestRegistry m_registry;
    plat::CPangoTextMetrics m_metrics;
    plat::CScopedTextMetrics m_metricsScope{m_metrics};
};

TEST_F(LogbookSceneTest, ThePageShowsItsRowsWithGridLinesUnderItsHeaderRowAndItsButtons)
{
    const auto* registered = plat::demo::CDemoScenes::Find("logbook");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    ctrlLogbook* page = journalpanel::demo::LogbookScenePage(scene);
    ASSERT_NE(page, nullptr);
    HWND list =
        dynamic_cast<plat::CListViewFace*>(page->Controls().Item(ctrlLogbook::kEventList)->Control())->ListWindow();
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // Column 0's width in list client pixels; firstColumn - 1 is then the last pixel column of
    // that column, where its grid line is checked.
    const int firstColumn = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    // In the middle of the last row: the grid line's column and the blank end of the cell beside it.
    RECT row{};
    // LVM_GETITEMRECT takes the kind of rectangle from `left` on input; LVIR_BOUNDS asks for the
    // whole item, and index 2 is the third row.
    row.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    // Vertical middle of the row: for example, top 40 and bottom 58 give 49.
    const int middle = (row.top + row.bottom) / 2;
    const POINT edge = ClientPointInScene(list, scene, firstColumn - 1, middle);
    // Two pixels further left, inside the first cell's blank end, where the window colour is
    // expected.
    const POINT blank = ClientPointInScene(list, scene, firstColumn - 3, middle);
    const RECT headerBox = InScene(header, scene);
    auto* refresh = dynamic_cast<plat::CCommandButton*>(page->Controls().Item(ctrlLogbook::kRefreshButton)->Control());
    const RECT refreshBox = InScene(refresh->ButtonWindow(), scene);

    // Every position is read before the scene is rendered and destroyed, because the window
    // handles are gone after DestroyWindow.
    const auto drawn = RenderScene(scene, "logbook-scene");
    DestroyWindow(scene);
    ASSERT_NE(drawn, nullptr);

    const COLORREF face = plat::CSystemColors::Get(COLOR_BTNFACE);
    const COLORREF window = plat::CSystemColors::Get(COLOR_WINDOW);
    const COLORREF text = plat::CSystemColors::Get(COLOR_BTNTEXT);
    EXPECT_EQ(drawn->Pixel(edge.x, edge.y), plat::CPicture::Opaque(face)) << "the grid line at the first column's edge";
    EXPECT_EQ(drawn->Pixel(blank.x, blank.y), plat::CPicture::Opaque(window)) << "the cell's blank end left of it";
    EXPECT_GT(row.top, 0) << "the third row lies below the header";
    EXPECT_GT(headerBox.bottom - headerBox.top, 10) << "the header row has its height";
    // More face pixels than four full pixel rows of the header: a header 300 pixels wide needs
    // more than 1200.
    EXPECT_GT(CountIn(*drawn, headerBox, face), (headerBox.right - headerBox.left) * 4) << "the header row's face";
    EXPECT_GT(CountIn(*drawn, headerBox, text), 20) << "the column titles";
    EXPECT_GT(CountIn(*drawn, refreshBox, face), 100) << "the Refresh button's face";
    EXPECT_GT(CountIn(*drawn, refreshBox, text), 10) << "its caption";
}

} // namespace
