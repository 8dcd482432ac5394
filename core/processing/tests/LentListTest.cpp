/*
 * Checks CLentList, which lends the storage of a spare std::vector for one scope and hands it back
 * on scope exit, even when an exception leaves the scope. The spare is emptied while the loan runs
 * and comes back empty but keeps its capacity, so the next loan reuses the same buffer. A capacity
 * above kKeptRoom is not kept. A loan taken while the spare is already out gets a list of its own.
 */
#include "core/processing/LentList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(LentListTest, AListLentEmptyGoesBackEmptyWithItsRoom)
{
    std::vector<int> spare {1, 2, 3};
    const int* room = nullptr;
    {
        CLentList<int> list(spare);
        EXPECT_TRUE(list->empty()) << "lent empty";
        EXPECT_TRUE(spare.empty()) << "the spare is out";
        list->assign(40, 7);
        // The buffer address is kept so the next loan can be shown to reuse the same block of
        // memory rather than a fresh one.
        room = list->data();
    }
    EXPECT_TRUE(spare.empty()) << "back empty";
    EXPECT_GE(spare.capacity(), 40u) << "with its room";
    CLentList<int> again(spare);
    again->push_back(1);
    EXPECT_EQ(again->data(), room) << "the next loan uses the same room";
}

TEST(LentListTest, ALoanWithinALoanMakesItsOwnList)
{
    std::vector<int> spare;
    // Reserving 8 gives the outer loan a known capacity to check after both loans end.
    spare.reserve(8);
    {
        CLentList<int> outer(spare);
        outer->push_back(1);
        {
            // The spare is already out, so this loan starts from an empty vector and must not
            // touch the outer list.
            CLentList<int> inner(spare);
            EXPECT_TRUE(inner->empty()) << "the inner list is its own";
            inner->push_back(2);
        }
        ASSERT_EQ(outer->size(), 1u) << "the inner loan leaves the outer list alone";
        EXPECT_EQ((*outer)[0], 1) << "outer item";
    }
    EXPECT_TRUE(spare.empty()) << "back empty";
    EXPECT_GE(spare.capacity(), 8u) << "the outer list's room is kept";
}

TEST(LentListTest, TheLoanEndsOnAnExceptionAndLargeRoomIsGivenBack)
{
    std::vector<int> spare;
    try {
        CLentList<int> list(spare);
        list->assign(10, 1);
        // Leaving the scope by an exception must still run the list's destructor, which returns
        // the vector.
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(spare.empty()) << "back empty after the exception";
    EXPECT_GE(spare.capacity(), 10u) << "room kept after the exception";
    {
        CLentList<int> list(spare);
        // One element past kKeptRoom forces a capacity above the limit, so on return the spare
        // must drop that memory.
        list->assign(CLentList<int>::kKeptRoom + 1, 1);
    }
    EXPECT_LE(spare.capacity(), CLentList<int>::kKeptRoom) << "room past the limit is not kept";
}
