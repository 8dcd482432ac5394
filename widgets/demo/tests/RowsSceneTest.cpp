// The scene "rows", drawn with pango's text metrics: the field colours of a
// locked and an unlocked text box and the embossed icon's raised frame, at
// points read back from the rows; the labels and text boxes of all rows
// line up.
#include "widgets/demo/RowsScene.h"

#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "platform/ui/render/tests/RenderedScene.h"
#include "widgets/edit/KVXEdit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

using fieldwidgets::demo::RowsSceneRow;

namespace {

// The scene's pixel at a point of `window`'s client area.
std::uint32_t PixelAt(const plat::CPicture& picture, HWND window, HWND scene, POINT point)
{
    MapWindowPoints(window, scene, &point, 1);
    return picture.Pixel(point.x, point.y);
}

std::uint32_t SystemColor(int index)
{
    return plat::CPicture::Opaque(GetSysColor(index));
}

} // namespace

TEST(RowsScene, ShowsTheFieldColoursAndTheEmbossedFrame)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("rows");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);

    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "rows-scene");
    ASSERT_NE(shown, nullptr);

    for (const auto& [which, color, label] :
         {std::tuple{fieldwidgets::demo::kTextRow, COLOR_WINDOW, "an unlocked text box: the window colour"},
          std::tuple{fieldwidgets::demo::kLockedRow, COLOR_BTNFACE, "a locked one: the button face"}}) {
        CKVXEdit* row = RowsSceneRow(scene, which);
        ASSERT_NE(row, nullptr) << label;
        const plat::CExtender& text = *row->Controls().Item(u"txtValue");
        // Right of the text, inside the field's frame.
        const POINT inside{static_cast<LONG>(text.Left() + text.Width()) - 6, static_cast<LONG>(text.Top()) + 4};
        EXPECT_EQ(PixelAt(*shown, row->hWnd(), scene, inside), SystemColor(color)) << label;
    }

    CKVXEdit* embossed = RowsSceneRow(scene, fieldwidgets::demo::kEmbossedRow);
    ASSERT_NE(embossed, nullptr);
    const plat::CExtender& icon = *embossed->Controls().Item(u"imgIcon1");
    const plat::CScaleFace& scale = embossed->Scale();
    const POINT topLeft{scale.XToPixels(icon.Left() - 1), scale.YToPixels(icon.Top() - 1)};
    const POINT bottomRight{scale.XToPixels(icon.Left() + icon.Width()), scale.YToPixels(icon.Top() + icon.Height())};
    EXPECT_EQ(PixelAt(*shown, embossed->hWnd(), scene, topLeft), SystemColor(COLOR_BTNHIGHLIGHT))
        << "the raised frame's top left";
    EXPECT_EQ(PixelAt(*shown, embossed->hWnd(), scene, bottomRight), SystemColor(COLOR_BTNSHADOW))
        << "and its bottom right";
    DestroyWindow(scene);
}

TEST(RowsScene, LinesUpTheLabelsAndTheTextBoxesOfAllRows)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    HWND scene = fieldwidgets::demo::BuildRowsScene();
    ASSERT_NE(scene, nullptr);
    const auto left = [scene](fieldwidgets::demo::ERowsSceneRow which, const char16_t* part) {
        CKVXEdit* row = RowsSceneRow(scene, which);
        return row ? row->Controls().Item(part)->Left() : -1.0;
    };
    const double label = left(fieldwidgets::demo::kTextRow, u"lblLabel");
    const double value = left(fieldwidgets::demo::kTextRow, u"txtValue");
    for (int which = 0; which < fieldwidgets::demo::kRowsSceneRows; ++which)
        EXPECT_EQ(left(static_cast<fieldwidgets::demo::ERowsSceneRow>(which), u"lblLabel"), label) << "row " << which;
    EXPECT_EQ(left(fieldwidgets::demo::kLockedRow, u"txtValue"), value) << "the locked row's text box";
    EXPECT_EQ(left(fieldwidgets::demo::kEmbossedRow, u"txtValue"), value) << "the embossed row's text box";
    DestroyWindow(scene);
}
