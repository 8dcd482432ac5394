// The scene "compare-grid", drawn with pango's text metrics: blue label
// text in the differing rows only, their copy buttons enabled and the
// others' disabled, no scroll bar for five rows and one for twenty.
#include "panels/pages/demo/CompareGridScene.h"

#include "panels/pages/CompareGrid.h"
#include "panels/pages/CompareRow.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/WindowRenderer.h"
#include "widgets/edit/KVXEdit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::shared_ptr<plat::CPicture> Render(HWND scene)
{
    const std::string path = testing::TempDir() + "compare-grid-" + std::to_string(getpid()) + ".png";
    std::string error;
    EXPECT_TRUE(plat::CWindowRenderer::RenderToPng(scene, path, error)) << error;
    const auto bytes = plat::CImageDecoder::ReadFile(path);
    std::remove(path.c_str());
    return bytes ? plat::CImageDecoder::Decode(*bytes) : nullptr;
}

// Whether the field's label, at its place read back from the field, shows a pure blue pixel.
bool HasBlueLabel(const plat::CPicture& picture, HWND scene, plat::CExtender& field)
{
    auto* edit = plat::ControlOf<CKVXEdit>(&field);
    const plat::CExtender* label = edit ? edit->Controls().Item(u"lblLabel") : nullptr;
    if (!label)
        return false;
    const plat::CScaleFace& scale = edit->Scale();
    RECT box{scale.XToPixels(label->Left()), scale.YToPixels(label->Top()),
             scale.XToPixels(label->Left() + label->Width()), scale.YToPixels(label->Top() + label->Height())};
    MapWindowPoints(field.hWnd(), scene, reinterpret_cast<POINT*>(&box), 2);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (picture.Pixel(x, y) == plat::CPicture::Opaque(RGB(0, 0, 255)))
                return true;
    return false;
}

} // namespace

TEST(CompareGridScene, MarksTheDifferingRowsAndScrollsOnlyWhenTheRowsDoNotFit)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("compare-grid");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    const std::shared_ptr<plat::CPicture> shown = Render(scene);
    ASSERT_NE(shown, nullptr);
    ctrlGrid* grid = hostpanels::demo::CompareSceneGrid(scene);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Rows().size(), 5u) << "five rows";
    for (int index = 0; index < 5; ++index) {
        ctrlRow& row = *grid->Rows()[index];
        const bool differs = index == 1 || index == 3;
        SCOPED_TRACE(index);
        EXPECT_EQ(HasBlueLabel(*shown, scene, *row.Controls().Item(ctrlRow::kFirstField)), differs) << "blue text";
        EXPECT_EQ(row.Controls().Item(ctrlRow::kFirstToSecondButton)->Enabled(), differs) << "copy button";
        EXPECT_EQ(row.Controls().Item(ctrlRow::kSecondToFirstButton)->Enabled(), differs) << "copy back button";
    }
    EXPECT_FALSE(grid->Controls().Item(ctrlGrid::kScrollBar)->Visible()) << "five rows fit";
    DestroyWindow(scene);

    HWND longer = hostpanels::demo::BuildCompareGridScene(20);
    ctrlGrid* longGrid = hostpanels::demo::CompareSceneGrid(longer);
    ASSERT_NE(longGrid, nullptr);
    EXPECT_TRUE(longGrid->Controls().Item(ctrlGrid::kScrollBar)->Visible()) << "twenty rows do not";
    DestroyWindow(longer);
}
