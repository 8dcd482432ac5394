// Every member of the base interfaces sits at its slot, with its dispatch
// entry.
#include "platform/joinery/testing/InterfaceSlots.h"
#include "platform/outside/lensroot/Lensroot.h"

#include <gtest/gtest.h>

namespace {

// Every member is in the dispatch table under its own name; ids count from 1 at slot 7.
#define MEMBER(I, fn, slot) JOINERY_MEMBER(I, fn, slot, u## #fn, slot - 6)

// Each case compares the member's actual vtable slot with the slot given here, and checks for a
// dispatch entry under its name and id. MEMBER sets the id to the slot minus 6, so SetSize at slot
// 16 must carry id 10, and a first member at slot 7 carries id 1.
TEST(LensrootInterfaceSlotTest, EveryMemberSitsAtItsSlotWithItsDispatchEntry)
{
    // Slots start at 7 because the first seven belong to IDispatch: three from IUnknown and four
    // of its own.
    const joinery::SMemberCase cases[] = {
        MEMBER(IBaseDisplayCtrl, Initialize, 7),
        MEMBER(IBaseDisplayCtrl, GetLayoutWidths, 8),
        MEMBER(IBaseDisplayCtrl, SetLayout, 9),
        MEMBER(IBaseDisplayCtrl, CalcLayout, 10),
        MEMBER(IBaseDisplayCtrl, SetLabel, 11),
        MEMBER(IBaseDisplayCtrl, SetValue, 12),
        MEMBER(IBaseDisplayCtrl, SetStatus, 13),
        MEMBER(IBaseDisplayCtrl, GetType, 14),
        MEMBER(IBaseDisplayCtrl, GetSize, 15),
        MEMBER(IBaseDisplayCtrl, SetSize, 16),
        MEMBER(IBaseDisplayCtrl, SetType, 17),
        MEMBER(IBaseDisplayCtrl, Disconnect, 18),
        MEMBER(IBaseDisplayCtrl, SetUnit, 19),
        MEMBER(IBaseDisplayCtrl, EnableObservers, 20),
        MEMBER(IBaseDisplayCtrl, SetObjectText, 21),
        MEMBER(IBaseDisplayCtrl, SetStateIconMode, 22),
        MEMBER(IBaseDisplayCtrl, Show, 23),
        MEMBER(IBaseDisplayCtrl, SetCmdHandlerWnd, 24),
        MEMBER(IBaseDisplayCtrl, OnLanguageIDChange, 25),
        MEMBER(IBaseDisplayCtrl, SetHandling, 26),
        MEMBER(IBaseDisplayCtrl, GetStateIconMode, 27),
        MEMBER(IBaseDisplayCtrl, SetDisplayDlg, 28),
        MEMBER(IBaseDisplayCtrl, SetFormat, 29),
        MEMBER(IBaseDisplayCtrl, SetLabelRef, 30),
        MEMBER(IBaseDisplayCtrl, KeepHandling, 31),
        MEMBER(IBaseDisplayCtrl, SetConfirmation, 32),
        MEMBER(IBaseDisplayCtrl, GetExtraState, 33),
        MEMBER(IBaseDisplayCtrl, SetDisplayStyle, 34),
        MEMBER(IBaseDisplayCtrl, SetExtraValues, 35),
        MEMBER(IBaseDisplayCtrl, OnConnectionStatusChange, 36),
        MEMBER(IBaseDisplayCtrl, SetFunctionID, 37),
        MEMBER(IBaseDisplayCtrl, SetValidity, 38),
        MEMBER(IBaseDisplayCtrl, TransparentUpdate, 39),
        MEMBER(IBaseDisplayCtrl, SetPresentationName, 40),
        MEMBER(IBaseDisplayCtrl, LockGUI, 41),
        MEMBER(IBaseDisplayCtrl, UnlockGUI, 42),
        MEMBER(IBaseDisplayCtrl, EnableSizeNotification, 43),

        MEMBER(IBaseAttributes, SetEnumeration, 7),
        MEMBER(IBaseAttributes, SetExtEnumeration, 8),
        MEMBER(IBaseRange, SetRanges, 7),

        MEMBER(IBaseDisplayDlg, SetValidity, 7),
        MEMBER(IBaseDisplayDlg, SetAvailable, 8),
        MEMBER(IBaseDisplayDlg, SetHandling, 9),
        MEMBER(IBaseDisplayDlg, UpdateLayout, 10),
        MEMBER(IBaseDisplayDlg, SetFocusWindow, 11),
        MEMBER(IBaseDisplayDlg, SetMenuItemsExt, 12),
        MEMBER(IBaseDisplayDlg, SetItemType, 13),

        MEMBER(ISTDGUIModuleNavigateCB, Notify, 7),
        MEMBER(ISTDGUIModuleNavigateCB, Navigate, 8),
        MEMBER(IModuleSize, SetSize, 7),
        MEMBER(ITypeConverter, GetControlProgID, 7),
    };
    // EXPECT rather than ASSERT, so one run reports every misplaced member, each labelled with its
    // name.
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_TRUE(c.dispatched) << c.member << " has no dispatch entry with its name and id";
    }
}

// Reads the dispatch list by position, so it depends on the order of IBaseDisplayCtrl's entries in
// Members(). Index 3 must be CalcLayout and index 17 SetCmdHandlerWnd, which the name checks
// guard.
TEST(LensrootInterfaceSlotTest, ByReferenceOutputsAreDeclaredAsSuch)
{
    const auto members = joinery::SDispatchOf<IBaseDisplayCtrl>::Members();
    const auto& calcLayout = members[3];
    ASSERT_EQ(calcLayout.name, u"CalcLayout");
    // All six parameters stay parameters, the by-reference outputs included, and the member
    // reports no result type (VT_EMPTY) instead of turning one output into a return value.
    ASSERT_EQ(calcLayout.params.size(), 6u) << "three outputs are no single result";
    // The third parameter goes by value and the fourth by reference; the ASSERT on the size above
    // keeps these indexes in range.
    EXPECT_FALSE(calcLayout.params[2].byRef);
    EXPECT_TRUE(calcLayout.params[3].byRef);
    EXPECT_EQ(calcLayout.resultType, VT_EMPTY);
    const auto& setWindow = members[17];
    ASSERT_EQ(setWindow.name, u"SetCmdHandlerWnd");
    // A window handle is dispatched as an 8-byte integer, so it is not cut short on a 64-bit
    // build.
    EXPECT_EQ(setWindow.params[0].vt, VT_I8) << "window handles are pointer-sized";
}

} // namespace
