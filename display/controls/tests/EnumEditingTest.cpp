// The enumeration display's value path and edit cycle, end to end with the
// scripted SDK manager and Valuelens's callbacks: the observed value
// selects its entry, the user's pick begins an edit with its hint, Enter
// writes the picked value through the menu object with the control as the
// write's sink, and the sink's outcome shows the written or the old value.
#include "display/controls/EnumDisplayCtrl.h"
#include "platform/com/SafeArray.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/Windowing.h"
#include "testsupport/RecordingCommandWindow.h"
#include "testsupport/RecordingGuiModel.h"
#include "testsupport/RegisteredDevlore.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using joinery::CScriptedSDKManager;
using joinery::kObserveValidEnums;
using joinery::kObserveValue;
using picklens::CEnumDisplayCtrl;
using picklens::CEnumIconState;

// Each test builds one enumeration control through Make, feeds it observed values with Deliver,
// and drives it with the window messages a user's picks, clicks and keys would send. It then
// checks the selection, the icon code, the edit and write flags, and the calls the manager
// recorded. The model, the manager and the parent window outlive each control. Restart drops the
// control and swaps in a fresh manager, so the next case starts with no recorded calls and no open
// write. Writes are read back as the manager's ExecuteMenuObject calls, and a write stays open
// until CompleteExecute settles it through the control as sink.
constexpr const char16_t* kVariable = u"MODE";
constexpr LONG kEnumType = 13;
constexpr LONG kReadWrite = 3;
constexpr LONG kComboType = 1;
constexpr LONG kListType = 4;
constexpr LONG kRadioType = 6;
constexpr LONG kCheckBoxType = 10;
constexpr const char16_t* kHint = u"Press Enter to write";

using SEntries = std::vector<std::pair<std::u16string, LONG>>;

// Fixture owning the model, manager, parent window and command recorder; TearDown drops whatever
// control a test left alive before the windows and COM objects go.
class EnumEditingTest : public CComTest {
protected:
    // Registers the Valuelens module first and stops the test with the loader's error text if that
    // fails; the variable starts at 7 in the manager, and the hint text is stored under the key
    // whose text the begin-edit checks expect.
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        m_valuelens = CRegisteredDevlore::Register(VALUELENS_MODULE, error);
        ASSERT_TRUE(m_valuelens) << error;
        m_manager->AddVariable(kVariable, 7);
        m_model->SetText(u"toolInfoPressEnter", kHint);
        // A visible popup gives the control's child windows a real host, so their screen
        // rectangles can be measured and focus can move away from the row.
        m_parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, nullptr, nullptr, nullptr,
                                   nullptr);
    }
    // The control is disconnected and closed while its parent window and the manager it observes
    // still exist; the module is released only after the model and manager.
    void TearDown() override
    {
        if (m_control)
            Drop();
        DestroyWindow(m_parent);
        m_manager.Reset();
        m_model.Reset();
        m_valuelens.reset();
        CComTest::TearDown();
    }

    // A writable enumeration of the entries, with a menu object for row 0
    // (without one no write can start), observed from the offline row.
    CEnumDisplayCtrl& Make(LONG controlType, const SEntries& entries, bool commitOnEnter = true,
                           bool withMenuObject = true)
    {
        // Entries become model rows in the given order, so a row's position is its index in the
        // combo, list or button group; with kModes the index equals the value.
        guimodel::CVariantRows rows;
        for (const auto& [label, value] : entries)
            rows.push_back({plat::CVariant(label), plat::CVariant(value)});
        m_model->SetItemData(kVariable, rows);
        // Read-write access here; the read-only test passes a different flag to Initialize instead
        // of changing this.
        m_model->SetItemInformation(kVariable, {.kind = kEnumType, .access = kReadWrite});
        m_model->SetItemType(kVariable,
                             {.dataType = kEnumType, .itemSize = 1, .itemAttribute = 1, .text1 = u"", .text2 = u""});
        m_control = plat::CreateComObject<CEnumDisplayCtrl>();
        HWND window = nullptr;
        EXPECT_EQ(m_control->CreateControlWindow(m_parent, RECT{0, 0, 339, 78}, TRUE, &window), S_OK) << "window";
        m_control->SetType(0, 0, controlType);
        m_control->SetLayout(60, 120, 0);
        // Without confirmation a combo pick writes at once and a radio click writes but stays
        // pending, as the no-confirmation test shows.
        m_control->SetConfirmation(commitOnEnter ? VARIANT_TRUE : VARIANT_FALSE);
        // Focus notifications go to the recording window, where tests read them in order.
        m_control->SetCmdHandlerWnd(m_commands.Window());
        const plat::CBstr name(kVariable);
        // The fourth argument 0 gives an editable row; the read-only test passes 1 and gets
        // buttons with the read-only look.
        EXPECT_EQ(m_control->Initialize(
                      name.Get(), nullptr, nullptr, 0, nullptr, nullptr, static_cast<IGuiModel*>(m_model.Get()),
                      static_cast<ISDKManager*>(m_manager.Get()), static_cast<ISDKDDProcessing*>(m_manager.Get()), 0),
                  S_OK)
            << "Initialize";
        // Without this menu object Enter cannot start a write: the control shows code 1 and
        // reselects the current value.
        if (withMenuObject) {
            const plat::CComPtr<ISDKDDObjectID> menu = CScriptedSDKManager::MakeObjectID(1, 900);
            m_control->SetObjectText(menu.Get(), plat::CBstr(u"Main").Get(), 0);
        }
        // Observers are switched on last, so values delivered afterwards reach a control that
        // already has its entries and menu object.
        m_control->EnableObservers(0);
        return *m_control;
    }
    // Used by TearDown when a control remains and by Restart; the fixture's reference is released
    // last.
    void Drop()
    {
        m_control->Disconnect();
        m_control->Close();
        m_control.Reset();
    }
    // Lets the control go, with a fresh manager for the next one.
    void Restart()
    {
        Drop();
        // The fresh manager gets the same variable and initial value that SetUp gave the first
        // one, so the next Make starts alike.
        m_manager = plat::CreateComObject<CScriptedSDKManager>();
        m_manager->AddVariable(kVariable, 7);
    }
    void Deliver(LONG value) { Deliver(plat::CVariant(value)); }
    // Always arrives on the offline row as an observed value; the VARIANT overload lets a test
    // send a string that does not convert.
    void Deliver(const VARIANT& value) { m_manager->Deliver(kVariable, joinery::kOfflineAccess, kObserveValue, value); }
    HWND Item(int id) const { return GetDlgItem(m_control->hWnd(), id); }
    HWND Combo() const { return Item(CEnumDisplayCtrl::kComboId); }
    HWND List() const { return Item(CEnumDisplayCtrl::kListId); }
    // Only radio and check box types have buttons; the index is the entry's position.
    HWND Button(std::size_t index) const { return m_control->GetButtons()[index]->GetButtonWindow(); }
    LRESULT ComboSelection() const { return SendMessageW(Combo(), CB_GETCURSEL, 0, 0); }
    LRESULT ListSelection() const { return SendMessageW(List(), LB_GETCURSEL, 0, 0); }
    bool Checked(std::size_t index) const { return SendMessageW(Button(index), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void SetChecked(std::size_t index, bool checked) const
    {
        SendMessageW(Button(index), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // The user picks an entry of the drop-down list or list box.
    void PickInCombo(LONG index) const
    {
        // CB_SETCURSEL alone sends no notification, so a CBN_SELCHANGE command follows, as a
        // user's pick in the drop-down would send.
        SendMessageW(Combo(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Command(CEnumDisplayCtrl::kComboId, CBN_SELCHANGE, Combo());
    }
    void PickInList(LONG index) const
    {
        // Index -1 clears the list's selection, which the duplicate-text test uses to commit with
        // nothing picked.
        SendMessageW(List(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Command(CEnumDisplayCtrl::kListId, LBN_SELCHANGE, List());
    }
    // A click on a group's button: its item id is 0.
    void Click(std::size_t index) const { Command(0, BN_CLICKED, Button(index)); }
    void Command(int id, WORD code, HWND sender) const
    {
        // The item id goes in the low word and the notification code in the high word; the
        // sender's window is the lParam.
        SendMessageW(m_control->hWnd(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(sender));
    }
    // Characters go to the child window; 13 and 27 act as Enter and Escape throughout the tests.
    void Type(HWND window, WPARAM character) const { SendMessageW(window, WM_CHAR, character, 0); }
    // The manager's ExecuteMenuObject calls in recorded order; each one is a write the control
    // started, carrying its value and status sink.
    std::vector<const joinery::SProcessingCall*> Writes() const
    {
        std::vector<const joinery::SProcessingCall*> writes;
        for (const joinery::SProcessingCall& call : m_manager->Calls())
            if (call.member == "ExecuteMenuObject")
                writes.push_back(&call);
        return writes;
    }
    // 0 is the icon's normal state after a settled write or a valid value.
    LONG IconCode() const { return m_control->GetStateIcon().GetState(); }
    // Counts for the variable's offline row and the given kind; tests take a count as a baseline
    // and compare after an edit ends.
    std::size_t Toggles(LONG kind, bool enables) const
    {
        return enables ? m_manager->Enables(kVariable, joinery::kOfflineAccess, kind)
                       : m_manager->Disables(kVariable, joinery::kOfflineAccess, kind);
    }

    // Members are built in declaration order, so the registry and virtual clock exist before the
    // module, model and manager.
    CTestRegistry m_registry;
    CTestClock<plat::CLoopVirtualClock> m_clock{1000};
    std::unique_ptr<CRegisteredDevlore> m_valuelens;
    // Model and manager are created with the fixture, before SetUp adds the variable to the
    // manager.
    plat::CComPtr<CRecordingGuiModel> m_model = plat::CreateComObject<CRecordingGuiModel>();
    plat::CComPtr<CScriptedSDKManager> m_manager = plat::CreateComObject<CScriptedSDKManager>();
    plat::CComPtr<CEnumDisplayCtrl> m_control;
    CRecordingCommandWindow m_commands;
    HWND m_parent = nullptr;
};

// Value equals position, so picking index 2 writes 2.
const SEntries kModes = {{u"Off", 0}, {u"Low", 1}, {u"High", 2}};

} // namespace

// Walks one edit from focus to a settled write, then a second write that fails.
TEST_F(EnumEditingTest, BeginCommitAndCompleteASuccessfulAndAFailedWrite)
{
    CEnumDisplayCtrl& control = Make(kComboType, kModes);
    Deliver(1);
    EXPECT_EQ(ComboSelection(), 1) << "the observed value selected";
    // Focus on the drop-down sends the combo notification first and the general focus notification
    // second, and enters the menu object once.
    Command(CEnumDisplayCtrl::kComboId, CBN_SETFOCUS, Combo());
    ASSERT_GE(m_commands.Messages().size(), 2u) << "focus messages";
    EXPECT_EQ(m_commands.Messages()[0].message, CEnumDisplayCtrl::kComboFocusNotification) << "1570 first";
    EXPECT_EQ(m_commands.Messages()[1].message, CEnumDisplayCtrl::kFocusNotification) << "then 1239";
    EXPECT_EQ(m_commands.Messages()[1].lParam, reinterpret_cast<LPARAM>(Combo())) << "with the drop-down list";
    EXPECT_EQ(m_manager->CallNames(), std::vector<std::string>{"EnterMenuObject"}) << "menu object entered";

    // A pick with confirmation on only begins the edit: no write yet, code kEditBegun and the hint
    // shown.
    PickInCombo(2);
    EXPECT_TRUE(control.IsEditPending()) << "begin: pending";
    EXPECT_EQ(IconCode(), CEnumIconState::kEditBegun) << "begin: code 17";
    ASSERT_TRUE(control.GetHintWindow().IsShown()) << "begin: the hint";
    EXPECT_EQ(control.GetHintWindow().GetText(), kHint) << "begin: the hint's text";
    RECT icon{};
    GetWindowRect(Item(CEnumDisplayCtrl::kStatusIconId), &icon);
    RECT hint{};
    GetWindowRect(control.GetHintWindow().GetTipWindow(), &hint);
    // The hint sits at the icon's left edge, 5 pixels below its bottom, in screen coordinates.
    EXPECT_EQ((POINT{hint.left, hint.top}), (POINT{icon.left, icon.bottom + 5})) << "begin: below the icon";
    // Moving and resizing the row sends WM_SIZE; the hint must follow the icon's new place.
    SetWindowPos(control.hWnd(), nullptr, 10, 20, 350, 80, SWP_NOZORDER);
    GetWindowRect(Item(CEnumDisplayCtrl::kStatusIconId), &icon);
    GetWindowRect(control.GetHintWindow().GetTipWindow(), &hint);
    EXPECT_EQ((POINT{hint.left, hint.top}), (POINT{icon.left, icon.bottom + 5})) << "WM_SIZE: moved with the icon";

    // Enter writes the picked value 2 as a VT_I4 with the control as the write's sink, hides the
    // hint and ends the edit.
    Type(Combo(), u'\r');
    ASSERT_EQ(Writes().size(), 1u) << "commit: one write";
    EXPECT_EQ(Writes()[0]->value.vt, VT_I4) << "commit: VT_I4";
    EXPECT_EQ(Writes()[0]->value.lVal, 2) << "commit: the picked value";
    EXPECT_EQ(Writes()[0]->status.Get(), static_cast<ISDKAsyncStatus*>(&control)) << "commit: the control as sink";
    EXPECT_EQ(IconCode(), CEnumIconState::kWriteStarted) << "commit: code 16";
    EXPECT_FALSE(control.GetHintWindow().IsShown()) << "commit: hint hidden";
    EXPECT_FALSE(control.IsEditPending()) << "Enter ends the edit";
    EXPECT_TRUE(control.IsWriteInProgress()) << "writing";
    // While the write is open, neither Enter nor an arriving value (0 here) starts another write
    // or ends this one.
    Type(Combo(), u'\r');
    EXPECT_EQ(Writes().size(), 1u) << "a second Enter while writing does nothing";
    Deliver(0);
    EXPECT_TRUE(control.IsWriteInProgress()) << "a value arriving during the write leaves it in progress";
    Type(Combo(), u'\r');
    EXPECT_EQ(Writes().size(), 1u) << "and Enter still does nothing";

    // Success takes the written 2 as current although 0 was the last value delivered.
    ASSERT_TRUE(m_manager->CompleteExecute(true)) << "complete";
    EXPECT_EQ(control.GetCurrentValue(), 2) << "success: the written value";
    EXPECT_EQ(ComboSelection(), 2) << "success: shown";
    EXPECT_FALSE(control.IsWriteInProgress()) << "success: done";
    EXPECT_EQ(IconCode(), 0) << "success: the icon restored";

    // The failed write picked 0, yet the control keeps and reselects the old 2.
    PickInCombo(0);
    Type(Combo(), u'\r');
    ASSERT_EQ(Writes().size(), 2u) << "a second write";
    ASSERT_TRUE(m_manager->CompleteExecute(false)) << "fail";
    EXPECT_EQ(control.GetCurrentValue(), 2) << "failure: the old value";
    EXPECT_EQ(ComboSelection(), 2) << "failure: shown again";
    EXPECT_FALSE(control.IsWriteInProgress()) << "failure: done";
}

// Without a menu object, Enter reverts the pick of 2 to the delivered 1 and ends the edit without
// writing.
TEST_F(EnumEditingTest, AWriteThatCannotStartShowsCode1AndTheValueAgain)
{
    CEnumDisplayCtrl& control = Make(kComboType, kModes, true, false);
    Deliver(1);
    PickInCombo(2);
    Type(Combo(), u'\r');
    EXPECT_TRUE(Writes().empty()) << "no menu object: no write";
    EXPECT_EQ(IconCode(), 1) << "code 1";
    EXPECT_EQ(ComboSelection(), 1) << "the current value again";
    EXPECT_FALSE(control.IsWriteInProgress()) << "not writing";
    EXPECT_FALSE(control.IsEditPending()) << "the edit ended";
}

// "Same" stands for 1 and 3, and 1 also appears as "Again": a value selects its first entry, while
// a text writes its later value.
TEST_F(EnumEditingTest, ATextGivenTwiceWritesTheLaterValueAndAValueSelectsItsFirstEntry)
{
    CEnumDisplayCtrl& control = Make(kListType, {{u"Same", 1}, {u"Other", 2}, {u"Same", 3}, {u"Again", 1}});
    // The list gets focus before the values arrive.
    Command(CEnumDisplayCtrl::kListId, LBN_SETFOCUS, List());
    Deliver(1);
    // Value 1 matches positions 0 and 3; position 0 is chosen.
    EXPECT_EQ(ListSelection(), 0) << "value 1: its first entry";
    Deliver(3);
    EXPECT_EQ(ListSelection(), 2) << "value 3";
    // With no entry picked, Enter has nothing to write.
    PickInList(-1);
    Type(List(), u'\r');
    EXPECT_TRUE(Writes().empty()) << "no entry picked: nothing written";
    PickInList(0);
    EXPECT_TRUE(control.IsEditPending()) << "a list pick begins an edit";
    EXPECT_TRUE(Writes().empty()) << "a list commits only on Enter";
    // Position 0's text "Same" also names position 2, so the write carries 3, not 1.
    Type(List(), u'\r');
    ASSERT_EQ(Writes().size(), 1u) << "Enter writes";
    EXPECT_EQ(Writes()[0]->value.lVal, 3) << "the later entry of the text";
}

// Boxes show the bits of the value and write the OR of the checked boxes' values.
TEST_F(EnumEditingTest, CheckBoxesShowBitsAndWriteTheirOr)
{
    CEnumDisplayCtrl& control = Make(kCheckBoxType, {{u"None", 0}, {u"A", 1}, {u"B", 2}, {u"C", 4}}, true);
    Click(1); // enters the menu object and begins an edit
    // Escape ends the edit the click began, since values delivered during a pending edit are not
    // shown.
    Type(Button(1), 27);
    Deliver(5);
    // 5 is 1 | 4, so A and C are checked, B is not, and the zero-valued box is checked as well.
    const bool shown[] = {true, true, false, true};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Checked(i), shown[i]) << "value 5, box " << i << " (value 0 always checked)";
    // 7 is 1 | 2 | 4, a combination no single entry holds, yet it is not marked invalid.
    Deliver(7);
    EXPECT_FALSE(control.GetIconState().IsValueInvalid()) << "combined bits are no invalid value";
    EXPECT_NE(IconCode(), CEnumIconState::kNoEntryMatches) << "no invalid mark";

    struct SCase {
        const char* name;
        std::vector<bool> checked;
        LONG written;
    };
    // Worked cases: nothing checked writes 0; A and C write 1 | 4 = 5; the zero box alone also
    // writes 0.
    const SCase cases[] = {
        {"none checked", {false, false, false, false}, 0},
        {"A and C", {false, true, false, true}, 5},
        {"the zero box alone", {true, false, false, false}, 0},
    };
    for (const SCase& c : cases) {
        for (std::size_t i = 0; i < 4; ++i)
            SetChecked(i, c.checked[i]);
        // Clicking the zero box begins the edit that Enter then commits.
        Click(0);
        const std::size_t before = Writes().size();
        Type(Button(0), u'\r');
        ASSERT_EQ(Writes().size(), before + 1) << c.name << ": written";
        EXPECT_EQ(Writes().back()->value.lVal, c.written) << c.name;
        // Each write is settled so the next case's Enter is not ignored as a write in progress.
        m_manager->CompleteExecute(true);
    }
}

// The search starts at the current entry, looks past it, wraps, and ignores case.
TEST_F(EnumEditingTest, TheLetterSearchWrapsSkipsTheCurrentEntryAndPassesLeadingBlanks)
{
    CEnumDisplayCtrl& control = Make(kComboType, {{u"Alpha", 0}, {u"Beta", 1}, {u"Bravo", 2}, {u"Gamma", 3}});
    Deliver(2);
    struct SStep {
        WPARAM letter;
        LRESULT selected;
        const char* what;
    };
    // From Bravo (2), 'b' wraps round to Beta (1); 'B' then finds Bravo (2); 'g' finds Gamma (3);
    // a second 'g' has no other match and keeps 3; 'x' matches nothing and keeps 3.
    const SStep steps[] = {
        {u'b', 1, "from Bravo round the end to Beta"},    {u'B', 2, "then Bravo"}, {u'g', 3, "Gamma"},
        {u'g', 3, "the only G is the current one: kept"}, {u'x', 3, "no entry"},
    };
    for (const SStep& step : steps) {
        Type(Combo(), step.letter);
        EXPECT_EQ(ComboSelection(), step.selected) << step.what;
        // The control's own combo selection must follow, since the next search starts there.
        EXPECT_EQ(control.GetComboSelection(), step.selected) << step.what << ": kept as the search's start";
    }
    EXPECT_TRUE(control.IsEditPending()) << "a found letter begins an edit";

    Restart();
    // Control type 0 ignores letters: the selection stays on Alpha and no edit begins.
    Make(0, {{u"Alpha", 0}, {u"Beta", 1}});
    Deliver(0);
    Type(Combo(), u'b');
    EXPECT_EQ(ComboSelection(), 0) << "control type 0 does not search";
    EXPECT_FALSE(m_control->IsEditPending()) << "and begins nothing";
}

// Confirmation off: a combo pick commits and ends the edit, while a radio click commits but stays
// pending until Enter, Escape or focus loss.
TEST_F(EnumEditingTest, WithoutConfirmationAComboPickCommitsAtOnceAndARadioClickStaysPending)
{
    CEnumDisplayCtrl& combo = Make(kComboType, kModes, false);
    Deliver(0);
    Command(CEnumDisplayCtrl::kComboId, CBN_SETFOCUS, Combo());
    PickInCombo(1);
    ASSERT_EQ(Writes().size(), 1u) << "combo: written at once";
    EXPECT_EQ(Writes()[0]->value.lVal, 1) << "combo: the picked value";
    EXPECT_FALSE(combo.IsEditPending()) << "combo: the edit ended";
    EXPECT_FALSE(combo.GetHintWindow().IsShown()) << "combo: no hint without confirmation";
    // No kWriteStarted code for a write without confirmation.
    EXPECT_NE(IconCode(), CEnumIconState::kWriteStarted) << "combo: no code 16 without confirmation";
    m_manager->CompleteExecute(true);
    Restart();

    struct SCase {
        const char* name;
        WPARAM key;
    };
    const SCase ends[] = {{"Enter", u'\r'}, {"Escape", 27}, {"focus lost", 0}};
    for (const SCase& end : ends) {
        SCOPED_TRACE(end.name);
        CEnumDisplayCtrl& radio = Make(kRadioType, kModes, false);
        Deliver(0);
        // The checks are set by hand before the click, as a clicked radio button would leave them.
        SendMessageW(Button(2), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageW(Button(0), BM_SETCHECK, BST_UNCHECKED, 0);
        Click(2);
        ASSERT_EQ(Writes().size(), 1u) << "written at once";
        EXPECT_EQ(Writes()[0]->value.lVal, 2) << "the clicked entry";
        EXPECT_TRUE(radio.IsEditPending()) << "the edit stays pending";
        m_manager->CompleteExecute(true);
        EXPECT_TRUE(radio.IsEditPending()) << "also after the write";
        if (end.key)
            Type(Button(2), end.key);
        else
            SendMessageW(radio.hWnd(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_parent), 0);
        EXPECT_FALSE(radio.IsEditPending()) << "ended";
        Restart();
    }
}

// A value that arrives during an edit is dropped, and the rows are re-observed after the edit so
// that value comes again.
TEST_F(EnumEditingTest, AValueDeliveredDuringTheEditIsDeliveredAgainAfterIt)
{
    CEnumDisplayCtrl& control = Make(kComboType, kModes);
    Command(CEnumDisplayCtrl::kComboId, CBN_SETFOCUS, Combo());
    Deliver(0);
    // Baselines taken after the first value; later checks count only the toggles the edit caused.
    const std::size_t disables = Toggles(kObserveValue, false);
    const std::size_t enables = Toggles(kObserveValue, true);
    const std::size_t enumDisables = Toggles(kObserveValidEnums, false);
    PickInCombo(1);
    // 2 arrives while the pick of 1 is pending: neither shown nor taken.
    Deliver(2);
    EXPECT_EQ(ComboSelection(), 1) << "ignored while the edit is pending";
    EXPECT_EQ(control.GetCurrentValue(), 0) << "not taken";
    Type(Combo(), 27);
    EXPECT_FALSE(control.IsEditPending()) << "Escape cancels";
    // Escape disables and enables the value row once each and disables the enumeration row once.
    EXPECT_EQ(Toggles(kObserveValue, false), disables + 1) << "the value row disabled once";
    EXPECT_EQ(Toggles(kObserveValue, true), enables + 1) << "and enabled again";
    EXPECT_EQ(Toggles(kObserveValidEnums, false), enumDisables + 1) << "the enumeration row too";
    // The re-delivered 2 is now shown and taken.
    Deliver(2);
    EXPECT_EQ(ComboSelection(), 2) << "the same value delivered again is shown";
    EXPECT_EQ(control.GetCurrentValue(), 2) << "and taken";

    PickInCombo(0);
    Type(Combo(), u'\r');
    // No value came during this edit, so Enter asks for nothing again.
    EXPECT_EQ(Toggles(kObserveValue, false), disables + 1) << "Enter, no value during the edit: nothing asked again";
    m_manager->CompleteExecute(true);
    PickInCombo(1);
    Deliver(0);
    Type(Combo(), u'\r');
    // 0 arrived while the pick of 1 was pending, so Enter re-observes once more.
    EXPECT_EQ(Toggles(kObserveValue, false), disables + 2) << "Enter after a value during the edit: asked again";
}

// With the list open, showing the current value leaves it open, and another value closes it and
// selects its entry.
TEST_F(EnumEditingTest, AnEqualValueWithTheDropDownOpenIsIgnored)
{
    CEnumDisplayCtrl& control = Make(kComboType, kModes, false);
    Deliver(1);
    SendMessageW(Combo(), CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(control.IsDropDownOpen()) << "open";
    control.ShowValue(1);
    EXPECT_TRUE(SendMessageW(Combo(), CB_GETDROPPEDSTATE, 0, 0)) << "the equal value leaves the list open";
    control.ShowValue(2);
    EXPECT_FALSE(SendMessageW(Combo(), CB_GETDROPPEDSTATE, 0, 0)) << "another value closes it";
    EXPECT_EQ(ComboSelection(), 2) << "and is shown";
}

// Value 9 matches no entry in each of the three control types; the mark lasts until a matching
// value arrives.
TEST_F(EnumEditingTest, AValueOutsideTheEntriesShowsCode15UntilAMatchingOneArrives)
{
    struct SCase {
        const char* name;
        LONG controlType;
    };
    const SCase cases[] = {{"list", kListType}, {"combo", kComboType}, {"radio", kRadioType}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEnumDisplayCtrl& control = Make(c.controlType, kModes);
        // A language change redraws before any value has arrived; that must not be taken as a
        // value outside the entries.
        control.OnLanguageIDChange(static_cast<IGuiModel*>(m_model.Get()));
        EXPECT_NE(IconCode(), CEnumIconState::kNoEntryMatches) << "shown again before any value: no invalid mark";
        Deliver(1);
        Deliver(9);
        EXPECT_TRUE(control.GetIconState().IsValueInvalid()) << "invalid";
        EXPECT_EQ(IconCode(), CEnumIconState::kNoEntryMatches) << "code 15";
        if (c.controlType == kListType)
            EXPECT_EQ(ListSelection(), -1) << "no list selection";
        else if (c.controlType == kComboType)
            EXPECT_EQ(ComboSelection(), -1) << "no combo selection";
        else
            EXPECT_FALSE(Checked(0) || Checked(1) || Checked(2)) << "no radio checked";
        // A string that does not convert leaves the current 9 in place.
        Deliver(plat::CVariant(u"not a number"));
        EXPECT_EQ(control.GetCurrentValue(), 9) << "a value that does not convert leaves the current one";
        Deliver(2);
        EXPECT_FALSE(control.GetIconState().IsValueInvalid()) << "valid again";
        EXPECT_EQ(IconCode(), 0) << "the icon restored";
        // Restart gives every case its own control and manager.
        Restart();
    }
}

// Focus and button notifications from the row's children drive the focus notification, the menu
// object and the edit.
TEST_F(EnumEditingTest, FocusAndMenuObjectFollowTheRowsMessages)
{
    CEnumDisplayCtrl& control = Make(kCheckBoxType, kModes);
    HWND row = control.hWnd();
    // BN_SETFOCUS from a box sends the general focus notification with that box as lParam.
    Command(0, BN_SETFOCUS, Button(1));
    ASSERT_FALSE(m_commands.Messages().empty()) << "code 6: focus notification";
    EXPECT_EQ(m_commands.Messages().back().message, CEnumDisplayCtrl::kFocusNotification) << "1239";
    EXPECT_EQ(m_commands.Messages().back().lParam, reinterpret_cast<LPARAM>(Button(1))) << "the button";

    Click(1);
    EXPECT_EQ(m_manager->CallNames(), std::vector<std::string>{"EnterMenuObject"}) << "a click enters";
    EXPECT_TRUE(control.IsEditPending()) << "and begins an edit";
    // The row loses focus to one of its own boxes, so the edit continues.
    SendMessageW(row, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Button(2)), 0);
    EXPECT_TRUE(control.IsEditPending()) << "focus to another box of the row: no leaving";
    // The box's focus goes to the parent: the edit is cancelled and the menu object exited.
    SendMessageW(Button(2), WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_parent), 0);
    EXPECT_FALSE(control.IsEditPending()) << "a box told the row it lost the focus to another window: cancelled";
    EXPECT_EQ(m_manager->CallNames().back(), "ExitMenuObject") << "and the menu object exited";

    SendMessageW(row, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(m_manager->CallNames().back(), "EnterMenuObject") << "focus on the row enters";
    Click(0);
    // Focus is moved out first, so the BN_KILLFOCUS that follows finds it outside the row.
    SetFocus(m_parent);
    Command(0, BN_KILLFOCUS, Button(0));
    EXPECT_FALSE(control.IsEditPending()) << "code 7 with the focus outside the row: cancelled";
    EXPECT_EQ(m_manager->CallNames().back(), "ExitMenuObject") << "code 7: exited";
    SendMessageW(row, WM_SETFOCUS, 0, 0);
    NMHDR header{};
    header.code = 0;
    // Notify code 0 begins an edit; code 7 is consumed with 0.
    SendMessageW(row, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(control.IsEditPending()) << "notify code 0 begins an edit";
    header.code = 7;
    EXPECT_EQ(SendMessageW(row, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 0) << "notify code 7 consumed";
    // The row claims all keys but ignores key-downs: Enter as WM_KEYDOWN writes nothing.
    EXPECT_EQ(SendMessageW(row, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS) << "the row wants all keys";
    EXPECT_EQ(SendMessageW(row, WM_KEYDOWN, VK_RETURN, 0), 0) << "and swallows key-downs";
    EXPECT_TRUE(Writes().empty()) << "a key-down commits nothing";

    // Destroying the row's window clears the control's button list.
    DestroyWindow(row);
    EXPECT_TRUE(control.GetButtons().empty()) << "the window's end destroys the buttons";
}

TEST_F(EnumEditingTest, ArrowCodesMoveTheRadioCheckAndTheCheckBoxFocus)
{
    CEnumDisplayCtrl& radio = Make(kRadioType, kModes);
    Deliver(1);
    HWND row = radio.hWnd();
    // As the asserts show, 39 and 40 move to the next entry and 38 to the previous; on radios the
    // check and the focus move together and an edit begins.
    SendMessageW(row, WM_CHAR, 39, 0);
    EXPECT_TRUE(Checked(2)) << "next: checked";
    EXPECT_FALSE(Checked(1)) << "next: the old one unchecked";
    EXPECT_EQ(GetFocus(), Button(2)) << "next: focused";
    EXPECT_TRUE(radio.IsEditPending()) << "next: an edit begins";
    // At the last entry (2) the check does not move.
    SendMessageW(row, WM_CHAR, 40, 0);
    EXPECT_TRUE(Checked(2)) << "past the last: stays";
    SendMessageW(row, WM_CHAR, 38, 0);
    EXPECT_TRUE(Checked(1)) << "previous";
    Restart();

    CEnumDisplayCtrl& boxes = Make(kCheckBoxType, kModes);
    Deliver(0);
    SetFocus(Button(0));
    // On check boxes only the focus moves, with no check and no edit.
    SendMessageW(boxes.hWnd(), WM_CHAR, 39, 0);
    EXPECT_EQ(GetFocus(), Button(1)) << "boxes: the focus moves";
    EXPECT_FALSE(Checked(1)) << "boxes: no check";
    EXPECT_FALSE(boxes.IsEditPending()) << "boxes: no edit";
}

// Each child type claims all keys and passes them to the row, where letters, Escape and Enter act.
TEST_F(EnumEditingTest, TheChildrenHandTheirKeysToTheRow)
{
    CEnumDisplayCtrl& combo = Make(kComboType, {{u"Alpha", 0}, {u"Beta", 1}});
    Deliver(0);
    EXPECT_TRUE(SendMessageW(Combo(), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) << "combo wants all keys";
    Type(Combo(), u'b');
    EXPECT_EQ(combo.GetComboSelection(), 1) << "combo: letters reach the row";
    Type(Combo(), 27);
    EXPECT_FALSE(combo.IsEditPending()) << "combo: Escape reaches the row";
    Restart();

    CEnumDisplayCtrl& list = Make(kListType, {{u"Alpha", 0}, {u"Beta", 1}});
    EXPECT_TRUE(SendMessageW(List(), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) << "list wants all keys";
    PickInList(1);
    Type(List(), 27);
    EXPECT_FALSE(list.IsEditPending()) << "list: Escape reaches the row";
    Restart();

    CEnumDisplayCtrl& radio = Make(kRadioType, kModes);
    EXPECT_TRUE(SendMessageW(Button(0), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) << "radio wants all keys";
    // The check is set before the click so Enter has a picked entry to write.
    SetChecked(0, true);
    Click(0);
    Type(Button(0), u'\r');
    EXPECT_EQ(Writes().size(), 1u) << "radio: Enter reaches the row";
    EXPECT_FALSE(radio.IsEditPending()) << "radio: and ends the edit";
}

TEST_F(EnumEditingTest, AReadOnlyGroupShowsItsTextsBesideGreyedMarks)
{
    // Same access as Make sets; the first control is the editable baseline.
    m_model->SetItemInformation(kVariable, {.kind = kEnumType, .access = kReadWrite});
    CEnumDisplayCtrl& control = Make(kRadioType, kModes);
    const picklens::CDtmRadioCtrl& editable = *control.GetButtons()[1];
    // An editable button carries its own text, with a leading blank.
    EXPECT_EQ(plat::GetWindowTextString(editable.GetButtonWindow()), u" Low") << "editable: the button's text";
    Restart();

    // Built by hand, so Initialize can take 1 as its fourth argument; m_control holds it for
    // TearDown.
    m_control = plat::CreateComObject<CEnumDisplayCtrl>();
    HWND window = nullptr;
    m_control->CreateControlWindow(m_parent, RECT{0, 0, 339, 78}, TRUE, &window);
    m_control->SetType(0, 0, kRadioType);
    const plat::CBstr name(kVariable);
    m_control->Initialize(name.Get(), nullptr, nullptr, 1, nullptr, nullptr, static_cast<IGuiModel*>(m_model.Get()),
                          static_cast<ISDKManager*>(m_manager.Get()), static_cast<ISDKDDProcessing*>(m_manager.Get()),
                          0);
    const picklens::CDtmRadioCtrl& button = *m_control->GetButtons()[1];
    // With the read-only look, the text moves from the button to a beside-it static window.
    ASSERT_TRUE(button.HasReadOnlyLook()) << "read-only";
    EXPECT_EQ(plat::GetWindowTextString(button.GetButtonWindow()), u"") << "the button has no text";
    EXPECT_EQ(plat::GetWindowTextString(button.GetStaticWindow()), u" Low") << "the static has it";
    const LONG_PTR buttonStyle = GetWindowLongPtrW(button.GetButtonWindow(), GWL_STYLE);
    const LONG_PTR staticStyle = GetWindowLongPtrW(button.GetStaticWindow(), GWL_STYLE);
    // The button is disabled and out of the tab order, while the static stays visible and enabled.
    EXPECT_EQ(buttonStyle & (WS_DISABLED | WS_TABSTOP), LONG_PTR(WS_DISABLED)) << "greyed, out of the tab order";
    EXPECT_EQ(staticStyle & (WS_DISABLED | WS_VISIBLE), LONG_PTR(WS_VISIBLE)) << "the static shown";
    // A click and Enter on the greyed button must not produce any write.
    Click(1);
    Type(button.GetButtonWindow(), u'\r');
    EXPECT_TRUE(Writes().empty()) << "a read-only row writes nothing";
}
