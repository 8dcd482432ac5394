// The scene "compare-page", drawn with pango's text metrics: the button bar
// along the bottom at its height, and the changed filter time's row in
// blue (label and values) with the old value beside the device's; no other
// row's label or value (drop-down lists among them) is blue.
#include "panels/pages/demo/ComparePageScene.h"

#include "panels/pages/CompareGrid.h"
#include "panels/pages/ComparePage.h"
#include "panels/pages/CompareRow.h"
#include "panels/pages/TipForm.h"
#include "panels/pages/tests/SceneProbe.h"
#include "platform/com/Bstr.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"
#include "widgets/edit/KVXEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The window's rectangle in the scene's client pixels.
RECT InScene(HWND scene, HWND window)
{
    // MapWindowPoints with a count of 2 maps both corners of the client rectangle into the scene's
    // client coordinates.
    RECT box{};
    GetClientRect(window, &box);
    MapWindowPoints(window, scene, reinterpret_cast<POINT*>(&box), 2);
    return box;
}

// The field's control is queried for _KVXEdit to read the text it shows.
std::u16string ValueText(ctrlRow& row, const char16_t* field)
{
    plat::CComPtr<_KVXEdit> edit;
    row.Controls().Item(field)->Object()->QueryInterface(_KVXEdit::kIid, edit.OutVoid());
    plat::CBstr text;
    edit->get_ValueText(text.Out());
    return text.Text();
}

} // namespace

TEST(ComparePageScene, ShowsTheChangedRowInBlueAboveTheButtonBar)
{
    plat::CPangoTextMetrics metrics;
    // Until this scope ends with the test, layout measures text with pango's metrics, so the sizes
    // checked below follow them.
    plat::CScopedTextMetrics scope(metrics);
    const auto* registered = plat::demo::CDemoScenes::Find("compare-page");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    ctrlCompare* page = hostpanels::demo::ComparePageScenePage(scene);
    ASSERT_NE(page, nullptr);
    // The rendered picture is what HasBlueLabel and HasBlueValue inspect.
    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "compare-page");
    ASSERT_NE(shown, nullptr);

    const RECT bar = InScene(scene, page->Controls().Item(ctrlCompare::kButtonBar)->hWnd());
    EXPECT_EQ(bar.bottom, hostpanels::demo::kComparePageSceneHeight) << "along the bottom";
    // The bar's pixel height is the page's button bar height converted from twips, and the grid
    // pane ends exactly at the bar's top.
    EXPECT_EQ(bar.bottom - bar.top, static_cast<long>(plat::TwipsToPixels(ctrlCompare::kButtonBarHeight)));
    EXPECT_EQ(InScene(scene, page->Controls().Item(ctrlCompare::kGridPane)->hWnd()).bottom, bar.top);

    ctrlGrid& grid = page->Grid();
    int blueRows = 0;
    // In every row, the label and both values have to agree on being blue, and the count must end
    // at one, the changed parameter's row.
    for (ctrlRow* row : grid.Rows()) {
        plat::CExtender& first = *row->Controls().Item(ctrlRow::kFirstField);
        const bool blue = HasBlueLabel(*shown, scene, first);
        EXPECT_EQ(HasBlueValue(*shown, scene, first), blue) << "the value blue with its label";
        EXPECT_EQ(HasBlueValue(*shown, scene, *row->Controls().Item(ctrlRow::kSecondField)), blue)
            << "the device's value too";
        blueRows += blue ? 1 : 0;
        if (row->ParameterName() != hostpanels::demo::kComparePageSceneChanged)
            continue;
        EXPECT_TRUE(blue) << "the changed row is blue";
        EXPECT_EQ(ValueText(*row, ctrlRow::kFirstField), u"4.000") << "the old value";
        EXPECT_EQ(ValueText(*row, ctrlRow::kSecondField), u"2.500") << "the device's";
    }
    EXPECT_EQ(blueRows, 1) << "only the changed row";
    // Tip forms are released before the scene window is destroyed, as the fixtures do in TearDown.
    frmTip::ReleaseForThisThread();
    DestroyWindow(scene);
}
