/*
 * Tests CTwoEndedVector, a vector that grows at both ends. Scripted steps are replayed on it and
 * on a std::vector kept beside it, and the results are compared. The steps come from small factory
 * functions and are run by Apply, which also checks the iterators that insert and erase return.
 * Further tests count how often the elements move or a new block is taken as either end grows, and
 * check copies, moves and the empty list.
 */
#include "platform/ui/TwoEndedVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

using plat::CTwoEndedVector;

namespace {

using CList = CTwoEndedVector<int>;

enum class EStep { Front, Back, InsertAt, EraseAt };

// One edit. Fields a kind does not use are left at zero by the factories below.
struct SStep {
    EStep kind;
    std::size_t place; // InsertAt, EraseAt
    int value;         // Front, Back, InsertAt
};

SStep Front(int value) { return {EStep::Front, 0, value}; }
SStep Back(int value) { return {EStep::Back, 0, value}; }
SStep InsertAt(std::size_t place, int value) { return {EStep::InsertAt, place, value}; }
SStep EraseAt(std::size_t place) { return {EStep::EraseAt, place, 0}; }

// Copies through begin and end, so the list can be compared element by element with a std::vector.
std::vector<int> Items(const CList& list) { return std::vector<int>(list.begin(), list.end()); }

// Applies the step to the list and to a vector beside it; an insert's and an
// erase's iterator are checked on the way.
void Apply(const SStep& step, CList& list, std::vector<int>& model, const std::string& what)
{
    // Converted to signed for iterator arithmetic on both containers.
    const auto place = static_cast<std::ptrdiff_t>(step.place);
    switch (step.kind) {
    case EStep::Front:
        list.push_front(step.value);
        model.insert(model.begin(), step.value);
        break;
    case EStep::Back:
        list.push_back(step.value);
        model.push_back(step.value);
        break;
    case EStep::InsertAt: {
        const auto inserted = list.insert(list.begin() + place, step.value);
        model.insert(model.begin() + place, step.value);
        // begin() is read again after the insert, because the insert may have moved every element
        // to a new block.
        EXPECT_EQ(inserted, list.begin() + place) << what << ": the iterator names the new element";
        break;
    }
    case EStep::EraseAt: {
        const auto next = list.erase(list.begin() + place);
        model.erase(model.begin() + place);
        // After the erase, the element that followed sits at place; when the last element goes,
        // this is end().
        EXPECT_EQ(next, list.begin() + place) << what << ": the iterator names the element after";
        break;
    }
    }
}

// Gives Back(from) through Back(to), both ends included; from > to gives no steps.
std::vector<SStep> BackRun(int from, int to)
{
    std::vector<SStep> steps;
    for (int value = from; value <= to; ++value)
        steps.push_back(Back(value));
    return steps;
}

// Takes the steps by value so a BackRun result can be extended inline in the case table.
std::vector<SStep> Then(std::vector<SStep> steps, std::initializer_list<SStep> more)
{
    steps.insert(steps.end(), more);
    return steps;
}

} // namespace

TEST(TwoEndedVector, KeepsTheOrderOfInsertsAndErasesAtBothEndsAndBetween)
{
    struct SCase {
        const char* what;
        std::vector<SStep> steps;
        std::vector<int> items;
    };
    // Worked through for "at both ends in turns": [1], then [2,1], then [2,1,3], then [4,2,1,3],
    // and so on to [6,4,2,1,3,5,7].
    const SCase cases[] = {
        {"nothing", {}, {}},
        {"at the back only", BackRun(1, 5), {1, 2, 3, 4, 5}},
        {"at the front only", {Front(1), Front(2), Front(3), Front(4), Front(5)}, {5, 4, 3, 2, 1}},
        {"at both ends in turns",
         {Back(1), Front(2), Back(3), Front(4), Back(5), Front(6), Back(7)},
         {6, 4, 2, 1, 3, 5, 7}},
        {"past the front room of a list grown at the back",
         Then(BackRun(1, 4), {Front(5), Front(6), Front(7), Front(8), Front(9), Front(10), Front(11)}),
         {11, 10, 9, 8, 7, 6, 5, 1, 2, 3, 4}},
        {"past the back room of a list grown at the front",
         {Front(1), Front(2), Front(3), Front(4), Back(5), Back(6), Back(7), Back(8), Back(9)},
         {4, 3, 2, 1, 5, 6, 7, 8, 9}},
        {"between, nearer the front", Then(BackRun(1, 6), {InsertAt(1, 9)}), {1, 9, 2, 3, 4, 5, 6}},
        {"between, nearer the back", Then(BackRun(1, 6), {InsertAt(5, 9)}), {1, 2, 3, 4, 5, 9, 6}},
        {"between, in the middle", Then(BackRun(1, 6), {InsertAt(3, 9)}), {1, 2, 3, 9, 4, 5, 6}},
        {"between, in a list grown at the front",
         {Front(1), Front(2), Front(3), Front(4), InsertAt(1, 8), InsertAt(4, 9)},
         {4, 8, 3, 2, 9, 1}},
        {"before the first and after the last by place", Then(BackRun(1, 3), {InsertAt(0, 8), InsertAt(4, 9)}),
         {8, 1, 2, 3, 9}},
        {"into an empty list by place", {InsertAt(0, 5)}, {5}},
        {"erase the first", Then(BackRun(1, 5), {EraseAt(0)}), {2, 3, 4, 5}},
        {"erase the last", Then(BackRun(1, 5), {EraseAt(4)}), {1, 2, 3, 4}},
        {"erase next to both ends", Then(BackRun(1, 6), {EraseAt(1), EraseAt(3)}), {1, 3, 4, 6}},
        {"erase the middle of an odd count", Then(BackRun(1, 5), {EraseAt(2)}), {1, 2, 4, 5}},
        {"erase the only one", {Back(7), EraseAt(0)}, {}},
        {"erase from the front, then fill both ends",
         Then(BackRun(1, 4), {EraseAt(0), EraseAt(0), EraseAt(0), Front(8), Back(9), Front(10)}),
         {10, 8, 4, 9}},
        {"erase from the back, then fill the front past the room",
         Then(BackRun(1, 4), {EraseAt(3), EraseAt(2), Front(5), Front(6), Front(7), Front(8)}),
         {8, 7, 6, 5, 1, 2}},
        {"empty it, then fill it again", {Back(1), Front(2), EraseAt(1), EraseAt(0), Back(3), Front(4)}, {4, 3}},
    };
    // Each case starts from a new empty list, so no case depends on another.
    for (const SCase& c : cases) {
        CList list;
        std::vector<int> model;
        for (const SStep& step : c.steps)
            Apply(step, list, model, c.what);
        EXPECT_EQ(Items(list), c.items) << c.what;
        EXPECT_EQ(list.size(), c.items.size()) << c.what;
        EXPECT_EQ(list.empty(), c.items.empty()) << c.what;
        // Walking backwards checks the reverse iterators across the seam between the front and
        // back parts.
        EXPECT_EQ(std::vector<int>(list.rbegin(), list.rend()), std::vector<int>(c.items.rbegin(), c.items.rend()))
            << c.what << ": backwards";
        for (std::size_t place = 0; place < c.items.size(); ++place)
            EXPECT_EQ(list[place], c.items[place]) << c.what << ": by index " << place;
        // front and back are read only when there is an element to read.
        if (!c.items.empty()) {
            EXPECT_EQ(list.front(), c.items.front()) << c.what;
            EXPECT_EQ(list.back(), c.items.back()) << c.what;
        }
    }
}

TEST(TwoEndedVector, AgreesWithAVectorOverALongMixedRun)
{
    // Runs that favour one end, then the other, then the middle: the list
    // grows, empties at one end and grows again past its room many times.
    std::mt19937 random(1234);
    CList list;
    std::vector<int> model;
    int value = 0;
    // The phases cycle through three modes: steps near the front, steps near the back, and steps
    // spread at random. Each phase runs 400 steps.
    for (int phase = 0; phase < 12; ++phase) {
        const int favoured = phase % 3;
        for (int step = 0; step < 400; ++step) {
            // About one step in three is an erase, and only when there is something to erase.
            const bool erase = !model.empty() && random() % 3 == 0;
            // An erase must name an element, 0 to size-1; an insert may also go at size, the end.
            const std::size_t last = erase ? model.size() - 1 : model.size();
            std::size_t place = random() % (last + 1);
            // Three times in four the place is pulled toward the favoured end: to 0 or 1 at the
            // front, to last or last-1 at the back. Otherwise it stays uniform.
            const bool nearFavoured = random() % 4 != 0;
            if (nearFavoured && favoured == 0)
                place = std::min<std::size_t>(place, 1);
            else if (nearFavoured && favoured == 1)
                place = std::max<std::size_t>(place, last == 0 ? 0 : last - 1);
            // Values only rise, so each inserted value is distinct, and a misplaced element shows
            // up in the comparison.
            const SStep next = erase ? EraseAt(place) : InsertAt(place, ++value);
            const std::string what = "phase " + std::to_string(phase) + ", step " + std::to_string(step);
            Apply(next, list, model, what);
            // ASSERT stops at the first disagreement, so later steps don't flood the output.
            ASSERT_EQ(Items(list), model) << what;
        }
    }
}

TEST(TwoEndedVector, EitherEndGrowsWithoutMovingTheElementsUntilItRunsOutOfRoom)
{
    for (const bool atFront : {true, false}) {
        const std::string what = atFront ? "at the front" : "at the back";
        CList list;
        int moves = 0;
        for (int value = 0; value < 4096; ++value) {
            // Before the push, this points at the element at the growing end. After the push that
            // element sits at index 1 or at size-2. If its address changed, the elements were
            // moved to a new block.
            const int* const oldEnd = list.empty() ? nullptr : atFront ? &list.front() : &list.back();
            atFront ? list.push_front(value) : list.push_back(value);
            const int* const movedEnd = list.size() < 2 ? nullptr : atFront ? &list[1] : &list[list.size() - 2];
            moves += movedEnd != oldEnd ? 1 : 0;
            // Room stays within twice the size before the push, or 2 while the list is tiny: at
            // size 5 the capacity may be at most 8.
            ASSERT_LE(list.capacity(), std::max<std::size_t>(2, 2 * (list.size() - 1))) << what << ": room at " << value;
        }
        // Going from 1 to 4096 elements by doubling takes 12 doublings, so 13 moves leaves one to
        // spare.
        EXPECT_LE(moves, 13) << what << ": the elements moved only when they had doubled";
    }
}

TEST(TwoEndedVector, BothEndsInTurnsTakeFewBlocksAndLittleRoom)
{
    CList list;
    int blocks = 0;
    for (int value = 0; value < 4096; ++value) {
        const std::size_t oldCapacity = list.capacity();
        // Odd values go to the front and even ones to the back, so the last odd value, 4095, ends
        // first and the last even one, 4094, ends last.
        value % 2 ? list.push_front(value) : list.push_back(value);
        // A changed capacity means a new block was taken.
        blocks += list.capacity() != oldCapacity ? 1 : 0;
        ASSERT_LE(list.capacity(), std::max<std::size_t>(2, 2 * (list.size() - 1))) << "room at " << value;
    }
    EXPECT_LE(blocks, 12) << "a new block when the elements doubled";
    EXPECT_EQ(list.front(), 4095);
    EXPECT_EQ(list.back(), 4094);
}

TEST(TwoEndedVector, CopiesHoldTheirElementsOnlyAndMovesEmptyTheSource)
{
    CList original;
    for (int value = 1; value <= 5; ++value)
        original.push_front(value);
    // Copy construction; the original keeps its own elements.
    CList copy = original;
    EXPECT_EQ(Items(copy), (std::vector<int>{5, 4, 3, 2, 1})) << "copy";
    // Five push_fronts may leave spare room in the original, but the copy has exactly its five
    // elements of room.
    EXPECT_EQ(copy.capacity(), copy.size()) << "a copy keeps no spare room";
    copy.push_front(6);
    // end() - 1 names the last element, 1, so the copy drops it while the original keeps it.
    copy.erase(copy.end() - 1);
    EXPECT_EQ(Items(original), (std::vector<int>{5, 4, 3, 2, 1})) << "the original stays as it was";
    EXPECT_EQ(Items(copy), (std::vector<int>{6, 5, 4, 3, 2})) << "the copy changes alone";

    CList moved = std::move(copy);
    EXPECT_EQ(Items(moved), (std::vector<int>{6, 5, 4, 3, 2})) << "moved";
    // The list relies on the moved-from list being empty and usable, as the push_back below shows.
    EXPECT_TRUE(copy.empty()) << "the moved-from list";
    copy.push_back(1);
    EXPECT_EQ(Items(copy), std::vector<int>{1}) << "the moved-from list takes elements again";

    moved = original;
    EXPECT_EQ(Items(moved), Items(original)) << "assigned";
    EXPECT_EQ(Items(CList{}), std::vector<int>{}) << "empty";
    const CList empty;
    // Equal begin and end on a list never written to.
    EXPECT_EQ(empty.begin(), empty.end()) << "an empty list holds no block";
    EXPECT_EQ(CList(empty).capacity(), 0u) << "nor does its copy";
}
