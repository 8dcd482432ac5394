// The key counter of CVBCollection is process-wide and never reset: this
// program holds only the one test that needs it fresh.
#include "core/model/VBCollection.h"

#include <gtest/gtest.h>

TEST(VBCollectionCounter, StartsAtZeroAndIsSharedByAllCollections)
{
    CVBCollection first;
    CVBCollection second;
    first.Add(CDDCommonVariant(10));
    second.Add(CDDCommonVariant(20));
    EXPECT_EQ(first.getItem("0")->getInt(), 10);
    EXPECT_EQ(second.getItem("1")->getInt(), 20);

    for (int i = 2; i < 5; ++i)
        CVBCollection_makeKey::make_key(CDDCommonVariant());
    CVBCollection onlyZero;
    onlyZero.Add("0", CDDCommonVariant(0));
    onlyZero.Remove(CDDCommonVariant(0));
    EXPECT_EQ(onlyZero.getCount(), 1) << "nothing is stored under 5";
    onlyZero.Add(CDDCommonVariant(6));
    EXPECT_EQ(onlyZero.getItem("6")->getInt(), 6) << "the Remove used up 5";
}
