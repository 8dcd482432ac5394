// The scene "compare-grid", drawn with pango's text metrics: blue label
// and value text (a text box's and a drop-down list's) in the differing
// rows only, their copy buttons enabled and the
// others' disabled, no scroll bar for five rows and one for twenty.
#include "panels/pages/demo/CompareGridScene.h"

#include "panels/pages/CompareGrid.h"
#include "panels/pages/CompareRow.h"
#include "panels/pages/tests/SceneProbe.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/PangoTextMetrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(CompareGridScene, MarksTheDifferingRowsAndScrollsOnlyWhenTheRowsDoNotFit)
{
    plat::CPangoTextMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    // Finds the registered scene by name; build() creates its window and RenderScene draws it.
    const auto* registered = plat::demo::CDemoScenes::Find("compare-grid");
    ASSERT_NE(registered, nullptr);
    HWND scene = registered->build();
    ASSERT_NE(scene, nullptr);
    const std::shared_ptr<plat::CPicture> shown = RenderScene(scene, "compare-grid");
    ASSERT_NE(shown, nullptr);
    ctrlGrid* grid = hostpanels::demo::CompareSceneGrid(scene);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Rows().size(), 5u) << "five rows";
    for (int index = 0; index < 5; ++index) {
        ctrlRow& row = *grid->Rows()[index];
        // In this scene, rows 1 and 3 are expected to be the only ones whose two values differ.
        const bool differs = index == 1 || index == 3;
        SCOPED_TRACE(index);
        for (const char16_t* field : {ctrlRow::kFirstField, ctrlRow::kSecondField}) {
            plat::CExtender& site = *row.Controls().Item(field);
            // A pointer comparison, which works because the loop walks these very constants. Only
            // the first field carries the label, while both fields carry a value.
            if (field == ctrlRow::kFirstField) {
                EXPECT_EQ(HasBlueLabel(*shown, scene, site), differs) << "blue label";
            }
            EXPECT_EQ(HasBlueValue(*shown, scene, site), differs) << "blue value";
        }
        // The copy buttons are enabled just where there is something to copy.
        EXPECT_EQ(row.Controls().Item(ctrlRow::kFirstToSecondButton)->Enabled(), differs) << "copy button";
        EXPECT_EQ(row.Controls().Item(ctrlRow::kSecondToFirstButton)->Enabled(), differs) << "copy back button";
    }
    // The scene's grid is tall enough for its five rows.
    EXPECT_FALSE(grid->Controls().Item(ctrlGrid::kScrollBar)->Visible()) << "five rows fit";
    DestroyWindow(scene);

    // Built directly with 20 rows and not rendered, because only the scroll bar's visibility is
    // checked.
    HWND longer = hostpanels::demo::BuildCompareGridScene(20);
    ctrlGrid* longGrid = hostpanels::demo::CompareSceneGrid(longer);
    ASSERT_NE(longGrid, nullptr);
    EXPECT_TRUE(longGrid->Controls().Item(ctrlGrid::kScrollBar)->Visible()) << "twenty rows do not";
    DestroyWindow(longer);
}
