// The scene "stdparam", drawn with pango's text metrics: the page's window
// tree (the stack filling the page, IDENTIFICATION_MENU shown over
// DEVICE_MENU) and the text of the installation date read from the
// simulated device, at the value box's place in the rendered picture, and
// the note under the page on the rows it leaves empty.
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
#include <set>
#include <string>

namespace {

// The first value box that the page fills: the rows above it hold visible
// strings, which the page leaves as the row shows them (empty).
constexpr LONG kDateRow = 4;

// The window's place in the scene's client area.
RECT PlaceInScene(HWND window, HWND scene)
{
    RECT place{};
    GetWindowRect(window, &place);
    POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
    MapWindowPoints(nullptr, scene, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

} // namespace

TEST(StdParamScene, ShowsTheIdentificationMenuOverTheDeviceMenuWithTheDevicesDate)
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
    ASSERT_GE(identification.ItemCollection().Count(), kDateRow) << "page 2's rows";
    auto* date = dynamic_cast<clsKVXParam*>(identification.ItemCollection().At(kDateRow));
    ASSERT_NE(date, nullptr) << "the installation date is a parameter";
    auto* row = dynamic_cast<CKVXEdit*>(date->Row()->Control());
    ASSERT_NE(row, nullptr) << "with a value box";

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "stdparam-scene");
    ASSERT_NE(shown, nullptr) << "rendered";
    const RECT box = PlaceInScene(row->Controls().Item(u"txtValue")->hWnd(), scene);
    std::set<std::uint32_t> colours;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            colours.insert(shown->Pixel(x, y));
    EXPECT_GT(colours.size(), 2u) << "the date's value box holds text, not one flat colour";

    HWND note = FindWindowExW(scene, nullptr, u"STATIC", nullptr);
    ASSERT_NE(note, nullptr) << "the note on the empty rows";
    EXPECT_GE(PlaceInScene(note, scene).top, plotwidgets::demo::kStdParamSceneHeight) << "under the page";
    EXPECT_GT(GetWindowTextLengthW(note), 0) << "with its text";
    DestroyWindow(scene);
}
