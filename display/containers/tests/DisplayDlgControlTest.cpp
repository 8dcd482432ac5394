// The display dialog building its controls from the display's rows, the
// settings it reads, the nested Initialize, and its interface tables.
#include "display/containers/tests/DisplayDlgTestSupport.h"

#include "platform/base/CodePage.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/joinery/testing/FaceNames.h"
#include "platform/joinery/testing/InterfaceSlots.h"
#include "platform/ui/Windowing.h"
#include "testsupport/RecordingNavigateCallback.h"
#include "testsupport/ScriptedTypeConverter.h"
#include "testsupport/platform/RefusingObject.h"

#include <gtest/gtest.h>

namespace {

using popuplens::CDisplayControl;

// Alias of the shared fixture, whose model, scripted manager, windows and helpers (SetDisplay,
// Initialize, Shown, Recording, SlotNames, Attached) the tests use.
class DisplayDlgControlTest : public CDisplayDlgTest {};

// Only the exact text "Disabled" turns confirmation off; other case forms and other texts leave it
// on, and the dialog hands its choice to each control through SetConfirmation.
TEST_F(DisplayDlgControlTest, ConfirmationIsOffOnlyForDisabledWrittenExactly)
{
    struct SCase {
        const char* name;
        const char16_t* answer;
        bool confirmation;
    };
    const SCase cases[] = {{"Disabled", u"Disabled", false},
                           {"lower case", u"disabled", true},
                           {"upper case", u"DISABLED", true},
                           {"other text", u"Enabled", true}};
    for (const SCase& c : cases) {
        // TearDown and SetUp by hand start every case on a fresh dialog, model and converter, so
        // no case sees the setting of the one before.
        TearDown();
        SetUp();
        m_model->SetSetting(kModule, u"DisplayConfirmation", c.answer);
        SetDisplay({{u"A"}});
        Initialize();
        EXPECT_EQ(m_dialog->Confirmation(), c.confirmation) << c.name;
        const auto* control = Recording(Shown(u"A"));
        ASSERT_NE(control, nullptr) << c.name;
        // The recorded argument is text, "true" or "false".
        EXPECT_EQ(control->Recorder().Last("SetConfirmation")->arguments[0], c.confirmation ? "true" : "false") << c.name;
    }
}

TEST_F(DisplayDlgControlTest, TheMaximumValueUnitWidthIsReadAsADecimalNumberOfAtMostNineCharacters)
{
    struct SCase {
        const char* name;
        const char16_t* answer;
        LONG width;
    };
    // A value under 30 is raised to 30, and text without digits also gives 30. Ten digits, over
    // nine characters, and the empty text both give INT_MAX. Leading white space and a sign are
    // accepted and trailing letters dropped, so " +45px" gives 45.
    const SCase cases[] = {{"below the minimum", u"12", 30},   {"a width", u"250", 250},
                           {"ten digits", u"1234567890", INT_MAX}, {"empty", u"", INT_MAX},
                           {"no digits", u"abc", 30},          {"white space and sign", u" +45px", 45}};
    for (const SCase& c : cases) {
        TearDown();
        SetUp();
        m_model->SetSetting(kModule, u"DisplayMaxValueUnitWidth", c.answer);
        SetDisplay({{u"A"}});
        Initialize();
        EXPECT_EQ(m_dialog->MaxValueUnitWidth(), c.width) << c.name;
    }
}

TEST_F(DisplayDlgControlTest, RowsMakeControlsPlaceholderRecordsAndOneControlPerVariable)
{
    // Rows of the default type unless a type and kind are given: a placeholder "__3", names that
    // only resemble one ("__x", "_3"), A twice, two button rows B of type 4, and a gap of type 6,
    // kind 8.
    SetDisplay({{u"A"}, {u"__3"}, {u"__x"}, {u"_3"}, {u"A"}, {u"B", 4, 0}, {u"B", 4, 0}, {u"Gap", 6, 8}});
    // An empty class for code 31, the gap's code in the type table below, leaves the gap without a
    // control.
    CScriptedTypeConverter::Answer(31, u"");
    EXPECT_EQ(Initialize(), S_FALSE) << "an inactive dialog lays nothing out";
    // The placeholder __3 and the second A get no slot, while each B row gets its own; the gap
    // takes a slot though it has no control.
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "__x", "_3", "B", "B", "Gap"})) << "controls by slot";
    const auto& records = m_dialog->ItemRecords();
    // Records are kept for the five default-type rows, the placeholder and the repeated A among
    // them; the B rows and the gap have none.
    ASSERT_EQ(records.size(), 5U) << "one record per variable row";
    // The placeholder keeps the number after its two underscores and its row index, 1.
    EXPECT_TRUE(records[1]->isPlaceholder) << "__3";
    EXPECT_EQ(records[1]->number, 3) << "__3";
    EXPECT_EQ(records[1]->row, 1) << "__3's row";
    EXPECT_FALSE(records[2]->isPlaceholder) << "__x";
    EXPECT_FALSE(records[3]->isPlaceholder) << "_3";
    EXPECT_TRUE(m_dialog->HasPlaceholders()) << "a placeholder row";
    EXPECT_EQ(m_dialog->ShownByName().size(), 4U) << "names of every type but 6";
    EXPECT_EQ(m_dialog->Controls().back()->Control(), nullptr) << "the gap has no class and no control";
    EXPECT_EQ(m_dialog->Controls().back()->HostWindow(), nullptr) << "nor a window";
}

TEST_F(DisplayDlgControlTest, TheTypeTableGivesEachRowItsTypes)
{
    struct SCase {
        const char* name;
        LONG parameterType;
        LONG subKind;
        LONG queried;
        LONG code;
        LONG access;
        LONG controlType;
    };
    // Each case gives the row's parameter type and kind, the code the model answers, and the code,
    // access and control type the dialog derives. Only variables of type 2 keep the answered code;
    // commands, buttons, images, new columns, gaps and text get 28, 30, 29, 32, 31 and 26, and the
    // other type 9 gets 0. Access stays at the answered 3 for variables and commands, is 1 for
    // buttons, images, columns, gaps and type 9, and 0 for text. Within kind 1, codes 17 and 20
    // give control types 10 and 1.
    const SCase cases[] = {
        {"variable, kind 1, code 17", 2, 1, 17, 17, 3, 10}, {"variable, kind 1, code 20", 2, 1, 20, 20, 3, 1},
        {"variable, kind 2", 2, 2, 5, 5, 3, 2},             {"variable, kind 11", 2, 11, 5, 5, 3, 12},
        {"command", 3, 7, 5, 28, 3, 3},                     {"button", 4, 0, 5, 30, 1, 15},
        {"image", 5, 0, 5, 29, 1, 0},                       {"new column", 6, 9, 5, 32, 1, 8},
        {"gap", 6, 8, 5, 31, 1, 9},                         {"text", 7, 0, 5, 26, 0, 14},
        {"other", 9, 0, 5, 0, 1, 0},
    };
    for (const SCase& c : cases) {
        TearDown();
        SetUp();
        // One row with the case's type and kind; the model answers code queried and access 3 for
        // it.
        SetDisplay({{u"V", c.parameterType, c.subKind}}, c.queried, 3);
        // Classes for codes 31 and 32, so the gap and new-column rows make controls too.
        CScriptedTypeConverter::Answer(31, u"X27Gui.TestCtrl");
        CScriptedTypeConverter::Answer(32, u"X27Gui.TestCtrl");
        Initialize();
        const auto record = Shown(u"V");
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->VariableTypeCode(), c.code) << c.name;
        EXPECT_EQ(record->Access(), c.access) << c.name;
        EXPECT_EQ(record->ControlType(), c.controlType) << c.name;
        ASSERT_FALSE(CScriptedTypeConverter::Calls().empty()) << c.name;
        // The converter is last asked with the derived code, not the answered one: 28 for the
        // command whose item answered 5.
        EXPECT_EQ(CScriptedTypeConverter::Calls().back().variableTypeCode, c.code) << c.name << ": converter asked";
    }
}

TEST_F(DisplayDlgControlTest, AControlIsMadeInElevenStepsWithTheRowsValues)
{
    SetDisplay({{u"A", 4, 0}});
    // Function id, connection status and display style are set before Initialize; the dialog
    // replays each of them to the control it makes, in the order listed below.
    m_dialog->SetFunctionID(7);
    m_dialog->OnConnectionStatusChange(plat::CBstr(u"Bus1").Get(), 1);
    m_dialog->SetDisplayStyle(2);
    Initialize(1);
    const auto* control = Recording(Shown(u"A"));
    ASSERT_NE(control, nullptr) << "the button's control";
    const std::vector<std::string> expected{
        "SetDisplayDlg", "SetType(4, 30, 15)", "SetCmdHandlerWnd", "SetHandling(ui4:3)", "KeepHandling()",
        "SetExtraValues", "OnConnectionStatusChange(Bus1, 1)", "SetFunctionID(7)", "SetObjectText",
        "SetPresentationName(Module)", "Initialize", "SetDisplayStyle(2)", "SetConfirmation(true)",
        "EnableObservers(1)"};
    // Calls are compared by prefix through rfind(expected, 0), so text after the expected start
    // may differ.
    const std::vector<std::string> calls = control->Recorder().CallTexts();
    ASSERT_EQ(calls.size(), expected.size()) << "calls of the creation";
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].rfind(expected[i], 0), 0U) << "call " << i << ": " << calls[i] << ", expected " << expected[i];
    EXPECT_EQ(control->Recorder().Last("Initialize")->arguments[0], "A") << "bound to the row's name";
    EXPECT_EQ(control->Recorder().Last("Initialize")->arguments[1], "t1") << "the row's first text";
    // Validity is observed for the button even though its access is 1; handling needs access 3.
    EXPECT_EQ(Attached(u"A", joinery::kObserveValidity), 1U) << "validity always observed";
    EXPECT_EQ(Attached(u"A", joinery::kObserveHandling), 0U) << "handling only for access 3";
}

// Access 3 attaches the handling observer; delivering handling 1 re-creates the control with
// SetHandling("ui4:1") while its record stays the same object.
TEST_F(DisplayDlgControlTest, HandlingIsObservedForAccess3AndArrivesThroughTheCallback)
{
    SetDisplay({{u"A"}}, 1, 3);
    Initialize(1);
    EXPECT_EQ(Attached(u"A", joinery::kObserveHandling), 1U) << "access 3 observes the handling";
    const auto before = Shown(u"A");
    m_manager->Deliver(u"A", joinery::kOnlineAccess, joinery::kObserveHandling, plat::CVariant(INT{1}));
    const auto* control = Recording(Shown(u"A"));
    ASSERT_NE(control, nullptr) << "re-created";
    EXPECT_EQ(control->Recorder().Last("SetHandling")->arguments[0], "ui4:1") << "the observed handling";
    EXPECT_EQ(Shown(u"A"), before) << "the same record, in place";
}

// Destroying the host window without Disconnect must detach the handling and menu observers, which
// hold references to the dialog, so its count falls back to the test's own 1.
TEST_F(DisplayDlgControlTest, AHostWindowDestroyedWithoutDisconnectLeavesNoCycle)
{
    SetDisplay({{u"A"}}, 1, 3);
    Initialize(1);
    ASSERT_EQ(Attached(u"A", joinery::kObserveHandling), 1U) << "observing";
    ASSERT_GT(m_dialog->RefCount(), 1) << "observers and callbacks hold the dialog";
    DestroyWindow(m_host);
    EXPECT_EQ(Attached(u"A", joinery::kObserveHandling), 0U) << "the handling observer let go";
    EXPECT_EQ(m_manager->AttachedSinks(kMenuObjectName, joinery::kOnlineAccess, joinery::kObserveMenuItemsExt), 0U)
        << "the menu items observer let go";
    EXPECT_EQ(m_dialog->RefCount(), 1) << "only the test's own count is left";
}

// A nested Initialize during control creation answers S_FALSE and keeps its own display type; the
// outer call then starts over, asking for the display a second time but reading the menu once, and
// the second pass's control replaces the first.
TEST_F(DisplayDlgControlTest, ANestedInitializeAnswersSFalseAndTheOuterCallBuildsAgain)
{
    SetDisplay({{u"A"}});
    HRESULT nested = E_UNEXPECTED;
    int nestedCalls = 0;
    // The first control asked for its item sends an Initialize of its own,
    // as a message dispatched during a control's creation would.
    m_model->Recorder().OnCall("GetItemInformation", [&](const SRecordedCall&) {
        // Only the first GetItemInformation call nests, so the second pass runs without
        // interruption.
        if (nestedCalls++ == 0)
            nested = m_dialog->Initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0,
                                          popuplens::DISPLAY_UNKNOWN);
    });
    Initialize();
    EXPECT_EQ(nested, S_FALSE) << "the nested call";
    EXPECT_EQ(CScriptedTypeConverter::Created(), 2) << "two passes";
    EXPECT_EQ(m_model->Recorder().Count("GetDisplay"), 2U) << "the display asked twice";
    EXPECT_EQ(m_model->Recorder().Count("GetMenu"), 1U) << "the menu read once";
    EXPECT_EQ(m_dialog->GetDisplayType(), popuplens::DISPLAY_UNKNOWN) << "the nested call keeps its display type";
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A"})) << "the first pass's control was replaced";
}

TEST_F(DisplayDlgControlTest, BadAnswersFailTheirRowAndAFailingDisplayQueryKeepsTheControls)
{
    SetDisplay({{u"A"}, {u"B"}, {u"C"}}, 1);
    // B answers kind 5 with access 1, and the converter fails for code 5 with E_ACCESSDENIED, so
    // only B loses its control.
    m_model->SetItemInformation(u"B", {.kind = 5, .access = 1});
    CScriptedTypeConverter::Fail(5, E_ACCESSDENIED);
    // The result follows the last row, C, which made its control.
    EXPECT_EQ(Initialize(), S_FALSE) << "the last row made its control";
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "C"})) << "a failing converter skips its row";

    m_model->AnswerWith(guimodel::EGuiModelOperation::Display, E_FAIL);
    // With all-null arguments the earlier model is still used, so the error comes from its failing
    // display query, and the controls of the earlier pass stay.
    EXPECT_EQ(m_dialog->Initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0), E_FAIL)
        << "a failing display query";
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "C"})) << "controls kept after a failing query";
}

TEST_F(DisplayDlgControlTest, WithoutModelNothingIsBuilt)
{
    SetDisplay({{u"A"}});
    // Module, display name and manager are given but the model is null: no converter is made and
    // the answer is S_FALSE.
    EXPECT_EQ(m_dialog->Initialize(plat::CBstr(kModule).Get(), nullptr, plat::CBstr(kDisplay).Get(), nullptr,
                                   m_manager.As<IUnknown>().Get(), m_manager.As<IUnknown>().Get(), nullptr, 0, 0, 0, 0),
              S_FALSE)
        << "no model";
    EXPECT_TRUE(m_dialog->Controls().empty()) << "no controls";
    EXPECT_EQ(CScriptedTypeConverter::Created(), 0) << "no converter";
}

TEST_F(DisplayDlgControlTest, AClassWithoutTheControlFaceOrWithoutAWindowMakesNoControl)
{
    SetDisplay({{u"A"}, {u"B"}, {u"C"}}, 1);
    // B's code 2 answers a class whose object lacks the control face, and C's code 3 an unknown
    // class, so only A gets a control.
    m_model->SetItemInformation(u"B", {.kind = 2, .access = 1});
    m_model->SetItemInformation(u"C", {.kind = 3, .access = 1});
    CScriptedTypeConverter::Answer(2, u"X27Gui.QVTypeConverter");
    CScriptedTypeConverter::Answer(3, u"X27Gui.Unknown");
    Initialize();
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A"})) << "only the display control";
    // Counts the dialog window's children: the window made for the class without the control face
    // is destroyed, leaving one.
    HWND child = GetWindow(m_window, GW_CHILD);
    int windows = 0;
    for (; child; child = GetWindow(child, GW_HWNDNEXT))
        ++windows;
    EXPECT_EQ(windows, 1) << "the window without a control face is destroyed";
}

TEST_F(DisplayDlgControlTest, TheInterfaceTables)
{
    EXPECT_EQ(m_dialog->SetAvailable(plat::CVariant(true)), E_NOTIMPL) << "SetAvailable";
    EXPECT_EQ(m_dialog->Notify(), S_OK) << "Notify";
    EXPECT_EQ(m_dialog->Navigate(5), S_OK) << "Navigate without callback";
    const auto navigate = plat::CreateComObject<CRecordingNavigateCallback>();
    EXPECT_EQ(m_dialog->SetGenericDtmGuiPtr(navigate.As<IUnknown>().Get()), S_OK) << "SetGenericDtmGuiPtr";
    // A null pointer leaves the earlier callback in place, so Navigate(5) below still reaches it.
    EXPECT_EQ(m_dialog->SetGenericDtmGuiPtr(nullptr), S_OK) << "null keeps the callback";
    m_dialog->Navigate(5);
    EXPECT_EQ(navigate->Recorder().CallTexts(), (std::vector<std::string>{"Navigate(5)"})) << "forwarded";
    LONG window = 0;
    // The window comes back as a LONG and is widened through intptr_t to compare with the handle.
    EXPECT_EQ(m_dialog->GetControlWindow(&window), S_OK) << "GetControlWindow";
    EXPECT_EQ(reinterpret_cast<HWND>(static_cast<std::intptr_t>(window)), m_window) << "the dialog window";
    EXPECT_EQ(m_dialog->GetControlWindow(nullptr), E_POINTER) << "no place for it";
    // Error info is claimed only for IDisplayDlgControl, not for IBaseDisplayDlg.
    EXPECT_EQ(m_dialog->InterfaceSupportsErrorInfo(IDisplayDlgControl::kIid), S_OK) << "error info of the face";
    EXPECT_EQ(m_dialog->InterfaceSupportsErrorInfo(IBaseDisplayDlg::kIid), S_FALSE) << "not of the container";
    IUnknown* object = static_cast<IDisplayDlgControl*>(m_dialog.Get());
    // An empty result means every member name of the interface is found on the object.
    EXPECT_EQ(joinery::NamesTheFaceMisses<IDisplayDlgControl>(object), "") << "names of IDisplayDlgControl";
    EXPECT_EQ(joinery::NamesTheFaceMisses<IBaseDisplayDlg>(object), "") << "names of IBaseDisplayDlg";
    EXPECT_EQ(joinery::NamesTheFaceMisses<ISTDGUIModuleNavigateCB>(object), "") << "names of the navigate face";
    // Zero from WM_CONTEXTMENU marks the message as handled.
    EXPECT_EQ(SendMessageW(m_window, WM_CONTEXTMENU, 0, 0), 0) << "context menu handled";
    SetFocus(nullptr);
    SendMessageW(m_window, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(GetFocus(), m_window) << "a click focuses the dialog";
    m_dialog->Disconnect();
    EXPECT_FALSE(m_dialog->HasNavigateCallback()) << "Disconnect lets the callback go";
}

// Clearing the focus window reports the change to the command window only while the old window is
// visible, with wParam the window that has the focus now and lParam the old one; a hidden old
// window is forgotten without a report.
TEST_F(DisplayDlgControlTest, AFocusLostIsReportedToTheCommandWindowWhileTheOldWindowIsVisible)
{
    SetDisplay({{u"A"}});
    Initialize();
    const HWND focused = Shown(u"A")->HostWindow();
    ASSERT_NE(focused, nullptr) << "a host window";
    m_dialog->SetFocusWindow(focused);
    EXPECT_EQ(m_dialog->FocusWindow(), focused) << "kept";
    // The dialog window takes the focus first, so it is the one reported as focused.
    SetFocus(m_window);
    m_dialog->SetFocusWindow(nullptr);
    EXPECT_EQ(m_dialog->FocusWindow(), nullptr) << "cleared";
    ASSERT_EQ(m_cmdWindow->Messages().size(), 1U) << "one report";
    const SCommandMessage& report = m_cmdWindow->Messages()[0];
    EXPECT_EQ(report.message, CDisplayDlgControl::kFocusChangeMessage) << "message";
    EXPECT_EQ(reinterpret_cast<HWND>(report.wParam), m_window) << "the window with the focus now";
    EXPECT_EQ(reinterpret_cast<HWND>(report.lParam), focused) << "the old window";

    m_dialog->SetFocusWindow(focused);
    ShowWindow(focused, SW_HIDE);
    m_dialog->SetFocusWindow(nullptr);
    EXPECT_EQ(m_cmdWindow->Messages().size(), 1U) << "a hidden old window is not reported";
    EXPECT_EQ(m_dialog->FocusWindow(), nullptr) << "but forgotten";
}

// Status 2 enables the row's validity sink and the menu object's sink for online access.
TEST_F(DisplayDlgControlTest, AStatusOtherThanZeroObservesTheOnlineRow)
{
    SetDisplay({{u"A"}});
    Initialize(2);
    EXPECT_EQ(m_manager->EnabledSinks(u"A", joinery::kOnlineAccess, joinery::kObserveValidity), 1U)
        << "status 2 counts as online";
    EXPECT_EQ(m_manager->EnabledSinks(kMenuObjectName, joinery::kOnlineAccess, joinery::kObserveMenuItemsExt), 1U)
        << "the menu object of status 2 is the online one";
}

TEST_F(DisplayDlgControlTest, AFailingInterfaceQueryEndsInitializeWithItsError)
{
    SetDisplay({{u"A"}});
    // A manager whose interface queries fail: Initialize answers their error, E_UNEXPECTED, and
    // builds nothing.
    SRefusingObject refusing;
    const auto model = m_model.As<IUnknown>();
    EXPECT_EQ(m_dialog->Initialize(plat::CBstr(kModule).Get(), nullptr, plat::CBstr(kDisplay).Get(), model.Get(),
                                   &refusing, nullptr, nullptr, 0, 0, 0, 0),
              E_UNEXPECTED)
        << "the manager's query fails";
    EXPECT_TRUE(m_dialog->Controls().empty()) << "nothing built";
    // The fixture's Initialize passes the full arguments again, and the refused call leaves
    // nothing that stops this build.
    EXPECT_EQ(Initialize(), S_FALSE) << "the next call takes its arguments again and builds";
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A"})) << "built by the next call";
}

// Each member's name is the stringized fn as a char16_t literal, and its dispatch id is its slot
// less 6, so Initialize at slot 7 has id 1.
#define MEMBER(fn, slot) JOINERY_MEMBER(IDisplayDlgControl, fn, slot, u## #fn, slot - 6)

TEST(DisplayDlgControlFaceTest, EveryMemberSitsAtItsSlotWithItsDispatchEntry)
{
    // Fourteen members in slots 7 to 20, with dispatch ids 1 to 14.
    const joinery::SMemberCase cases[] = {
        MEMBER(Initialize, 7),          MEMBER(Disconnect, 8),        MEMBER(GetControlWindow, 9),
        MEMBER(Display, 10),            MEMBER(OnLanguageIDChange, 11), MEMBER(SetDisplayStyle, 12),
        MEMBER(OnConnectionStatusChange, 13), MEMBER(SetFunctionID, 14), MEMBER(SetDTMWriteHandling, 15),
        MEMBER(MouseWheel, 16),         MEMBER(LockGUI, 17),          MEMBER(UnlockGUI, 18),
        MEMBER(SetGenericDtmGuiPtr, 19), MEMBER(DisplayActivation, 20),
    };
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_TRUE(c.dispatched) << c.member << " has no dispatch entry with its name and id";
    }
}

} // namespace
