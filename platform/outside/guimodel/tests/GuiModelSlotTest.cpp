// Every operation of the GUI model sits at its slot with its dispatch
// entry; the placeholders keep their slots without one.
#include "platform/joinery/testing/InterfaceSlots.h"
#include "platform/outside/guimodel/GuiModel.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs an IGuiModel method with its expected vtable slot and its name as a UTF-16
// literal. The last argument is the dispatch id, six below the slot: GetLanguage at slot 8 gets id
// 2, and GetValueText at slot 31 gets id 25.
#define MEMBER(fn, slot) JOINERY_MEMBER(IGuiModel, fn, slot, u## #fn, slot - 6)
// A placeholder case names the method Reserved<slot>, such as Reserved32, and carries no dispatch
// id.
#define PLACEHOLDER(slot) JOINERY_PLACEHOLDER(IGuiModel, Reserved##slot, slot)

TEST(GuiModelSlotTest, EveryOperationSitsAtItsSlot)
{
    const joinery::SMemberCase cases[] = {
        PLACEHOLDER(7),
        MEMBER(GetLanguage, 8),
        PLACEHOLDER(9),
        PLACEHOLDER(10),
        MEMBER(GetHelpSettings, 11),
        PLACEHOLDER(12),
        PLACEHOLDER(17),
        MEMBER(GetMenu, 18),
        MEMBER(GetDisplay, 19),
        PLACEHOLDER(20),
        PLACEHOLDER(21),
        MEMBER(GetMenuEntry, 22),
        MEMBER(GetLogoFiles, 23),
        PLACEHOLDER(24),
        MEMBER(GetItemInformation, 25),
        MEMBER(GetItemTexts, 26),
        MEMBER(GetItemType, 27),
        MEMBER(GetItemDetails, 28),
        MEMBER(GetItemData, 29),
        MEMBER(GetHeaderField, 30),
        MEMBER(GetValueText, 31),
        PLACEHOLDER(32),
        PLACEHOLDER(37),
        MEMBER(GetItemList, 38),
        MEMBER(GetSetting, 39),
        PLACEHOLDER(40),
        PLACEHOLDER(41),
        MEMBER(GetModuleField, 42),
        MEMBER(GetTextByKey, 43),
        PLACEHOLDER(44),
        PLACEHOLDER(45),
        MEMBER(GetHelpLocations, 46),
        PLACEHOLDER(47),
        MEMBER(GetLabelByKey, 48),
    };
    // A failing expectation prints the member's name, which shows which entry of the table is off.
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_TRUE(c.dispatched) << c.member;
    }
    // 19 is the number of MEMBER lines in the table above, so adding an operation means raising
    // this count.
    EXPECT_EQ(joinery::SDispatchOf<IGuiModel>::Members().size(), 19u) << "placeholders have no dispatch entry";
}

} // namespace
