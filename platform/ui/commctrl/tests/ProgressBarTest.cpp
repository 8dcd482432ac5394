/*
 * Checks the progress bar's position messages against a table of cases, and its painting through
 * the recorded paint operations. Every position-changing message returns the position that held
 * before it.
 */
#include "CommonControlsTestSupport.h"

#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"

using ProgressBarTest = CommonControlsTest;

TEST_F(ProgressBarTest, StepsWrapToTheMinimumAndEveryMoveAnswersThePreviousPosition)
{
    HWND bar = Create(PROGRESS_CLASSW, 0, RECT{0, 0, 200, 16});
    // Range 10 to 100, step 40, so a few steps reach the maximum and then pass it.
    SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 100));
    SendMessageW(bar, PBM_SETSTEP, 40, 0);
    struct SCase {
        const char* label;
        UINT message;
        WPARAM wParam;
        LRESULT answer;
        LRESULT after;
    };
    // Each case sends one message, checks its answer (the previous position) and then the new
    // position. Traced: 20 + 40 = 60, and 60 + 40 = 100, the maximum. From 100, the next step
    // wraps to the minimum 10. Setting 500 lands on 100, and a delta of -30 from 100 gives 70.
    const SCase cases[] = {
        {"a new range keeps the position inside it", PBM_GETPOS, 0, 10, 10},
        {"set", PBM_SETPOS, 20, 10, 20},
        {"step", PBM_STEPIT, 0, 20, 60},
        {"step to the maximum", PBM_STEPIT, 0, 60, 100},
        {"past the maximum starts again at the minimum", PBM_STEPIT, 0, 100, 10},
        {"a position beyond the range is kept inside it", PBM_SETPOS, 500, 10, 100},
        {"delta", PBM_DELTAPOS, static_cast<WPARAM>(-30), 100, 70},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(SendMessageW(bar, c.message, c.wParam, 0), c.answer) << c.label;
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), c.after) << c.label;
    }
}

TEST_F(ProgressBarTest, TheFillReachesThePositionsShareOfTheWidth)
{
    HWND bar = Create(PROGRESS_CLASSW, 0, RECT{0, 0, 200, 16});
    // With the default range, 0 to 100, position 25 fills 25% of 200 pixels: 50.
    SendMessageW(bar, PBM_SETPOS, 25, 0);
    UpdateWindow(bar);
    // Exactly two fills: the done part in the highlight colour, then the rest in button face.
    const auto fills = plat::GetPaintRecord(bar)->OfKind(plat::EDrawOp::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, (RECT{0, 0, 50, 16})) << "a quarter of 200";
    EXPECT_EQ(fills[0].sysColor, COLOR_HIGHLIGHT);
    EXPECT_EQ(fills[1].rect, (RECT{50, 0, 200, 16}));
    EXPECT_EQ(fills[1].sysColor, COLOR_BTNFACE);
}
