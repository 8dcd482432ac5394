/*
 * Checks CEntryStack, which keeps one active item together with copies of its container and its
 * access type. It uses them to find the item again in a container or to stop a user edit. Helper
 * functions build variables, menus, write-as-one groups and records from plain IDs. The fixture
 * hands a recording GUI, tracer and processing model to the stack, so tests see which GUI and
 * model calls it makes and which runtime errors it reports.
 */
#include "core/model/DDDefinition.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDVariableItemList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/EntryStack.h"
#include "core/processing/LibraryContext.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingProcessingModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

CDDVariable Variable(std::int32_t id)
{
    // A variable named "V" followed by its ID, e.g. "V5" for ID 5.
    return CDDVariable(CDDDefinition(id, "V" + CStrPP(static_cast<int>(id)), ddoKVariableDef));
}

// The menu item shares the object's definition and holds the object.
CDDMenuItem MenuItem(const CDDObject& object)
{
    CDDMenuItem item(*object.getcDefinition());
    item.putObject(object);
    return item;
}

CDDMenu Menu(std::int32_t id, const std::vector<const CDDObject*>& objects)
{
    CDDMenu menu(CDDDefinition(id, "Menu" + CStrPP(static_cast<int>(id)), ddoKMenuDef));
    CDDMenuItemList items;
    for (const CDDObject* object : objects)
        items.Add(MenuItem(*object));
    menu.putMenuItems(items);
    return menu;
}

// Each variable is both the item's definition and its variable, and the list is put as the group's
// modified items.
CDDWriteAsOne Group(std::int32_t id, const std::vector<std::int32_t>& variables)
{
    CDDWriteAsOne group(CDDDefinition(id, "Group", ddoKWriteAsOneDef));
    CDDVariableItemList items;
    for (std::int32_t variable : variables) {
        CDDVariableItem item;
        item.setDefinition(std::make_unique<CDDDefinition>(*Variable(variable).getcDefinition()));
        item.putVariable(Variable(variable));
        items.Add(item);
    }
    group.putModified(items);
    return group;
}

// Members are named "m" followed by the variable's ID.
CDDRecord Record(std::int32_t id, const std::vector<std::int32_t>& variables)
{
    CDDRecord record(CDDDefinition(id, "Record", ddoKRecordDef));
    CDDMemberList members;
    for (std::int32_t variable : variables) {
        CDDMember member("m" + CStrPP(static_cast<int>(variable)));
        member.putDefinition(*Variable(variable).getcDefinition());
        member.putVariable(Variable(variable));
        members.Add(member);
    }
    record.putMembers(members);
    return record;
}

// Gives 0 for a null object or definition. No test object uses ID 0.
std::int32_t IdOf(const CDDObject* object)
{
    return object && object->getcDefinition() ? object->getcDefinition()->getID() : 0;
}

class EntryStackTest : public ::testing::Test {
protected:
    EntryStackTest()
    {
        m_context.putGUI(&m_gui);
        m_context.putTracer(&m_tracer);
    }

    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingProcessingModel m_model;
    CLibraryContext m_context;
    // Declared last, so it is built after the context and model whose addresses it takes.
    CEntryStack m_stack {&m_context, &m_model};
};

} // namespace

TEST_F(EntryStackTest, EnteringKeepsCopiesOfItemAndContainer)
{
    const CDDVariable variable = Variable(5);
    CDDWriteAsOne group = Group(70, {5});
    EXPECT_TRUE(m_stack.HasNoActiveItem());
    m_stack.EnterItem(i_ddmaTOffline, variable, 0, group);
    // Emptying the original group after entering shows that the stack kept its own copy of the
    // container.
    group.putModified(CDDVariableItemList());

    EXPECT_FALSE(m_stack.HasNoActiveItem());
    EXPECT_EQ(IdOf(m_stack.getItem()), 5);
    EXPECT_EQ(IdOf(m_stack.getContainer()), 70);
    EXPECT_NE(m_stack.getItem(), &variable);
    EXPECT_EQ(m_stack.getContainer()->ToString(2), Group(70, {5}).ToString(2));
    m_stack.ClearActiveItem();
    EXPECT_TRUE(m_stack.HasNoActiveItem());
    EXPECT_EQ(m_stack.getContainer(), nullptr);
}

TEST_F(EntryStackTest, AStaleIndexFollowsTheItemInAWriteAsOneGroupButNotInARecord)
{
    // Variable 5 is entered at index 0 of a group that is then reordered so that 5 sits at index
    // 1.
    m_stack.EnterItem(i_ddmaTOnline, Variable(5), 0, Group(70, {5, 6}));
    CDDWriteAsOne moved = Group(70, {6, 5});
    std::int32_t index = 0;
    const CEntryStack::SFoundItem found = m_stack.FindActiveItem(i_ddmaTOnline, moved, index);
    // In a write-as-one group the stale index is rewritten to where the item now is, and the
    // object points into the passed container without a copy.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(found.object, moved.getModified()->getItem(1)->getVariable());
    EXPECT_EQ(found.ownedCopy, nullptr);

    m_stack.EnterItem(i_ddmaTOnline, Variable(5), 0, Record(80, {5, 6}));
    CDDRecord record = Record(80, {6, 5});
    index = 0;
    const CEntryStack::SFoundItem member = m_stack.FindActiveItem(i_ddmaTOnline, record, index);
    // In a record the member is still found by its ID, but the index stays at 0.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(member.object, record.getMembers()->getItem(1)->getVariable());
}

TEST_F(EntryStackTest, AnItemTheContainerNoLongerHoldsComesBackAsACopyWithIndexMinusOne)
{
    m_stack.EnterItem(i_ddmaTOnline, Variable(5), 2, Group(70, {5}));
    CDDWriteAsOne other = Group(70, {6});
    std::int32_t index = 2;
    const CEntryStack::SFoundItem found = m_stack.FindActiveItem(i_ddmaTOnline, other, index);
    // When the container no longer holds the item, the index becomes -1 and a copy of the stored
    // item is returned. The caller owns that copy, and it is distinct from the stack's own item.
    EXPECT_EQ(index, -1);
    ASSERT_NE(found.ownedCopy, nullptr);
    EXPECT_EQ(found.object, found.ownedCopy.get());
    EXPECT_EQ(IdOf(found.object), 5);
    EXPECT_NE(found.object, m_stack.getItem());
}

TEST_F(EntryStackTest, WithNothingActiveAContainerItemOfAMenuIsEntered)
{
    const CDDMenu subMenu = Menu(12, {});
    CDDMenu menu = Menu(11, {&subMenu});
    std::int32_t index = 0;
    // With nothing active, a menu's first item that is itself a container is entered: item 12 in
    // menu 11, with the access passed in.
    const CEntryStack::SFoundItem found = m_stack.FindActiveItem(i_ddmaTOffline, menu, index);
    EXPECT_EQ(found.object, menu.getMenuItems()->getItem(0)->getObject());
    EXPECT_EQ(IdOf(m_stack.getItem()), 12);
    EXPECT_EQ(IdOf(m_stack.getContainer()), 11);
    EXPECT_EQ(m_stack.getAccess(), i_ddmaTOffline);
    EXPECT_EQ(m_tracer.Count("RuntimeError"), 0u);
}

TEST_F(EntryStackTest, WithNothingActiveAVariableItemIsReportedAsError2006)
{
    const CDDVariable variable = Variable(5);
    CDDMenu menu = Menu(11, {&variable});
    std::int32_t index = 0;
    // A variable item cannot be entered this way. Nothing becomes active and runtime error 2006 is
    // reported to the tracer.
    const CEntryStack::SFoundItem found = m_stack.FindActiveItem(i_ddmaTOffline, menu, index);
    EXPECT_EQ(found.object, nullptr);
    EXPECT_TRUE(m_stack.HasNoActiveItem());
    ASSERT_EQ(m_tracer.Count("RuntimeError"), 1u);
    const std::vector<std::string>& arguments = m_tracer.Last("RuntimeError")->arguments;
    EXPECT_EQ(arguments.at(0), "2006");
    EXPECT_EQ(arguments.at(1), TextArg("Tessary.DLL"));
    EXPECT_EQ(arguments.at(2),
              TextArg("ExitObject called for Element 0in Object \"Menu11\" but no object was entered!"));

    CDDWriteAsOne group = Group(70, {5});
    // A write-as-one group with nothing active also gives null and a second error.
    EXPECT_EQ(m_stack.FindActiveItem(i_ddmaTOffline, group, index).object, nullptr);
    EXPECT_EQ(m_tracer.Count("RuntimeError"), 2u);
}

TEST_F(EntryStackTest, StopUserEditWithoutAnActiveItemDoesNothing)
{
    m_stack.StopUserEdit();
    EXPECT_TRUE(m_gui.Calls().empty());
    EXPECT_TRUE(m_model.Calls().empty());
}

TEST_F(EntryStackTest, StopUserEditAsksTheGuiThenExitsTheItemOnACopyOfItsContainer)
{
    const CDDMenu subMenu = Menu(12, {});
    m_stack.EnterItem(i_ddmaTOffline, subMenu, 3, Menu(11, {&subMenu}));
    // The model's exit is made to clear the active item, as the stack expects after an exit.
    m_model.OnCall("ExitMenuObject", [this](const SRecordedCall&) { m_stack.ClearActiveItem(); });
    std::vector<std::int32_t> stopped;
    m_gui.OnCall("StopEditItem", [&stopped](const SRecordedCall& call) {
        // StopEditItem receives the container's definition, the item index and the item's
        // definition.
        stopped = {static_cast<CDDDefinition*>(call.objects.at(0))->getID(), std::stoi(call.arguments.at(1)),
                   static_cast<CDDDefinition*>(call.objects.at(1))->getID()};
    });

    m_stack.StopUserEdit();

    // The GUI sees menu 11, index 3 and item 12, taken from what was entered.
    EXPECT_EQ(stopped, (std::vector<std::int32_t> {11, 3, 12}));
    ASSERT_EQ(m_model.Count("ExitMenuObject"), 1u);
    EXPECT_EQ(m_model.Last("ExitMenuObject")->arguments.at(0), "1");
    EXPECT_EQ(m_model.Last("ExitMenuObject")->arguments.at(2), "3");
    EXPECT_TRUE(m_stack.HasNoActiveItem());
}

TEST_F(EntryStackTest, AGuiSinkThatExitsTheItemLeavesNothingToExit)
{
    m_stack.EnterItem(i_ddmaTOnline, Variable(5), 0, Record(80, {5}));
    // When the GUI handler clears the active item itself, StopUserEdit finds nothing left to exit.
    m_gui.OnCall("StopEditItem", [this](const SRecordedCall&) { m_stack.ClearActiveItem(); });
    m_stack.StopUserEdit();
    EXPECT_EQ(m_gui.Count("StopEditItem"), 1u);
    EXPECT_EQ(m_model.Count("ExitRecordObject"), 0u);
}

// Each StopUserEdit picks the exit operation from the kind of container entered: record,
// write-as-one group or edit display.
TEST_F(EntryStackTest, EachContainerKindExitsThroughItsOwnOperation)
{
    m_stack.EnterItem(i_ddmaTOnline, Variable(5), 0, Record(80, {5}));
    m_stack.StopUserEdit();
    m_stack.EnterItem(i_ddmaTOnline, Variable(5), 0, Group(70, {5}));
    m_stack.StopUserEdit();
    const CDDEditDisplay editDisplay(CDDDefinition(90, "Edit", ddoKEditDisplayDef));
    m_stack.EnterItem(i_ddmaTOnline, Variable(5), 0, editDisplay);
    m_stack.StopUserEdit();
    EXPECT_EQ(m_model.CallNames(),
              (std::vector<std::string> {"ExitRecordObject", "ExitWriteAsOneObject", "ExitEditDisplayObject"}));
}
