// The scene "stdparam", drawn with pango's text metrics: the page's window
// tree (the stack filling the page, IDENTIFICATION_MENU shown over
// DEVICE_MENU) and the texts of the tag, the device type and the
// installation date read from the simulated device, at their value boxes'
// places in the rendered picture.
#include "pages/demo/StdParamScene.h"

#include "pages/stdparam/StdParam.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"
#include "widgets/display/DisplayPage.h"
#include "widgets/display/KVXCollection.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXDisplayStack.h"
#include "widgets/display/KVXParam.h"
#include "widgets/edit/KVXEdit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Rows of IDENTIFICATION_MENU: a visible string the user can change, a date
// and a visible string the device keeps.
constexpr LONG kTagRow = 1;
constexpr LONG kDateRow = 4;
constexpr LONG kDeviceTypeRow = 6;

// The window's place in the scene's client area.
RECT PlaceInScene(HWND window, HWND scene)
{
    RECT place{};
    GetWindowRect(window, &place);
    POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
    MapWindowPoints(nullptr, scene, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The pixels inside a value box's edges that differ from its background,
// taken at its right end, which a short text leaves free.
int TextPixels(const plat::CPicture& shown, const RECT& box)
{
    constexpr int kEdge = 3;
    const RECT inside{box.left + kEdge, box.top + kEdge, box.right - kEdge, box.bottom - kEdge};
    const std::uint32_t background = shown.Pixel(inside.right - 1, (inside.top + inside.bottom) / 2);
    int count = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x)
            count += shown.Pixel(x, y) != background ? 1 : 0;
    return count;
}

} // namespace

TEST(StdParamScene, ShowsTheIdentificationMenuOverTheDeviceMenuWithTheDevicesValues)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("stdparam");
    ASSERT_NE(registered, nullptr) << "registered";
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr) << "built";
    ctrlStdParam* page = plotwidgets::demo::StdParamScenePage(scene);
    ASSERT_NE(page, nullptr) << "the page";
    ASSERT_NE(page->StackExtender(), nullptr) << "its stack";
    auto* stack = dynamic_cast<CKVXDisplayStack*>(page->StackExtender()->Control());
    ASSERT_NE(stack, nullptr) << "its stack";

    const RECT stackPlace = PlaceInScene(page->StackExtender()->hWnd(), scene);
    EXPECT_EQ(stackPlace.left, 0) << "stack left";
    EXPECT_EQ(stackPlace.top, 0) << "stack top";
    EXPECT_EQ(stackPlace.right, plotwidgets::demo::kStdParamSceneWidth) << "stack right";
    EXPECT_EQ(stackPlace.bottom, plotwidgets::demo::kStdParamSceneHeight) << "stack bottom";

    ASSERT_EQ(stack->Count(), 2) << "DEVICE_MENU and the sub-menu opened from it";
    EXPECT_FALSE(IsWindowVisible(stack->Page(1).Panel().ItemArea().hWnd())) << "page 1's rows hidden";
    EXPECT_TRUE(IsWindowVisible(stack->Page(2).Display().hWnd())) << "page 2 shown";
    EXPECT_TRUE(IsWindowVisible(stack->Page(2).Panel().ItemArea().hWnd())) << "with its rows";

    CKVXDisplay& identification = stack->Page(2).Panel();
    ASSERT_GE(identification.ItemCollection().Count(), kDeviceTypeRow) << "page 2's rows";
    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "stdparam-scene");
    ASSERT_NE(shown, nullptr) << "rendered";
    const struct {
        const char* what;
        LONG row;
    } rows[] = {{"the tag", kTagRow}, {"the installation date", kDateRow}, {"the device type", kDeviceTypeRow}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto* param = dynamic_cast<clsKVXParam*>(identification.ItemCollection().At(r.row));
        ASSERT_NE(param, nullptr) << "a parameter";
        auto* row = dynamic_cast<CKVXEdit*>(param->Row()->Control());
        ASSERT_NE(row, nullptr) << "with a value box";
        EXPECT_GT(TextPixels(*shown, PlaceInScene(row->Controls().Item(u"txtValue")->hWnd(), scene)), 20)
            << "the value box holds text";
    }
    DestroyWindow(scene);
}
