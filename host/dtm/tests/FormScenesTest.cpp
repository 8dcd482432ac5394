// The scenes "about_form" and "sync_form" drawn as ui_demo draws them, with
// a few pixels checked at points read back from the forms' controls.
#include "host/dtm/AboutForm.h"
#include "host/dtm/SynchronizeForm.h"
#include "host/dtm/demo/AboutFormScene.h"
#include "host/dtm/demo/SampleDeviceInformation.h"
#include "host/dtm/demo/SyncFormScene.h"
#include "host/dtm/tests/FormTestFixture.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A control's window in the picture's pixels (the picture starts at the form's outer corner).
RECT BoxOf(HWND form, const plat::CExtender& control)
{
    // Both rectangles are in screen coordinates; subtracting the form's outer top-left makes the
    // box picture-relative. For example, a control at (130, 90) in a form at (100, 50) lands at
    // (30, 40).
    RECT box{}, outer{};
    GetWindowRect(control.hWnd(), &box);
    GetWindowRect(form, &outer);
    OffsetRect(&box, -outer.left, -outer.top);
    return box;
}

// A windowless control's place in the picture, from its container's box.
RECT BoxIn(const RECT& container, const plat::CExtender& control)
{
    // Position and size are divided by 15, taking them as twips at 15 per pixel, so a Left of 300
    // lies 20 pixels inside the container. Integer division drops any remainder.
    const int left = container.left + static_cast<int>(control.Left()) / 15;
    const int top = container.top + static_cast<int>(control.Top()) / 15;
    return RECT{left, top, left + static_cast<int>(control.Width()) / 15,
                top + static_cast<int>(control.Height()) / 15};
}

// Counts the pixels of the half-open box, right and bottom excluded, that equal the colour made
// opaque; an empty or inverted box counts 0.
int CountIn(const plat::CPicture& picture, const RECT& box, COLORREF color)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += picture.Pixel(x, y) == plat::CPicture::Opaque(color);
    return count;
}

class FormScenesTest : public CFormTest {
protected:
    // The scene and the title measurement share these Pango metrics. The scope is declared after
    // m_metrics so that it is destroyed first.
    plat::CPangoTextMetrics m_metrics;
    plat::CScopedTextMetrics m_metricsScope{m_metrics};
};

TEST_F(FormScenesTest, TheAboutFormShowsTheDevicePaneWithTheSampleDevicesIcon)
{
    // The scene is found by name among the demo scenes, and its form is then fetched so the
    // controls can be read.
    const auto* registered = plat::demo::CDemoScenes::Find("about_form");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    frmAbout& about = *hostlink::demo::AboutFormSceneForm();
    const plat::CExtender& pane = *about.Controls().Item(frmAbout::kDevicePane);
    const plat::CExtender& icon = *about.Controls().Item(frmAbout::kManufacturerImage);
    ASSERT_TRUE(pane.Visible()) << "the device pane shows";
    // Boxes are read before rendering, because BoxOf needs the window handles, which DestroyWindow
    // ends.
    const RECT paneBox = BoxOf(scene, pane);
    // The manufacturer image is windowless, so its box comes from its twip position inside the
    // pane's box.
    const RECT iconBox = BoxIn(paneBox, icon);

    const auto drawn = RenderScene(scene, "form-scene");
    DestroyWindow(scene);
    ASSERT_NE(drawn, nullptr);
    const COLORREF window = plat::CSystemColors::Get(COLOR_WINDOW);
    // The sample is taken 4 pixels in from the corner, away from the pane's edge.
    EXPECT_EQ(drawn->Pixel(paneBox.right - 4, paneBox.bottom - 4), plat::CPicture::Opaque(window))
        << "the device pane's background in its lower right corner";
    EXPECT_EQ(drawn->Pixel((iconBox.left + iconBox.right) / 2, (iconBox.top + iconBox.bottom) / 2),
              plat::CPicture::Opaque(hostlink::demo::CSampleDeviceInformation::kIconColor))
        << "the manufacturer icon in the middle of its image";
    // More than 50 black pixels stands for the device's texts without depending on their exact
    // layout.
    EXPECT_GT(CountIn(*drawn, paneBox, RGB(0, 0, 0)), 50) << "the device's texts in the pane";
}

TEST_F(FormScenesTest, TheSyncFormGreysTheWriteButtonAndShowsItsTitleAtTheCaptionsStart)
{
    const auto* registered = plat::demo::CDemoScenes::Find("sync_form");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    frmSynchronize& sync = *hostlink::demo::SyncFormSceneForm();
    const RECT write = BoxOf(scene, *sync.Controls().Item(frmSynchronize::kWriteButton));
    const RECT download = BoxOf(scene, *sync.Controls().Item(frmSynchronize::kDownloadButton));
    const std::u16string title = sync.Caption();
    plat::CFontSpec captionFont;
    captionFont.weight = FW_BOLD;
    // The title is measured in a bold font with the same metrics the render uses; that width
    // bounds the caption pixels found below.
    const int titleWidth = m_metrics.TextWidth(captionFont, title);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(scene, GWL_STYLE));
    const int frame = plat::CNonClientMetrics::FrameWidth(style, 0);
    // The bar starts inside the frame border and is kCaption tall; 400 pixels is the width
    // searched for title pixels.
    const RECT captionBar{frame, frame, frame + 400, frame + plat::CNonClientMetrics::kCaption};

    const auto drawn = RenderScene(scene, "form-scene");
    DestroyWindow(scene);
    ASSERT_NE(drawn, nullptr);
    const COLORREF arrow = RGB(0, 64, 160);
    const COLORREF shadow = plat::CSystemColors::Get(COLOR_BTNSHADOW);
    // Inside the raised edges, whose inner ring is in the shadow colour too.
    const auto inside = [](RECT box) {
        // 3 pixels per side, so a 75 by 23 box becomes 69 by 17.
        InflateRect(&box, -3, -3);
        return box;
    };
    EXPECT_GT(CountIn(*drawn, inside(download), arrow), 100) << "the enabled download button's blue arrow";
    EXPECT_EQ(CountIn(*drawn, inside(write), arrow), 0) << "no blue on the disabled write button";
    EXPECT_GT(CountIn(*drawn, inside(write), shadow), 100) << "its picture in the shadow colour";

    int first = -1;
    int last = -1;
    const COLORREF captionText = plat::CSystemColors::Get(COLOR_CAPTIONTEXT);
    // Scans the caption bar one column at a time, recording the first and last column that hold
    // any caption-text pixel.
    for (int x = captionBar.left; x < captionBar.right; ++x)
        if (CountIn(*drawn, RECT{x, captionBar.top, x + 1, captionBar.bottom}, captionText) > 0) {
            first = first < 0 ? x : first;
            last = x;
        }
    ASSERT_GE(first, 0) << "the title is drawn in the caption bar";
    // For example, with frame 4 and a title 80 wide, first must lie in 8..10, and last must be at
    // most 88 and at least 49.
    EXPECT_GE(first, frame + 4) << "the title starts after the caption's margin";
    EXPECT_LE(first, frame + 6) << "at the caption's start";
    EXPECT_LT(last, frame + 4 + titleWidth + 1) << "and ends where its measured width ends";
    EXPECT_GT(last, frame + 4 + titleWidth / 2) << "after the middle of its width";
}

} // namespace
