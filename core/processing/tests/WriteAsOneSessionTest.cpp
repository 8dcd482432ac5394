/*
 * Tests drive a write-as-one group through the processing model and check the calls recorded in
 * the transcript. Starting the group reads each of its variables and shows the group. Entering a
 * variable marks it checked and stored-to-be-written. Executing stores an edited value after a
 * post-edit method call, and exiting runs the post-edit method and the relations again. The
 * fixture's helpers start the group with a cleared transcript and reach a variable through the
 * group's modified item list.
 */
#include "core/processing/tests/SessionTestSupport.h"

using namespace sessiontest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class WriteAsOneSessionTest : public SessionTest {
protected:
    // Clears the transcript after starting, so the start's variable reads and show call do not
    // appear in a later Take; the caller owns the returned group.
    std::unique_ptr<CDDWriteAsOne> Start()
    {
        std::unique_ptr<CDDWriteAsOne> group = m_model->StartWriteAsOne(i_ddmaTOffline, Def(kGroup));
        m_transcript.clear();
        return group;
    }

    // Each step is dereferenced without a null check, so index must name an existing item of the
    // group (0 to 2 for kGroup here).
    static CDDVariable* Variable(CDDWriteAsOne& group, std::int32_t index)
    {
        return group.getModified()->getItem(index)->getVariable();
    }
};

} // namespace

TEST_F(WriteAsOneSessionTest, StartReadsTheValidVariablesAndShowsTheGroup)
{
    // Calls StartWriteAsOne directly rather than Start, so the reads made by starting stay in the
    // transcript.
    const std::unique_ptr<CDDWriteAsOne> group = m_model->StartWriteAsOne(i_ddmaTOffline, Def(kGroup));
    EXPECT_THAT(Take({"ReadVariable", "gui.", "device."}),
                ElementsAre("ReadVariable(1, Pressure)", "ReadVariable(1, Temperature)", "ReadVariable(1, Unit)",
                            "gui.ShowObject(1, Group)"));
    // Index 2 is the last of the three variables read above.
    EXPECT_NE(Variable(*group, 2), nullptr);
}

TEST_F(WriteAsOneSessionTest, TheGroupIsCompleteOnceEveryVariableWasEntered)
{
    // As entering the group's edit display item leaves them.
    m_offline.SetVariableIsChecked(false, nullptr);
    // The variables start unchecked, so the checked flag asserted below can only come from
    // entering.
    const std::unique_ptr<CDDWriteAsOne> group = Start();
    for (std::int32_t index = 0; index < 3; ++index) {
        ASSERT_TRUE(m_model->EnterWriteAsOneObject(i_ddmaTOffline, *group, index));
        // The group turns complete only on the third entry, index 2, after all three variables
        // were entered.
        EXPECT_EQ(group->getIsComplete(), index == 2) << index;
        EXPECT_TRUE(Variable(*group, index)->getIsChecked());
        EXPECT_TRUE(Stored(i_ddmaTOffline, Variable(*group, index)->getcDefinition()->getID())->getToBeWritten());
    }
    // Index 3 lies past the three variables, so entering fails and an object error for the group
    // is recorded.
    EXPECT_FALSE(m_model->EnterWriteAsOneObject(i_ddmaTOffline, *group, 3));
    EXPECT_THAT(ObjectErrors(), ElementsAre("Group 7"));
}

TEST_F(WriteAsOneSessionTest, ExecuteStoresAfterThePostEditActionsExitRunsTheActionsAndRelations)
{
    m_communication.AnswerAlways("IsOnline", true);
    const std::unique_ptr<CDDWriteAsOne> group = Start();
    ASSERT_TRUE(m_model->EnterWriteAsOneObject(i_ddmaTOffline, *group, 0));
    // Drops the entry's calls so the next Take sees only what the execute records.
    m_transcript.clear();

    // Works on a copy, so the group's variable changes only through ExecuteWriteAsOneObject.
    CDDVariable edited = *Variable(*group, 0);
    edited.putValue(CDDCommonVariant(42));
    EXPECT_TRUE(m_model->ExecuteWriteAsOneObject(i_ddmaTOffline, *group, edited, 0));
    EXPECT_THAT(Take({"device.", "Execute", "Write"}), ElementsAre("device.ExecuteMethod(1, PostEdit, Pressure)"));
    EXPECT_EQ(Stored(i_ddmaTOffline, kPressure)->getValue()->getLong(), 42);
    // Execute updates both the stored variable and the group's own variable.
    EXPECT_EQ(Variable(*group, 0)->getValue()->getLong(), 42);

    CDDVariable other = *Variable(*group, 1);
    // A variable taken from item 1 does not match index 0, so execute fails and raises a runtime
    // error.
    EXPECT_FALSE(m_model->ExecuteWriteAsOneObject(i_ddmaTOffline, *group, other, 0));
    EXPECT_EQ(m_tracer.Last("RuntimeError")->arguments[1], "Tessary.DLL: CProcesingModel::ExecuteWriteAsOneObject");

    EXPECT_TRUE(m_model->ExitWriteAsOneObject(i_ddmaTOffline, *group, 0));
    EXPECT_THAT(Take({"device.", "Execute", "Write"}),
                ElementsAre("device.ExecuteMethod(0, PostEdit, Pressure)", "ExecuteRelations(1, Pressure)"));
    // Exiting the item leaves no active item on the entry stack, after which the group itself can
    // be exited.
    EXPECT_TRUE(m_model->getEntryStack()->HasNoActiveItem());
    EXPECT_TRUE(m_model->ExitWriteAsOne(i_ddmaTOffline, Def(kGroup)));
}
