// The enumeration display's status icon rules: locking while an edit is
// under way, restoring the last status, offline codes and the invalid mark.
#include "display/controls/EnumIconState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using picklens::CEnumIconState;

// One request and the code `Request` is expected to return for it; an empty optional means the
// request leaves the icon unchanged, so nothing is returned.
struct SStep {
    LONG requested;
    std::optional<LONG> shown;
};

// The offline flag goes with every request of the case, while the invalid flag is set once before
// the first step and holds for the whole case.
struct SCase {
    const char* name;
    bool offline;
    bool invalid;
    std::vector<SStep> steps;
};

TEST(EnumIconStateTest, RequestsShowTheirCodesByTheRules)
{
    // Trace of the restore case: 3 shows 3 and becomes the last status code, 17 locks and shows
    // 17, 5 returns nothing while locked, and 99 returns the remembered 3. In the 15 case nothing
    // was remembered before, so 99 gives 0.
    const SCase cases[] = {
        {"plain codes show as they are", false, false, {{3, 3}, {0, 0}, {8, 8}}},
        {"offline 6 and 7 show as 5", true, false, {{6, 5}, {2, 2}, {7, 5}}},
        {"a repeated offline state leaves the icon", true, false, {{6, 5}, {7, std::nullopt}}},
        {"online 6 stays 6", false, false, {{6, 6}, {7, 7}}},
        {"17 locks, others change nothing, 16 unlocks", false, false,
         {{3, 3}, {17, 17}, {4, std::nullopt}, {16, 16}, {4, 4}}},
        {"99 restores the last status code", false, false, {{3, 3}, {17, 17}, {5, std::nullopt}, {99, 3}}},
        {"15 locks while the value is valid", false, false, {{15, 15}, {2, std::nullopt}, {99, 0}}},
        {"invalid maps ordinary codes to 15", false, true, {{2, 15}, {0, 15}, {12, 15}}},
        {"invalid keeps 1, 8 and 9", false, true, {{8, 8}, {1, 1}, {9, 9}}},
        {"invalid turns other codes to 14", false, true, {{18, 14}, {40, 14}}},
        {"15 does not lock an invalid value", false, true, {{15, 15}, {2, 15}}},
        {"locked shows the code itself although invalid", false, true, {{17, 17}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case keeps a lock or a remembered code from one case out of the
        // next.
        CEnumIconState state;
        state.SetValueInvalid(c.invalid);
        for (const SStep& step : c.steps)
            EXPECT_EQ(state.Request(step.requested, c.offline), step.shown) << "request " << step.requested;
    }
}

TEST(EnumIconStateTest, TheLastCodeIsKeptOnlyFromTheStatusPath)
{
    CEnumIconState state;
    state.Request(4, false);
    state.Request(17, false);
    // While 17 holds the lock, this request returns nothing and is not stored, so the last code
    // stays 4.
    state.Request(6, false);
    EXPECT_EQ(state.GetLastCode(), 4) << "a locked request is not remembered";
    EXPECT_TRUE(state.IsLocked()) << "still locked";
    // 16 lifts the lock but is not kept as the last code, which remains 4.
    state.Request(16, false);
    EXPECT_EQ(state.GetLastCode(), 4) << "16 is not a status code";
    EXPECT_FALSE(state.IsLocked()) << "unlocked";
}

} // namespace
