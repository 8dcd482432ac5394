/*
 * Checks that EraseNearEnds removes exactly one element matching the predicate, returns whether it
 * found one, and keeps the rest in order, at either end, in the middle, or on empty input.
 */
#include "platform/base/EraseNearEnds.h"

#include <gtest/gtest.h>

#include <vector>

TEST(EraseNearEnds, TakesOneMatchWhereverItStandsAndKeepsTheOrder)
{
    struct SCase {
        const char* what;
        std::vector<int> items;
        int erased;
        bool found;
        std::vector<int> left;
    };
    // From {4, 1, 4} only one 4 goes, leaving {1, 4}, so either copy may be the one removed.
    const SCase cases[] = {
        {"the first", {1, 2, 3, 4, 5}, 1, true, {2, 3, 4, 5}},
        {"the last", {1, 2, 3, 4, 5}, 5, true, {1, 2, 3, 4}},
        {"the middle of an odd count", {1, 2, 3, 4, 5}, 3, true, {1, 2, 4, 5}},
        {"the middle of an even count", {1, 2, 3, 4}, 3, true, {1, 2, 4}},
        {"the only one", {7}, 7, true, {}},
        {"none there", {1, 2, 3}, 9, false, {1, 2, 3}},
        {"an empty list", {}, 1, false, {}},
        {"one of two equal: only one goes", {4, 1, 4}, 4, true, {1, 4}},
    };
    for (const SCase& c : cases) {
        std::vector<int> items = c.items;
        EXPECT_EQ(plat::EraseNearEnds(items, [&](int item) { return item == c.erased; }), c.found) << c.what;
        EXPECT_EQ(items, c.left) << c.what;
    }
}
