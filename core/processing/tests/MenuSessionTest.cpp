/*
 * Drives a test menu through the processing model to check its menu session: starting a menu,
 * entering, executing and exiting its items, recalculation, and what reaches the device, core,
 * stores and GUI doubles. Every call goes into a shared transcript, which Take filters by name
 * prefix. The model's entry stack holds the single active item; Enter puts an item there, Execute
 * needs the object of that same item, and Exit clears it. Setting writeAnswer or scripted on the
 * model decides whether writes are scripted or done by the model's own operations.
 */
#include "core/processing/MenuSession.h"
#include "core/processing/tests/SessionTestSupport.h"

using namespace sessiontest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Item positions in the test menu.
enum : std::int32_t {
    kPressureItem = 0,
    kArrayItem = 1,
    kRecordItem = 2,
    kSubMenuItem = 3,
    kMethodItem = 4,
    kTemperatureItem = 5,
    kLocalItem = 6,
};

class MenuSessionTest : public SessionTest {
protected:
    // Clears the transcript after starting, so a test sees only the calls its own steps cause.
    std::unique_ptr<CDDMenu> Start(i_enumDDAccessType access = i_ddmaTOffline)
    {
        std::unique_ptr<CDDMenu> menu = m_model->StartMenu(access, Def(kMenu));
        m_transcript.clear();
        return menu;
    }

    // Indexes into the menu's item list without bounds checks; the enum above gives the valid
    // positions.
    static CDDMenuItem& ItemOf(CDDMenu& menu, std::int32_t index) { return *menu.getMenuItems()->getItem(index); }

    // The item's object as the page edits it: a copy with a new value.
    static std::unique_ptr<CDDObject> Edited(CDDMenu& menu, std::int32_t index, int value)
    {
        std::unique_ptr<CDDObject> edited = ItemOf(menu, index).getObject()->GetObjectCopy();
        edited->CastToVariable()->putValue(CDDCommonVariant(value));
        return edited;
    }

    bool Active() { return !m_model->getEntryStack()->HasNoActiveItem(); }
};

} // namespace

TEST_F(MenuSessionTest, StartRunsTheMenuActionsPreparesTheItemsAndShowsTheFilledMenu)
{
    m_communication.AnswerAlways("IsOnline", false);
    const std::unique_ptr<CDDMenu> menu = m_model->StartMenu(i_ddmaTOffline, Def(kMenu));

    // Starting runs the menu action on core and device, then the PreEdit method and unit relation
    // per prepared variable, and only then shows the filled menu in the GUI. The local variable
    // gets its unit relation but no PreEdit.
    EXPECT_THAT(Take({"device.", "core.", "ExecuteUnitRelation", "ReadVariable", "gui.StartMenu"}),
                ElementsAre("core.ExecuteMethod(1, MenuAction)", "device.ExecuteMethod(1, MenuAction, Menu)",
                            // Edit actions run whatever the connection: PreEdit is an online method.
                            "device.ExecuteMethod(1, PreEdit, Pressure)", "ExecuteUnitRelation(1, Pressure)",
                            "device.ExecuteMethod(1, PreEdit, Array)", "ExecuteUnitRelation(1, Array)",
                            "device.ExecuteMethod(1, PreEdit, Pressure)", "ExecuteUnitRelation(1, Pressure)",
                            "device.ExecuteMethod(1, PreEdit, Temperature)", "ExecuteUnitRelation(1, Temperature)",
                            "device.ExecuteMethod(1, PreEdit, Temperature)", "ExecuteUnitRelation(1, Temperature)",
                            "ExecuteUnitRelation(1, Local)", "gui.StartMenu(1, Menu)"));
    // Every item from position 0 to the local variable must have its object built.
    for (std::int32_t i = 0; i <= kLocalItem; ++i)
        EXPECT_NE(ItemOf(*menu, i).getObject(), nullptr) << i;
    const CDDArray* array = ItemOf(*menu, kArrayItem).getObject()->CastToArray();
    // The array's element type is taken from the unit definition and must already be attached.
    ASSERT_NE(array->getcTypeVariable(), nullptr);
    EXPECT_EQ(array->getcTypeVariable()->getcDefinition()->getID(), kUnit);
    const CDDRecord* record = ItemOf(*menu, kRecordItem).getObject()->CastToRecord();
    EXPECT_NE(record->getcMembers()->getcItem(0)->getcVariable(), nullptr) << "records are started";
}

TEST_F(MenuSessionTest, AnOnlineMethodInAnOfflineMenuStaysHiddenOnceHidden)
{
    m_communication.AnswerAlways("IsOnline", false);
    const std::unique_ptr<CDDMenu> menu = Start();
    // The method item is hidden because the connection answered offline.
    EXPECT_TRUE(ItemOf(*menu, kMethodItem).getQualification(ddmiqTHidden));

    m_communication.AnswerAlways("IsOnline", true);
    // Rebuilding objects on the same menu keeps the hidden flag even though the device is now
    // online, while a freshly started menu is not hidden.
    CMenuSession(*m_model).ConstructMenuObjects(i_ddmaTOffline, *menu);
    EXPECT_TRUE(ItemOf(*menu, kMethodItem).getQualification(ddmiqTHidden));
    EXPECT_FALSE(ItemOf(*m_model->StartMenu(i_ddmaTOffline, Def(kMenu)), kMethodItem).getQualification(ddmiqTHidden));
}

TEST_F(MenuSessionTest, StartingOnlineMarksTheItemsToBeReadAgainExceptLocalVariables)
{
    // Starting online marks device variables in the online store as unavailable so they are read
    // again; the local variable and the offline store are left as they are.
    const std::unique_ptr<CDDMenu> menu = m_model->StartMenu(i_ddmaTOnline, Def(kMenu));
    EXPECT_FALSE(Stored(i_ddmaTOnline, kPressure)->getAvailable());
    EXPECT_FALSE(Stored(i_ddmaTOnline, kTemperature)->getAvailable());
    EXPECT_TRUE(Stored(i_ddmaTOnline, kLocal)->getAvailable());
    EXPECT_TRUE(Stored(i_ddmaTOffline, kPressure)->getAvailable());
}

TEST_F(MenuSessionTest, ExecutingAChangedValueRunsRelationsRestoresTheStoreAndWritesTheFinalValue)
{
    // The loop runs the same edit once with a successful and once with a failing write, and the
    // execute result follows the write answer.
    for (const i_enumDDBuiltinResponses answer : {i_BI_SUCCESS, i_BI_COMM_ERR}) {
        m_model->writeAnswer = answer;
        const std::unique_ptr<CDDMenu> menu = Start();
        ASSERT_TRUE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kPressureItem));
        EXPECT_THAT(Take({"ReadVariable"}), ElementsAre("ReadVariable(1, Pressure)"));

        EXPECT_EQ(m_model->ExecuteMenuObject(i_ddmaTOffline, *menu, *Edited(*menu, kPressureItem, 99), kPressureItem),
                  answer == i_BI_SUCCESS);
        EXPECT_THAT(Take({"device.", "Execute", "Write"}),
                    ElementsAre("device.ExecuteMethod(1, PostEdit, Pressure)", "ExecuteRelations(1, Pressure)",
                                "WriteVariableValue(1, Pressure, 99)"));
        // The scripted write does not change the store, so after the relations the store is back
        // at its pre-edit value of 10.
        EXPECT_EQ(Stored(i_ddmaTOffline, kPressure)->getValue()->getLong(), 10) << "the write decides the value";
        EXPECT_TRUE(Active()) << "execute keeps the item active";
        EXPECT_TRUE(m_model->ExitMenuObject(i_ddmaTOffline, *menu, kPressureItem));
        EXPECT_FALSE(Active());
    }
}

TEST_F(MenuSessionTest, ExecutingAnUnchangedValueRunsTheUnitRelationAndWritesNothing)
{
    const std::unique_ptr<CDDMenu> menu = Start();
    ASSERT_TRUE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kPressureItem));
    m_transcript.clear();
    // The edited value equals the stored 10, so only the unit relation runs and no write is made.
    EXPECT_TRUE(m_model->ExecuteMenuObject(i_ddmaTOffline, *menu, *Edited(*menu, kPressureItem, 10), kPressureItem));
    EXPECT_THAT(Take({"device.", "Execute", "Write"}),
                ElementsAre("device.ExecuteMethod(1, PostEdit, Pressure)", "ExecuteUnitRelation(1, Pressure)"));
}

TEST_F(MenuSessionTest, ExecutingOnlineReadsTheMenuAgainAfterTheWrite)
{
    const std::unique_ptr<CDDMenu> menu = Start(i_ddmaTOnline);
    ASSERT_TRUE(m_model->EnterMenuObject(i_ddmaTOnline, *menu, kTemperatureItem));
    // Marking everything available first shows that the unavailable mark below comes from the
    // execute, not from starting online.
    m_online.SetVariableAvailable(true, nullptr);
    EXPECT_TRUE(m_model->ExecuteMenuObject(i_ddmaTOnline, *menu, *Edited(*menu, kTemperatureItem, 7),
                                           kTemperatureItem));
    EXPECT_FALSE(Stored(i_ddmaTOnline, kPressure)->getAvailable());
}

TEST_F(MenuSessionTest, EnteringAReadOnlyItemDoesNotReadIt)
{
    const std::unique_ptr<CDDMenu> menu = Start();
    // A read-only item is entered without a read, while the array item is still read.
    ItemOf(*menu, kPressureItem).putQualification(ddmiqTReadOnly, true);
    EXPECT_TRUE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kPressureItem));
    EXPECT_TRUE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kArrayItem));
    EXPECT_THAT(Take({"Read"}), ElementsAre("ReadArray(1, Array)"));
}

TEST_F(MenuSessionTest, EnteringAnUnknownItemReportsObjectError7)
{
    const std::unique_ptr<CDDMenu> menu = Start();
    // GetMenu returns a menu whose items have no objects, used here for the item-without-object
    // case.
    const std::unique_ptr<CDDMenu> empty = m_model->GetMenu(i_ddmaTOffline, Def(kMenu));
    EXPECT_FALSE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, 7));
    EXPECT_FALSE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, -1));
    EXPECT_FALSE(m_model->EnterMenuObject(i_ddmaTOffline, *empty, 0)) << "an item without object";
    // An index past the end, a negative index and a missing object all give the same object error.
    EXPECT_THAT(ObjectErrors(), ElementsAre("Menu 7", "Menu 7", "Menu 7"));
    EXPECT_FALSE(Active());
}

TEST_F(MenuSessionTest, ExecutingAnotherObjectThanTheActiveItemIsARuntimeError)
{
    const std::unique_ptr<CDDMenu> menu = Start();
    // Nothing has been entered yet, so execute fails with runtime error 2006.
    EXPECT_FALSE(m_model->ExecuteMenuObject(i_ddmaTOffline, *menu, *Edited(*menu, kPressureItem, 1), kPressureItem));
    ASSERT_NE(m_tracer.Last("RuntimeError"), nullptr);
    EXPECT_EQ(m_tracer.Last("RuntimeError")->arguments[0], "2006") << "nothing entered";

    ASSERT_TRUE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kPressureItem));
    m_transcript.clear();
    // The object passed is the Temperature copy while Pressure is active, so execute fails with
    // 2009 before any method or write runs, and Pressure stays active.
    EXPECT_FALSE(
        m_model->ExecuteMenuObject(i_ddmaTOffline, *menu, *Edited(*menu, kTemperatureItem, 1), kPressureItem));
    const SRecordedCall& error = *m_tracer.Last("RuntimeError");
    EXPECT_EQ(error.arguments[0], "2009");
    EXPECT_EQ(error.arguments[1], "Tessary.DLL: CProcesingModel::ExecuteMenuObject");
    EXPECT_EQ(error.arguments[2], "The executed item \"Temperature\" is not the active item \"Pressure\"!");
    EXPECT_THAT(Take({"Write", "Execute", "device."}), IsEmpty());
    EXPECT_TRUE(Active());
}

TEST_F(MenuSessionTest, ExecutingASubMenuWithoutEnterEntersItStoresItsReviewFlagAndStartsIt)
{
    const std::unique_ptr<CDDMenu> menu = Start();
    // The review flag set on the item must end up in the submenu stored in the offline store.
    ItemOf(*menu, kSubMenuItem).putQualification(ddmiqTReview, true);
    const std::unique_ptr<CDDObject> subMenu = ItemOf(*menu, kSubMenuItem).getObject()->GetObjectCopy();
    EXPECT_TRUE(m_model->ExecuteMenuObject(i_ddmaTOffline, *menu, *subMenu, kSubMenuItem));
    EXPECT_THAT(Take({"gui.StartMenu"}), ElementsAre("gui.StartMenu(1, SubMenu)"));
    EXPECT_TRUE(m_offline.ReadObject(Def(kSubMenu))->CastToMenu()->getReview());
    EXPECT_TRUE(Active());
}

TEST_F(MenuSessionTest, ExecutingAMethodItemRunsTheMethodOnTheMenu)
{
    m_communication.AnswerAlways("IsOnline", true);
    const std::unique_ptr<CDDMenu> menu = Start();
    ASSERT_TRUE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kMethodItem));
    const std::unique_ptr<CDDObject> method = ItemOf(*menu, kMethodItem).getObject()->GetObjectCopy();
    m_transcript.clear();
    EXPECT_TRUE(m_model->ExecuteMenuObject(i_ddmaTOffline, *menu, *method, kMethodItem));
    // The method runs against the menu with 0 as its first argument, not the 1 seen for the edit
    // actions.
    EXPECT_THAT(Take({"device."}), ElementsAre("device.ExecuteMethod(0, OnlineMethod, Menu)"));
}

TEST_F(MenuSessionTest, AMenuOutOfDateAtEnterGoesToTheGUIOnceAndNothingIsEntered)
{
    const std::unique_ptr<CDDMenu> menu = Start();
    // With both validity answers false and the attributes unavailable, the menu is out of date at
    // the next enter.
    m_device->AnswerAlways("CalculateVariableValidity", false);
    m_core->AnswerAlways("CalculateVariableValidity", false);
    m_offline.SetAttributesAvailable(false, nullptr);
    // The page rebuilds its menu while it is told of the update.
    std::unique_ptr<CDDMenu> recalculated;
    // The GUI callback rebuilds the menu as the page does; recalculated keeps the result for the
    // checks below.
    m_gui.OnCall("UpdateMenu", [&](const SRecordedCall& call) {
        recalculated = m_model->RecalcMenuObjects(i_ddmaTOffline, *static_cast<CDDMenu*>(call.objects[0]));
    });

    // Enter fails and leaves nothing active, because the menu went to the GUI to be updated
    // instead.
    EXPECT_FALSE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kPressureItem));
    EXPECT_EQ(m_gui.Count("UpdateMenu"), 1u);
    EXPECT_FALSE(Active());
    ASSERT_NE(recalculated, nullptr);
    EXPECT_FALSE(ItemOf(*recalculated, kPressureItem).getObject()->CastToVariable()->getValidity());
}

TEST_F(MenuSessionTest, RecalculatingAnUnchangedMenuReturnsItWithoutTellingTheGUI)
{
    const std::unique_ptr<CDDMenu> menu = Start();
    const std::unique_ptr<CDDMenu> rebuilt = m_model->RecalcMenuObjects(i_ddmaTOffline, *menu);
    EXPECT_EQ(m_gui.Count("UpdateMenu"), 0u);
    EXPECT_NE(ItemOf(*rebuilt, kPressureItem).getObject(), nullptr);
    // The rebuilt menu matches the original, which is why no update reaches the GUI.
    EXPECT_FALSE(CMenuSession::MenuObjectsDiffer(*menu, *rebuilt));
}

TEST_F(MenuSessionTest, EnteringAnotherItemStopsTheActiveOneOnceEvenWhenTheSinkExitsIt)
{
    const std::unique_ptr<CDDMenu> menu = Start();
    ASSERT_TRUE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kPressureItem));
    // The GUI exits the active item while it is being stopped, so the enter must not stop or exit
    // it a second time.
    m_gui.OnCall("StopEditItem", [&](const SRecordedCall&) {
        EXPECT_TRUE(m_model->ExitMenuObject(i_ddmaTOffline, *menu, kPressureItem));
    });
    m_transcript.clear();
    EXPECT_TRUE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kTemperatureItem));
    EXPECT_EQ(m_gui.Count("StopEditItem"), 1u);
    // The second argument of StopEditItem is expected to be "0".
    EXPECT_EQ(m_gui.Last("StopEditItem")->arguments[1], "0");
    EXPECT_THAT(Take({"ReadVariable"}), ElementsAre("ReadVariable(1, Temperature)"));
    EXPECT_EQ(m_tracer.Count("RuntimeError"), 0u) << "a second exit would find nothing active";
    EXPECT_EQ(m_model->getEntryStack()->getItem()->getcDefinition()->getID(), kTemperature);
}

TEST_F(MenuSessionTest, ExitingFromAMenuThatLostTheItemStopsTheEditOnTheEnteredMenu)
{
    const std::unique_ptr<CDDMenu> menu = Start();
    ASSERT_TRUE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kPressureItem));
    // The submenu does not hold the entered item, yet exiting through it must stop the edit on the
    // menu where the item was entered.
    const std::unique_ptr<CDDMenu> other = m_model->StartMenu(i_ddmaTOffline, Def(kSubMenu));
    m_transcript.clear();
    EXPECT_TRUE(m_model->ExitMenuObject(i_ddmaTOffline, *other, kPressureItem));
    EXPECT_THAT(Take({"gui.StopEditItem"}), ElementsAre("gui.StopEditItem(Menu, 0)"));
    EXPECT_EQ(m_tracer.Count("RuntimeError"), 0u);
    EXPECT_FALSE(Active());
    EXPECT_FALSE(m_model->ExitMenuObject(i_ddmaTOffline, *menu, kPressureItem)) << "nothing is active any more";
}

TEST_F(MenuSessionTest, ExitMenuRunsThePostEditActionsAndAlwaysSucceeds)
{
    // Every method answers abort, yet ExitMenu still reports success.
    m_device->AnswerAlways("ExecuteMethod", i_BI_ABORT);
    EXPECT_TRUE(m_model->ExitMenu(i_ddmaTOffline, Def(kMenu)));
    EXPECT_THAT(Take({"device."}), ElementsAre("device.ExecuteMethod(1, MenuAction, Menu)"));
}

TEST_F(MenuSessionTest, WithTheModelsOwnOperationsAnOfflineEditEndsInTheDataSet)
{
    // With scripted off, the write goes through the model's own operations, so the stored value
    // really changes to 99 and the relations run again after it.
    m_model->scripted = false;
    const std::unique_ptr<CDDMenu> menu = Start();
    ASSERT_TRUE(m_model->EnterMenuObject(i_ddmaTOffline, *menu, kPressureItem));
    EXPECT_TRUE(m_model->ExecuteMenuObject(i_ddmaTOffline, *menu, *Edited(*menu, kPressureItem, 99), kPressureItem));
    EXPECT_THAT(Take({"ExecuteRelations", "WriteVariableValue"}),
                ElementsAre("ExecuteRelations(1, Pressure)", "WriteVariableValue(1, Pressure, 99)",
                            "ExecuteRelations(1, Pressure)"))
        << "the offline write changes the restored value again";
    EXPECT_EQ(Stored(i_ddmaTOffline, kPressure)->getValue()->getLong(), 99);
    EXPECT_TRUE(m_model->ExitMenuObject(i_ddmaTOffline, *menu, kPressureItem));
    // Exiting copies the final stored value back into the menu item's object.
    EXPECT_EQ(ItemOf(*menu, kPressureItem).getObject()->CastToVariable()->getValue()->getLong(), 99);
    EXPECT_TRUE(m_model->ExitMenu(i_ddmaTOffline, Def(kMenu)));
}
