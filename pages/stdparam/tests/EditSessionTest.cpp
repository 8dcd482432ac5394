// The edit session over pages on the real page stack, its calls logged by
// the recording context: a focus move (Exit of the old row, then Enter of
// the new, with the menu's access), a record member entered, executed and
// left with its member position, a read-only row and an invalid one,
// action rows, an edit-display row's session, closing a page with and
// without cancel, a write-as-one member and an Execute that rebuilds the
// page; and an edit-display commit through the sample device's real
// Context, which keeps the new value.
#include "pages/stdparam/EditSession.h"

#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "devices/demo/DemoObjectIds.h"
#include "host/documents/WrapperRead.h"
#include "pages/stdparam/PageBuilders.h"
#include "pages/stdparam/RowWriteBack.h"
#include "pages/stdparam/tests/PageStackTest.h"
#include "testsupport/RecordingContext.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ClassTable.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/RegisteredDevloreTest.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/KVXDisplayStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Fixture on the page stack of CPageStackTest: each test builds a page, drives the session through
// one recording context and the single m_active slot, then compares the logged call strings.
class EditSessionTest : public CPageStackTest {
protected:
    void TearDown() override
    {
        // The active row and the shared LastEditedRow can each hold a row of the page stack, so
        // both are released before the recording context and before the base fixture tears the
        // stack down.
        m_active.Reset();
        stdparam::LastEditedRow().Reset();
        m_context.Reset();
        CPageStackTest::TearDown();
    }

    // EnterRow writes the row it activates into m_active, which ActiveKey reads afterwards. Page
    // and item are 1-based positions: Enter(1, 3) on rows P, Q, R activates R, whose key carries
    // the zero-based index X0002.
    void Enter(LONG page, LONG item)
    {
        EnterRow(*m_context, m_active, Stack(), page, item, m_owner.Get(), kPageAccess);
    }
    // Commit and Leave act on whatever row m_active holds and always pass the page's access. A
    // menu may log its own access instead, as the offline menu in the first test shows.
    void Commit() { CommitRow(*m_context, m_active, m_owner.Get(), kPageAccess); }
    void Leave() { LeaveRow(*m_context, m_active, m_owner.Get(), kPageAccess); }
    // The active row's key; "" for none.
    std::u16string ActiveKey() const
    {
        // With no active row the key is empty, so tests can compare against u"" instead of
        // checking for null.
        if (!m_active)
            return u"";
        // The key is the Name of the row's Control. For "REC^REC^X0003^I0002" the test identifies
        // member 2 of item 3, with both indices zero-based.
        return std::u16string(
            plat::BstrView(CScriptObject(m_active).Get(u"Control").Object().Get(u"Name").value.bstrVal));
    }
    // The recording context logs an access as its number, so expected strings are built from the
    // same enum value.
    static std::string Access(i_enumDDAccessType access) { return std::to_string(access); }

    // The page works online; its menus may say otherwise.
    static constexpr i_enumDDAccessType kPageAccess = i_ddmaTOnline;
    // Built with no core behind it, unlike the second fixture, so calls are only logged.
    plat::CComPtr<CRecordingContext> m_context = plat::CreateComObject<CRecordingContext>();
    plat::CComPtr<IDispatch> m_active;
};

// The menu is declared offline while the page passes online; the log must carry the menu's offline
// access on both Exit and Enter.
TEST_F(EditSessionTest, AFocusMoveExitsTheOldRowThenEntersTheNewWithTheMenusAccess)
{
    const plat::CComPtr<ICDDMenu> menu =
        MenuOf("MENU", 1, {{Var("P", 10)}, {Var("Q", 11)}, {Var("R", 12)}}, ddmaTOffline);
    BuildMenuPage(Stack(), *menu, m_owner.Get());
    const std::string offline = Access(i_ddmaTOffline);
    Enter(1, 1);
    EXPECT_EQ(m_context->Calls(), Calls{"EnterMenuObject " + offline + " MENU 0"}) << "entered";
    EXPECT_EQ(ActiveKey(), u"P^MenuItem^X0000") << "the active row";
    // Cleared so that the next expectation sees only the calls caused by the focus move.
    m_context->Clear();
    // Moving from row 1 to row 3 must log the Exit of index 0 strictly before the Enter of index
    // 2.
    Enter(1, 3);
    EXPECT_EQ(m_context->Calls(),
              (Calls{"ExitMenuObject " + offline + " MENU 0", "EnterMenuObject " + offline + " MENU 2"}))
        << "Exit, then Enter";
    EXPECT_EQ(ActiveKey(), u"R^MenuItem^X0002") << "the new active row";
}

TEST_F(EditSessionTest, ARecordMemberIsEnteredExecutedAndLeftWithItsMemberPosition)
{
    const plat::CComPtr<ICDDMenu> menu =
        MenuOf("MENU", 1, {{Var("P", 10)}, {Method("M", 11)}, {Var("Q", 12)}, {Record("REC", 30, {"A", "B", "C"})}});
    BuildMenuPage(Stack(), *menu, m_owner.Get());
    const std::string online = Access(i_ddmaTOnline);
    // The rows are P, M and Q, then REC's members A, B and C as rows 4 to 6. Row 6 is therefore
    // member C at position 2 of item 3, and the Execute line names C with that position.
    Enter(1, 6);
    ASSERT_EQ(ActiveKey(), u"REC^REC^X0003^I0002") << "member 2 of item 3";
    Commit();
    Leave();
    EXPECT_EQ(m_context->Calls(),
              (Calls{"EnterRecordObject " + online + " REC 2", "ExecuteRecordObject " + online + " REC C 2",
                     "ExitRecordObject " + online + " REC 2"}))
        << "the record's session";
}

TEST_F(EditSessionTest, AReadOnlyRowIsActiveWithoutACallAndAnInvalidOneNever)
{
    auto invalid = Var("BAD", 12);
    invalid->CastToVariable()->putValidity(false);
    // The true after Var("P", 10) makes that row read-only; the third row is the invalid variable.
    const plat::CComPtr<ICDDMenu> menu = MenuOf("MENU", 1, {{Var("P", 10), true}, {Var("Q", 11)}, {invalid}});
    BuildMenuPage(Stack(), *menu, m_owner.Get());
    Enter(1, 1);
    EXPECT_EQ(ActiveKey(), u"P^MenuItem^X0000") << "read-only: active";
    // A read-only row can be active, but Commit and Leave on it still log nothing.
    Commit();
    Leave();
    EXPECT_TRUE(m_context->Calls().empty()) << "never entered, executed or left";
    // Entering the invalid variable neither activates a row nor logs an Enter.
    Enter(1, 3);
    EXPECT_EQ(ActiveKey(), u"") << "an invalid variable is no active row";
    EXPECT_TRUE(m_context->Calls().empty()) << "nor entered";
}

TEST_F(EditSessionTest, ActionRowsEnterAndExecute)
{
    const auto edit = EditDisplay("EDIT", 20, {Var("P", 10).get()});
    const plat::CComPtr<ICDDMenu> menu =
        MenuOf("MENU", 1, {{SubMenu("SUB", 13)}, {edit}, {Method("M", 11)}, {Var("Q", 12)}});
    BuildMenuPage(Stack(), *menu, m_owner.Get());
    const std::string online = Access(i_ddmaTOnline);
    // Each case pairs an action item's 1-based position with the two calls it must log. First
    // comes Enter on the menu at the zero-based index, then Execute naming the item's own object.
    struct SCase {
        LONG item;
        Calls calls;
    };
    const SCase cases[] = {
        {1, {"EnterMenuObject " + online + " MENU 0", "ExecuteMenuObject " + online + " MENU SUB 0"}},
        {2, {"EnterMenuObject " + online + " MENU 1", "ExecuteMenuObject " + online + " MENU EDIT 1"}},
        {3, {"EnterMenuObject " + online + " MENU 2", "ExecuteMenuObject " + online + " MENU M 2"}},
    };
    for (const SCase& c : cases) {
        // Cleared per case so that each comparison covers one activation only.
        m_context->Clear();
        ActivateActionItem(*m_context, Stack(), 1, c.item, m_owner.Get(), kPageAccess);
        EXPECT_EQ(m_context->Calls(), c.calls) << "item " << c.item;
    }
    // Item 4 is a variable row. ActivateActionItem must throw EAutomationError with E_NOTIMPL;
    // returning normally reaches ADD_FAILURE.
    try {
        ActivateActionItem(*m_context, Stack(), 1, 4, m_owner.Get(), kPageAccess);
        ADD_FAILURE() << "a variable row is no action";
    } catch (const plat::EAutomationError& error) {
        EXPECT_EQ(error.Code(), E_NOTIMPL) << "E_NOTIMPL";
    }
}

TEST_F(EditSessionTest, AnEditDisplayRowIsEnteredExecutedAndLeftAndClosingItsPageExitsItOnce)
{
    const auto edit = EditDisplay("EDIT", 20, {Var("P", 10).get(), Var("Q", 11).get()});
    const plat::CComPtr<ICDDMenu> menu = MenuOf("MENU", 1, {{Var("X", 12)}, {edit}}, ddmaTOffline);
    BuildMenuPage(Stack(), *menu, m_owner.Get());
    plat::CComPtr<ICDDEditDisplay> display;
    // The edit display is copied into a fresh CDDEditDisplay, wrapped and queried for
    // ICDDEditDisplay. Built on top of the menu page, it becomes page 2.
    ASSERT_EQ(WrapObject<ICDDEditDisplay>(new CDDEditDisplay(*edit->CastToEditDisplay()))
                  ->QueryInterface(ICDDEditDisplay::kIid, display.OutVoid()),
              S_OK);
    BuildEditDisplayPage(Stack(), *display, m_owner.Get());
    const std::string online = Access(i_ddmaTOnline);
    const std::string offline = Access(i_ddmaTOffline);
    // Item 2 of page 2 is Q at edit index 1. The three calls carry the page's online access, not
    // the offline access of the menu behind the page.
    Enter(2, 2);
    EXPECT_EQ(ActiveKey(), u"Q^EditItem^X0001") << "an edit item is the active row";
    Commit();
    Leave();
    EXPECT_EQ(m_context->Calls(),
              (Calls{"EnterEditDisplayObject " + online + " EDIT 1", "ExecuteEditDisplayObject " + online + " EDIT Q 1",
                     "ExitEditDisplayObject " + online + " EDIT 1"}))
        << "the page's access";

    // With cancel, row 1 is entered first and the close must exit it. In both passes the close
    // exits the menu row at index 1 that opened the display, then ends the display with keep 0 on
    // cancel and 1 otherwise.
    for (const bool cancel : {true, false}) {
        m_context->Clear();
        if (cancel)
            Enter(2, 1);
        // ClosePage writes the menu's offline access back into this variable, which the loop
        // checks after each close.
        i_enumDDAccessType access = kPageAccess;
        ClosePage(*m_context, Stack(), m_active, 2, cancel, m_owner.Get(), access);
        Calls expected;
        if (cancel)
            expected = {"EnterEditDisplayObject " + online + " EDIT 0", "ExitEditDisplayObject " + online + " EDIT 0"};
        expected.push_back("ExitMenuObject " + offline + " MENU 1");
        expected.push_back("ExitEditDisplay " + online + " EDIT keep " + (cancel ? "0" : "1"));
        EXPECT_EQ(m_context->Calls(), expected) << (cancel ? "cancel" : "no cancel");
        EXPECT_EQ(access, i_ddmaTOffline) << "the menu's access handed back";
        EXPECT_EQ(ActiveKey(), u"") << "no active row";
    }
    m_context->Clear();
    i_enumDDAccessType access = kPageAccess;
    // Page 1 has no page beneath it, so closing it logs nothing.
    ClosePage(*m_context, Stack(), m_active, 1, false, m_owner.Get(), access);
    EXPECT_TRUE(m_context->Calls().empty()) << "page 1 is never exited";
}

TEST_F(EditSessionTest, AGroupMemberEntersItsGroupAndEveryRowIsSynchronisedAfterItsCommit)
{
    // The group has id 40. Its members G0 and G1 take ids 41 and 42 through id++, and each is
    // stored as a variable item in the group's modified list.
    auto group = std::make_shared<CDDWriteAsOne>(CDDDefinition(40, "GROUP", ddoKWriteAsOneDef));
    CDDVariableItemList members;
    std::int32_t id = 41;
    for (const char* name : {"G0", "G1"}) {
        CDDVariableItem member;
        member.putDefinition(CDDDefinition(id, name, ddoKVariableDef));
        member.putVariable(*Var(name, id++)->CastToVariable());
        members.Add(member);
    }
    group->putModified(members);
    const auto edit = EditDisplay("EDIT", 20, {Var("P", 10).get(), group.get()});
    plat::CComPtr<ICDDEditDisplay> display;
    ASSERT_EQ(WrapObject<ICDDEditDisplay>(new CDDEditDisplay(*edit->CastToEditDisplay()))
                  ->QueryInterface(ICDDEditDisplay::kIid, display.OutVoid()),
              S_OK);
    BuildEditDisplayPage(Stack(), *display, m_owner.Get());
    // Keys(1) lists P, G0 and G1, so index 2 is G1: member 1 of the group, which sits at edit item
    // 1.
    ASSERT_EQ(Keys(1).at(2), u"G1^WAO^X0001^I0001") << "member 1 of the group at edit item 1";
    const std::string online = Access(i_ddmaTOnline);
    // Entering G1 enters the edit display at item 1 and executes the group there. It then enters
    // the group itself with the member's position 1.
    Enter(1, 3);
    EXPECT_EQ(m_context->Calls(), (Calls{"EnterEditDisplayObject " + online + " EDIT 1",
                                         "ExecuteEditDisplayObject " + online + " EDIT GROUP 1",
                                         "EnterWriteAsOneObject " + online + " GROUP 1"}))
        << "the group entered with the member";
    EXPECT_EQ(ActiveKey(), u"G1^WAO^X0001^I0001") << "the member is the active row";
    // The first entry of the page's Buttons must stay enabled while the group is entered but not
    // yet in progress.
    EXPECT_EQ(Page(1)
                  .Get(u"Buttons")
                  .Object()
                  .Get(u"Item", {plat::CVariant(1)})
                  .Object()
                  .Get(u"Control")
                  .Object()
                  .Get(u"Enabled")
                  .value.boolVal,
              VARIANT_TRUE)
        << "bOk usable while the group is not in progress";
    m_context->Clear();
    // Commit executes the group with member G1. It then enters the group once per member position,
    // 0 and 1, which the test reads as every member row being brought up to date.
    Commit();
    EXPECT_EQ(m_context->Calls(),
              (Calls{"ExecuteWriteAsOneObject " + online + " GROUP G1 1",
                     "EnterWriteAsOneObject " + online + " GROUP 0", "EnterWriteAsOneObject " + online + " GROUP 1"}))
        << "executed, then every member row synchronised";
}

TEST_F(EditSessionTest, AnExecuteThatRebuildsThePageLeavesNoActiveRow)
{
    const plat::CComPtr<ICDDMenu> menu = MenuOf("MENU", 1, {{Var("P", 10)}, {Var("Q", 11)}});
    BuildMenuPage(Stack(), *menu, m_owner.Get());
    Enter(1, 2);
    Commit();
    EXPECT_EQ(ActiveKey(), u"Q^MenuItem^X0001") << "the page kept: still active";
    // Hooked on ExecuteMenuObject, so the page is rebuilt during the second Commit's execute.
    // After that, no row stays active.
    m_context->OnCall("ExecuteMenuObject", [&] { UpdateMenuPage(Stack(), *menu, m_owner.Get()); });
    Commit();
    EXPECT_EQ(ActiveKey(), u"") << "the page rebuilt: no active row";
}

// The sample device's real Context behind the recording context, on a
// stack of its own. (A fixture without the module-lock check of the
// wrapper tests: a Context leaves one object of the core behind it.)
class EditSessionOnTheCoreTest : public CRegisteredDevloreTest {
protected:
    // Order matters here: the page stack is created, shown and given a loop turn before the
    // automation Context exists. Init with "demo" precedes InitProcessingModel. The recording
    // context wraps the real core, so each call is logged and passed on.
    void SetUp() override
    {
        CRegisteredDevloreTest::SetUp();
        ASSERT_EQ(m_site.Create(CKVXDisplayStack::kProgId, 600 * 15, 400 * 15), S_OK) << "the page stack";
        m_site.Show();
        RunLoop();
        m_script = CScriptObject::Create(u"Devlore.Context");
        ASSERT_FALSE(m_script.IsEmpty()) << "the Context";
        ASSERT_EQ(m_script.Call(u"Init", {plat::CVariant(u"demo")}).hr, S_OK) << "Init";
        ASSERT_EQ(m_script.Call(u"InitProcessingModel").hr, S_OK) << "InitProcessingModel";
        plat::CComPtr<IDDContext> core;
        ASSERT_EQ(m_script.Get()->QueryInterface(IDDContext::kIid, core.OutVoid()), S_OK);
        m_context = plat::CreateComObject<CRecordingContext>(core);
        ASSERT_EQ(core->get_ProcessingModel(m_model.Out()), S_OK);
    }
    // Interface pointers go first, then the Context is disconnected. Only after that is the site
    // destroyed and the loop run once more, before the owner and the base fixture.
    void TearDown() override
    {
        m_active.Reset();
        stdparam::LastEditedRow().Reset();
        m_model.Reset();
        m_context.Reset();
        if (!m_script.IsEmpty())
            m_script.Call(u"Disconnect");
        m_script = CScriptObject();
        m_site.Destroy();
        RunLoop();
        m_owner.Reset();
        CRegisteredDevloreTest::TearDown();
    }

    // The definition is wrapped in the fixture's own registry with the raw definition as its
    // owner.
    plat::CComPtr<ICDDDefinition> Definition(std::int32_t id, const char* name, enumDDObjectKind kind)
    {
        auto* definition = new CDDDefinition(id, name, kind);
        return plat::CComPtr<ICDDDefinition>::Adopt(
            WrapAs<ICDDDefinition>(definition, {.registry = &m_wrappers, .owner = definition}));
    }
    // Reads the stored offline value of the variable through the processing model, independent of
    // what the row shows.
    double StoredCalPointLo()
    {
        plat::CComPtr<ICDDVariable> variable;
        EXPECT_EQ(m_model->get_Variable(i_ddmaTOffline,
                                        Definition(demo::kCalPointLo, "CAL_POINT_LO", ddoKVariableDef).Get(),
                                        variable.Out()),
                  S_OK);
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
        return WrapperRead(value.Get(), &ICDDCommonVariant::get_Double);
    }
    // Reads the Control name of the row at a 1-based position on the site's first page.
    std::u16string KeyOfRow(LONG position)
    {
        const CScriptObject page = CScriptObject(m_site.Object()).Get(u"Pages", {plat::CVariant(1)}).Object();
        const CScriptObject row = page.Get(u"Items").Object().Get(u"Item", {plat::CVariant(position)}).Object();
        return std::u16string(plat::BstrView(row.Get(u"Control").Object().Get(u"Name").value.bstrVal));
    }

    // Members are built in declaration order and destroyed in reverse. The clock scope therefore
    // starts after the clock exists and ends before it goes.
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    // Points the device library variable at the sample folder while the fixture lives, so
    // Init("demo") can find it.
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CFieldwidgetsRegistration m_widgets;
    CObjectRegistry m_wrappers;
    plat::CTopLevelSite m_site;
    CScriptObject m_script;
    plat::CComPtr<CRecordingContext> m_context;
    plat::CComPtr<IDDProcessingModel> m_model;
    plat::CComPtr<IDispatch> m_active;
    // An online owner, matching how the state-table test uses true for an online page.
    plat::CComPtr<CPageOwnerDouble> m_owner = plat::CreateComObject<CPageOwnerDouble>(true);
};

TEST_F(EditSessionOnTheCoreTest, AnEditDisplayCommitChangesTheSampleDevicesCalPointLo)
{
    plat::CComPtr<ICDDEditDisplay> display;
    ASSERT_EQ(m_model->StartEditDisplay(
                  i_ddmaTOffline,
                  Definition(demo::kCalibrationDisplay, "CALIBRATION_DISPLAY", ddoKEditDisplayDef).Get(),
                  display.Out()),
              S_OK);
    // StartEditDisplay succeeding is not enough; it must also return a display.
    ASSERT_TRUE(display) << "the edit display";
    BuildEditDisplayPage(*m_site.Object(), *display, m_owner.Get());
    ASSERT_EQ(KeyOfRow(1), u"CAL_POINT_LO^EditItem^X0000") << "the sample's first edit item";
    const double before = StoredCalPointLo();
    EnterRow(*m_context, m_active, *m_site.Object(), 1, 1, m_owner.Get(), i_ddmaTOffline);
    ASSERT_TRUE(m_active) << "entered and active";
    // The new value is typed into the row's control before the commit: the stored value plus 2.5.
    // If it starts at 1.0, the expected result is 3.5.
    ASSERT_EQ(CScriptObject(m_active).Get(u"Control").Object().Put(u"Value", plat::CVariant(before + 2.5)), S_OK)
        << "typed";
    CommitRow(*m_context, m_active, m_owner.Get(), i_ddmaTOffline);
    const std::string offline = std::to_string(i_ddmaTOffline);
    // No Leave runs, so only Enter and Execute appear, both with the offline access passed in.
    EXPECT_EQ(m_context->Calls(),
              (Calls{"EnterEditDisplayObject " + offline + " CALIBRATION_DISPLAY 0",
                     "ExecuteEditDisplayObject " + offline + " CALIBRATION_DISPLAY CAL_POINT_LO 0"}))
        << "logged and passed on";
    EXPECT_DOUBLE_EQ(StoredCalPointLo(), before + 2.5) << "the core keeps the new value";
}

} // namespace
