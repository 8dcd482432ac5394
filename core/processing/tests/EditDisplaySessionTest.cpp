/*
 * Drives the processing model's edit display session through SessionTest and compares the recorded
 * calls picked by the given prefixes, plus the collected object errors. Tests start an edit
 * display, enter an item, execute a changed copy of it, exit the item and exit the display. They
 * check that executing an item only stores the value and that exiting it runs the post-edit
 * actions and relations. They also check that a write-as-one group needs all its variables
 * visited, and that exiting without keeping changes restores the start values.
 */
#include "core/processing/tests/SessionTestSupport.h"

using namespace sessiontest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Positions in the edit display's edit item list: the pressure variable comes first, then the
// write-as-one group.
enum : std::int32_t { kPressureItem = 0, kGroupItem = 1 };

class EditDisplaySessionTest : public SessionTest {
protected:
    // Clears the transcript and the object errors recorded while starting, so a test checks only
    // what happens afterwards.
    std::unique_ptr<CDDEditDisplay> Start()
    {
        std::unique_ptr<CDDEditDisplay> editDisplay = m_model->StartEditDisplay(i_ddmaTOffline, Def(kEditDisplay));
        m_transcript.clear();
        ClearObjectErrors();
        return editDisplay;
    }

    // Returns the object held by the edit item itself, not a copy, so the tests see changes the
    // model makes to it.
    static CDDObject* EditObject(CDDEditDisplay& editDisplay, std::int32_t index)
    {
        return editDisplay.getEditItems()->getItem(index)->getObject();
    }

    // An item is active while the model's entry stack holds an entered item.
    bool Active() { return !m_model->getEntryStack()->HasNoActiveItem(); }
};

} // namespace

TEST_F(EditDisplaySessionTest, StartRunsThePreEditActionsTwiceAndFillsTheItemsInBetween)
{
    const std::unique_ptr<CDDEditDisplay> editDisplay = m_model->StartEditDisplay(i_ddmaTOffline, Def(kEditDisplay));
    // The pre-edit actions run before the items are read and the group is shown, and run again
    // before the GUI is told to start the display.
    EXPECT_THAT(Take({"device.", "ReadVariable", "gui.StartEditDisplay", "gui.ShowObject(1, Group)"}),
                ElementsAre("device.ExecuteMethod(1, MenuAction, EditDisplay)", "ReadVariable(1, Temperature)",
                            "ReadVariable(1, Pressure)", "ReadVariable(1, Pressure)",
                            "ReadVariable(1, Temperature)", "ReadVariable(1, Unit)", "gui.ShowObject(1, Group)",
                            "device.ExecuteMethod(1, MenuAction, EditDisplay)", "gui.StartEditDisplay(1, EditDisplay)"));
    // The second pre-edit run is handed the edit display that StartEditDisplay returns.
    EXPECT_EQ(m_device->Last("ExecuteMethod")->objects[1], editDisplay.get()) << "the second run sees the result";
    EXPECT_THAT(ObjectErrors(), ElementsAre("EditDisplay 8", "EditDisplay 9"));
    const CDDEditDisplayItemList& display = *editDisplay->getDisplayItems();
    // Display item 1 is present even though its variable is invalid, while display item 2 stays
    // empty.
    EXPECT_NE(display.getcItem(1)->getcObject(), nullptr) << "an invalid variable is fetched, not read";
    EXPECT_EQ(display.getcItem(2)->getcObject(), nullptr);
    EXPECT_NE(EditObject(*editDisplay, kGroupItem)->CastToWriteAsOne(), nullptr);
}

TEST_F(EditDisplaySessionTest, ExecuteOnlyStoresExitRunsThePostEditActionsAndRelations)
{
    // The device answers that it is online, yet executing an item of the offline display still
    // reaches neither the device nor a write.
    m_communication.AnswerAlways("IsOnline", true);
    const std::unique_ptr<CDDEditDisplay> editDisplay = Start();
    ASSERT_TRUE(m_model->EnterEditDisplayObject(i_ddmaTOffline, *editDisplay, kPressureItem));
    EXPECT_THAT(Take({"device.", "ReadVariable"}),
                ElementsAre("device.ExecuteMethod(0, PreEdit, Pressure)", "ReadVariable(1, Pressure)"));

    // The edit is made on a copy and handed to ExecuteEditDisplayObject, which stores it and
    // updates the edit item.
    std::unique_ptr<CDDObject> edited = EditObject(*editDisplay, kPressureItem)->GetObjectCopy();
    edited->CastToVariable()->putValue(CDDCommonVariant(55));
    EXPECT_TRUE(m_model->ExecuteEditDisplayObject(i_ddmaTOffline, *editDisplay, *edited, kPressureItem));
    EXPECT_THAT(Take({"device.", "Execute", "Write"}), IsEmpty());
    EXPECT_EQ(Stored(i_ddmaTOffline, kPressure)->getValue()->getLong(), 55);
    EXPECT_EQ(EditObject(*editDisplay, kPressureItem)->CastToVariable()->getValue()->getLong(), 55);

    // The post-edit method and the relations run only on exit, and exiting clears the active
    // entry.
    EXPECT_TRUE(m_model->ExitEditDisplayObject(i_ddmaTOffline, *editDisplay, kPressureItem));
    EXPECT_THAT(Take({"device.", "Execute", "Write"}),
                ElementsAre("device.ExecuteMethod(0, PostEdit, Pressure)", "ExecuteRelations(1, Pressure)"));
    EXPECT_FALSE(Active());
}

TEST_F(EditDisplaySessionTest, AWriteAsOneItemMustHaveAllItsVariablesVisitedBeforeItIsLeft)
{
    const std::unique_ptr<CDDEditDisplay> editDisplay = Start();
    ASSERT_TRUE(m_model->EnterEditDisplayObject(i_ddmaTOffline, *editDisplay, kGroupItem));
    CDDWriteAsOne& group = *EditObject(*editDisplay, kGroupItem)->CastToWriteAsOne();
    // Entering the group puts it in progress. It counts as complete before any of its variables is
    // entered.
    EXPECT_TRUE(group.getInProgress());
    EXPECT_TRUE(group.getIsComplete());
    EXPECT_FALSE(Stored(i_ddmaTOffline, kTemperature)->getIsChecked());

    for (std::int32_t index = 0; index < 3; ++index) {
        ASSERT_TRUE(m_model->EnterWriteAsOneObject(i_ddmaTOffline, group, index));
        // Entering the first variable makes the group incomplete, and only entering the third
        // (index 2) makes it complete again.
        EXPECT_EQ(group.getIsComplete(), index == 2) << index;
        ASSERT_TRUE(m_model->ExitWriteAsOneObject(i_ddmaTOffline, group, index));
        // Leaving the group after visiting only the first variable still succeeds and clears the
        // entry, but it reports an object error and the group stays in progress.
        if (index == 0) {
            ClearObjectErrors();
            EXPECT_TRUE(m_model->ExitEditDisplayObject(i_ddmaTOffline, *editDisplay, kGroupItem));
            EXPECT_THAT(ObjectErrors(), ElementsAre("Group 11"));
            EXPECT_TRUE(group.getInProgress());
            EXPECT_FALSE(Active());
        }
    }
    // Once all three variables have been visited, leaving the group reports nothing and ends its
    // progress.
    ClearObjectErrors();
    EXPECT_TRUE(m_model->ExitEditDisplayObject(i_ddmaTOffline, *editDisplay, kGroupItem));
    EXPECT_THAT(ObjectErrors(), IsEmpty());
    EXPECT_FALSE(group.getInProgress());
}

TEST_F(EditDisplaySessionTest, ExitWithoutAStartChangesNothing)
{
    for (const bool keepChanges : {true, false}) {
        // Without a start there is nothing to restore, so no call is made whether the changes are
        // kept or dropped.
        EXPECT_TRUE(m_model->ExitEditDisplay(i_ddmaTOffline, Def(kEditDisplay), keepChanges));
        EXPECT_THAT(Take(), IsEmpty());
    }
}

TEST_F(EditDisplaySessionTest, ExitThatDropsTheChangesPutsTheStartValuesBack)
{
    struct Case {
        const char* name;
        bool keepChanges;
        std::int32_t added;
        std::vector<std::string> shown;
    };
    // Dropping the changes puts the start value back and shows the restored variable. Keeping them
    // leaves the start value plus 55 and shows nothing.
    for (const Case& c : {Case {"dropped", false, 0, {"gui.ShowObject(1, Pressure)"}}, Case {"kept", true, 55, {}}}) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CDDEditDisplay> editDisplay = Start();
        const std::int32_t original = Stored(i_ddmaTOffline, kPressure)->getValue()->getLong();
        ASSERT_TRUE(m_model->EnterEditDisplayObject(i_ddmaTOffline, *editDisplay, kPressureItem));
        std::unique_ptr<CDDObject> edited = EditObject(*editDisplay, kPressureItem)->GetObjectCopy();
        edited->CastToVariable()->putValue(CDDCommonVariant(original + 55));
        ASSERT_TRUE(m_model->ExecuteEditDisplayObject(i_ddmaTOffline, *editDisplay, *edited, kPressureItem));
        ASSERT_TRUE(m_model->ExitEditDisplayObject(i_ddmaTOffline, *editDisplay, kPressureItem));
        // Clears what entering and executing recorded, so only the calls of ExitEditDisplay are
        // compared.
        m_transcript.clear();

        EXPECT_TRUE(m_model->ExitEditDisplay(i_ddmaTOffline, Def(kEditDisplay), c.keepChanges));
        EXPECT_EQ(Stored(i_ddmaTOffline, kPressure)->getValue()->getLong(), original + c.added);
        EXPECT_EQ(Take({"gui.ShowObject", "device.", "Execute", "Write"}), c.shown)
            << "only the restored value is shown";

        // After the first exit the start values are gone, so dropping now changes nothing, even in
        // the kept case.
        EXPECT_TRUE(m_model->ExitEditDisplay(i_ddmaTOffline, Def(kEditDisplay), false));
        EXPECT_EQ(Stored(i_ddmaTOffline, kPressure)->getValue()->getLong(), original + c.added)
            << "a second exit has nothing left to put back";
    }
}
