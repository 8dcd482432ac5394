/*
 * Checks how CDDStoreBoundItems looks up bound positions. Positions are added, then Find is asked
 * in orders that jump forward, step back and land on positions that are not bound. Unbind must
 * remove an item even when it was the one found last, and IsEmpty must turn true only after the
 * last item is unbound.
 */
#include "core/model/DDStoreBoundItems.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Positions 1, 3 and 5 bound; what each ask in order finds.
TEST(DDStoreBoundItemsTest, FindsEachBoundPositionInAnyOrderOfAsking)
{
    CDDStoreBoundItems bound(1);
    for (const std::int32_t position : {1, 3, 5})
        bound.Add(position);

    // Each ask pairs a position with whether Find should return an item, plus a label that names
    // the case in any failure message.
    const struct {
        std::int32_t position;
        bool found;
        const char* label;
    } asks[] = {
        {1, true, "the first, in order"},
        {1, true, "the same again"},
        {3, true, "the next"},
        {2, false, "a position not bound, between two"},
        {3, true, "the one before asked again after a miss"},
        {5, true, "the last"},
        {5, true, "the last again"},
        {1, true, "back to the first"},
        {6, false, "past the last"},
        {0, false, "before the first"},
    };
    for (const auto& ask : asks) {
        CDDStoreBoundItems::SItem* item = bound.Find(ask.position);
        // ASSERT stops at the first wrong answer, so the position check below never dereferences a
        // null item.
        ASSERT_EQ(item != nullptr, ask.found) << ask.label;
        if (item) {
            EXPECT_EQ(item->position, ask.position) << ask.label;
        }
    }
}

TEST(DDStoreBoundItemsTest, AnUnboundItemIsNotFoundAgainNotEvenRightAfterItWasFound)
{
    CDDStoreBoundItems bound(1);
    bound.Add(2);
    bound.Add(4);
    ASSERT_NE(bound.Find(2), nullptr);
    bound.Unbind(2);
    EXPECT_EQ(bound.Find(2), nullptr) << "asked again for the item found last";
    EXPECT_NE(bound.Find(4), nullptr);
    EXPECT_FALSE(bound.IsEmpty());
    bound.Unbind(4);
    EXPECT_EQ(bound.Find(4), nullptr);
    EXPECT_TRUE(bound.IsEmpty());
}

} // namespace
