// The parameter row's editing, events and keys, driven as a user drives
// it (plat::CInputSimulator) on virtual time: the edit between StartEdit
// and EndEdit, clicks by press and release, the icons' hover, the Boolean
// row's label, the double row's decimal separator, the locked bit list,
// keys in a dialog and the context menu.
#include "widgets/edit/tests/RowTest.h"

#include "platform/base/CodePage.h"
#include "platform/com/ComLocale.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/ModalDriver.h"
#include "widgets/edit/KVXCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using plat::CVariant;

namespace {

using Events = std::vector<std::u16string>;

// Fixture for tests that drive a placed row with simulated mouse and keyboard input and then check
// the exact sequence of events the row raised, recorded as text in m_events.
class RowEditingTest : public CRowTest {
protected:
    void SetUp() override
    {
        CRowTest::SetUp();
        // Every event the container hears becomes one entry: its name, then each parameter as
        // text, separated by blanks. Tests can then compare whole sequences such as "EndEdit True"
        // or "KeyDown 9 0".
        m_container.OnAnyEvent([this](plat::CEventInfo& event) {
            std::u16string entry = event.Name();
            for (std::size_t i = 0; i < event.Count(); ++i) {
                // The text starts as "?" before VbCStr is asked to fill it with the parameter.
                std::u16string text = u"?";
                plat::VbCStr(event.Parameter(i), text);
                entry += u" " + text;
            }
            m_events.push_back(entry);
        });
    }

    // A text row placed in a visible window, with a second window to take the focus away.
    CKVXEdit& PlacedRow(kvxValueType type = kvxTypeString)
    {
        // The row is 300 by 40 at the origin of a new top-level window. m_elsewhere is a 50 by 15
        // child of that window at y 45, below the row, so focusing it takes the focus out of the
        // row without leaving the window.
        CKVXEdit& row = NewRow();
        EXPECT_EQ(row.put_ValueType(type), S_OK);
        m_window = Place(row, RECT{0, 0, 300, 40});
        m_elsewhere = CreateChild(m_window, RECT{0, 45, 50, 60});
        // Drops the events raised while the row was created and placed, so every test starts from
        // an empty record.
        m_events.clear();
        return row;
    }
    // The native edit window inside the row's txtValue text box. Focusing it is what starts an
    // edit. The cast expects txtValue to be a CTextBox, as it is for the row types these tests
    // use.
    static HWND EditOf(CKVXEdit& row)
    {
        return dynamic_cast<plat::CTextBox*>(row.Controls().Item(u"txtValue")->Control())->EditWindow();
    }
    // The centre of a part of the row, on the screen.
    static POINT CentreOf(CKVXEdit& row, const char16_t* part)
    {
        // Part positions are relative to the row's window. The midpoint is truncated to whole
        // pixels and turned into a screen point, because the input simulator takes screen
        // coordinates.
        const plat::CExtender& site = *row.Controls().Item(part);
        return plat::CInputSimulator::OnScreen(row.hWnd(), static_cast<int>(site.Left() + site.Width() / 2),
                                               static_cast<int>(site.Top() + site.Height() / 2));
    }
    // Counts exact matches only, so Count(u"EndEdit") never matches "EndEdit True"; tests name the
    // full entry.
    long Count(std::u16string_view event) const { return std::count(m_events.begin(), m_events.end(), event); }

    Events m_events;
    HWND m_window = nullptr;
    HWND m_elsewhere = nullptr;
    // Simulates mouse and keyboard input. Mouse calls take screen points, such as those from
    // CentreOf.
    plat::CInputSimulator m_input;
};

} // namespace

// An edit runs from the focus entering the value's edit window to the focus leaving it. EndEdit's
// parameter is whether the text differs from the start.
TEST_F(RowEditingTest, AnEditSpansTheTimeTheFocusStaysInTheValueControl)
{
    CKVXEdit& row = PlacedRow();
    SetFocus(EditOf(row));
    EXPECT_EQ(m_events, (Events{u"StartEdit"}));
    SetFocus(m_elsewhere);
    // Nothing was typed, so EndEdit reports False.
    EXPECT_EQ(m_events, (Events{u"StartEdit", u"EndEdit False"})) << "an unchanged edit";
    m_events.clear();
    SetFocus(EditOf(row));
    m_input.TypeText(u"ab");
    SetFocus(m_elsewhere);
    EXPECT_EQ(m_events.back(), u"EndEdit True") << "a changed one";
    // Typing "ab" sends two characters, each raising its own Change.
    EXPECT_EQ(Count(u"Change"), 2) << "one Change per key";

    // The third edit types nothing, yet EndEdit reports True: the text is still "ab" from the
    // second edit, not the row's starting text.
    m_events.clear();
    SetFocus(EditOf(row));
    // Hiding the row while its edit has the focus must end the edit exactly as losing the focus
    // does.
    ShowWindow(row.hWnd(), SW_HIDE);
    EXPECT_EQ(m_events, (Events{u"StartEdit", u"EndEdit True"})) << "hiding the row ends it";
}

// Locking applies to the next edit only: an edit already under way still ends and reports its
// change. While locked, focus comes and goes without StartEdit or EndEdit.
TEST_F(RowEditingTest, LockingOrDisablingDuringAnEditStillEndsIt)
{
    CKVXEdit& row = PlacedRow();
    SetFocus(EditOf(row));
    m_input.TypeText(u"5");
    ASSERT_EQ(row.put_Locked(VARIANT_TRUE), S_OK);
    SetFocus(m_elsewhere);
    EXPECT_EQ(m_events.back(), u"EndEdit True") << "the change typed before the lock is reported";
    m_events.clear();
    SetFocus(EditOf(row));
    EXPECT_EQ(Count(u"StartEdit"), 0) << "locked: no edit starts";
    SetFocus(m_elsewhere);
    EXPECT_EQ(Count(u"EndEdit False"), 0) << "and none ends";
    // Unlocking while the focus is elsewhere; the next focus on the edit window is what starts an
    // edit.
    ASSERT_EQ(row.put_Locked(VARIANT_FALSE), S_OK);
    SetFocus(EditOf(row));
    EXPECT_EQ(Count(u"StartEdit"), 1) << "unlocked: the next focus starts one";

    m_events.clear();
    // Disabling happens with the focus still in the edit. Only the event's name is pinned down
    // here, not its True or False.
    ASSERT_EQ(row.put_Enabled(VARIANT_FALSE), S_OK);
    SetFocus(m_elsewhere);
    ASSERT_FALSE(m_events.empty());
    EXPECT_TRUE(m_events.back().starts_with(u"EndEdit")) << "disabled during the edit: it ends too";
}

// Deactivating the application is treated like losing the focus: the edit ends. Reactivating it,
// with the focus still in the value control, starts a new edit.
TEST_F(RowEditingTest, AnApplicationSwitchEndsAndRestartsTheEdit)
{
    CKVXEdit& row = PlacedRow();
    SetFocus(EditOf(row));
    plat::CInputSimulator::ActivateApplication(false);
    // Nothing was typed, so EndEdit reports False.
    EXPECT_EQ(m_events, (Events{u"StartEdit", u"EndEdit False"}));
    plat::CInputSimulator::ActivateApplication(true);
    EXPECT_EQ(m_events, (Events{u"StartEdit", u"EndEdit False", u"StartEdit"})) << "back in the application";
    // Once the focus has left the row, an application switch no longer starts edits. StartEdit
    // stays at the two from before: the first focus and the first reactivation.
    SetFocus(m_elsewhere);
    plat::CInputSimulator::ActivateApplication(false);
    plat::CInputSimulator::ActivateApplication(true);
    EXPECT_EQ(Count(u"StartEdit"), 2) << "the watch ends with the focus";
}

// A click is reported only when the press and the release land on the same part. Each part has its
// own event: LabelClick, UnitClick, BackgroundClick for the row's own surface, and Click for the
// text box.
TEST_F(RowEditingTest, AClickCountsWherePressAndReleaseMeetOnOnePart)
{
    CKVXEdit& row = PlacedRow();
    const POINT label = CentreOf(row, u"lblLabel");
    const POINT unit = CentreOf(row, u"lblUnit");
    m_input.Click(label);
    EXPECT_EQ(m_events, (Events{u"LabelClick"}));
    m_events.clear();
    m_input.Click(unit);
    EXPECT_EQ(m_events, (Events{u"UnitClick"}));
    m_events.clear();
    m_input.ButtonDown(label);
    // Screen x 5 lies left of the window, which Place puts at screen x 100, so the release is
    // outside the row.
    m_input.ButtonUp(POINT{5, 500});
    EXPECT_TRUE(m_events.empty()) << "pressed on the label, released outside the row: no click";
    // Point 290,30 in the row's client area is a spot the test expects no part to cover.
    m_input.Click(plat::CInputSimulator::OnScreen(row.hWnd(), 290, 30));
    EXPECT_EQ(m_events, (Events{u"BackgroundClick"})) << "the row's own surface";
    m_events.clear();
    // Clicking the text box also gives it the focus, which adds StartEdit. Only Click is counted,
    // not the whole list.
    m_input.Click(CentreOf(row, u"txtValue"));
    EXPECT_EQ(Count(u"Click"), 1) << "the text box";
}

// Icon 1 reacts only once it has a button mode. Then press and release must both land on it.
// Hovering creates a tmrHit control that exists while the mouse is over the icon and is gone after
// the next tick once the mouse has left.
TEST_F(RowEditingTest, IconsClickOnlyInAButtonModeAndTheirHoverEndsWithinATick)
{
    CKVXEdit& row = PlacedRow();
    const POINT icon = CentreOf(row, u"imgIcon1");
    m_input.Click(icon);
    EXPECT_EQ(Count(u"Icon1Click"), 0) << "a plain picture";
    m_input.MoveMouse(icon);
    EXPECT_EQ(row.Controls().Item(u"tmrHit"), nullptr) << "no hover without a button mode";

    ASSERT_EQ(row.put_Icon1ButtonMode(kvxButtonFlat), S_OK);
    // Measured again after the mode change: a button icon is laid out 2 wider and 1 further in, so
    // its centre moves.
    const POINT over = CentreOf(row, u"imgIcon1");
    m_input.Click(over);
    EXPECT_EQ(Count(u"Icon1Click"), 1) << "a button";
    m_input.ButtonDown(over);
    m_input.ButtonUp(POINT{5, 500});
    EXPECT_EQ(Count(u"Icon1Click"), 1) << "pressed inside, released outside";

    m_input.MoveMouse(over);
    ASSERT_NE(row.Controls().Item(u"tmrHit"), nullptr) << "hovering: the timer runs";
    // Advances the fixture's virtual clock by 70. The test expects at least one timer tick in that
    // time; with the mouse still over the icon, the timer must survive it.
    m_clock.Advance(70);
    EXPECT_NE(row.Controls().Item(u"tmrHit"), nullptr) << "still over it";
    m_input.MoveMouse(POINT{5, 500});
    m_clock.Advance(70);
    EXPECT_EQ(row.Controls().Item(u"tmrHit"), nullptr) << "left the row: the next tick ends the hover";
}

// On a Boolean row, the check box takes the mouse over the label. A press, a move and a release on
// the label toggle the box and raise the check box's Click instead of LabelClick. When the row is
// locked, the label is an ordinary label again.
TEST_F(RowEditingTest, TheLabelOfABooleanRowWorksTheCheckBox)
{
    CKVXEdit& row = PlacedRow(kvxTypeBoolean);
    auto* check = dynamic_cast<CKVXCheck*>(row.Controls().Item(u"chkValue")->Control())->CheckBox();
    const POINT label = CentreOf(row, u"lblLabel");
    m_input.ButtonDown(label);
    // Moves 2 pixels between press and release, so the toggle does not depend on a motionless
    // click.
    m_input.MoveMouse(POINT{label.x + 2, label.y});
    m_input.ButtonUp(POINT{label.x + 2, label.y});
    EXPECT_EQ(check->Value(), 1) << "released over the label after a move: toggled";
    EXPECT_EQ(Count(u"Click"), 1) << "the check box's Click";
    EXPECT_EQ(Count(u"LabelClick"), 0) << "the check box took the mouse";

    // Locked: the click raises LabelClick only, and the box keeps the value 1 from the first
    // toggle.
    ASSERT_EQ(row.put_Locked(VARIANT_TRUE), S_OK);
    m_events.clear();
    m_input.Click(label);
    EXPECT_EQ(m_events, (Events{u"LabelClick"})) << "locked: a label like any other";
    EXPECT_EQ(check->Value(), 1);
}

// The fixture's locale uses "." as its decimal separator. A "," typed into a double row is
// replaced by "." as it arrives, so "1,5" shows as "1.5" and reads as 1.5.
TEST_F(RowEditingTest, ADoubleRowTakesTheLocalesSeparatorAsItIsTyped)
{
    CKVXEdit& row = PlacedRow(kvxTypeDouble);
    SetFocus(EditOf(row));
    // Drops the StartEdit from focusing, leaving only the typing's events.
    m_events.clear();
    m_input.TypeText(u"1,5");
    auto* text = dynamic_cast<plat::CTextBox*>(row.Controls().Item(u"txtValue")->Control());
    EXPECT_EQ(text->Text(), u"1.5") << "under a \".\" locale";
    // Three keystrokes raise three Changes, including the replaced separator.
    EXPECT_EQ(Count(u"Change"), 3) << "one Change per keystroke";
    CVariant value;
    row.get_Value(&value);
    EXPECT_EQ(value.dblVal, 1.5);
}

// The bit string puts entry 0 last: "010" with three entries checks entry 1, and checking entry 0
// gives "011". Once the row is locked, each check change is undone and raises no ItemCheck, so the
// value stays "011".
TEST_F(RowEditingTest, ALockedBitListTakesEveryCheckBack)
{
    CKVXEdit& row = PlacedRow(kvxTypeBitfield);
    ASSERT_EQ(row.put_ValueCount(3), S_OK);
    ASSERT_EQ(row.put_Value(CVariant(u"010")), S_OK);
    m_events.clear();
    ASSERT_EQ(row.put_ValueItems(0, CVariant(true)), S_OK);
    EXPECT_EQ(m_events, (Events{u"ItemCheck 0"})) << "unlocked";
    // Takes the current checks as the baseline before locking, so the locked steps start from a
    // row marked unchanged.
    ASSERT_EQ(row.put_ValueChanged(VARIANT_FALSE), S_OK);
    ASSERT_EQ(row.put_Locked(VARIANT_TRUE), S_OK);
    m_events.clear();
    ASSERT_EQ(row.put_ValueItems(2, CVariant(true)), S_OK);
    ASSERT_EQ(row.put_ValueItems(1, CVariant(false)), S_OK);
    EXPECT_TRUE(m_events.empty()) << "locked: no ItemCheck";
    CVariant value;
    row.get_Value(&value);
    EXPECT_EQ(plat::BstrView(value.bstrVal), u"011") << "every check back to its bit";
}

// SetDialog makes the simulator treat the row's window as a dialog. Even so, Tab and Enter reach
// the value control and raise the full KeyDown, KeyPress and KeyUp sequence. The second KeyDown
// and KeyUp number is the Shift state: 0 here, 1 with Shift held. Key 'A' (65) arrives as the
// character 97, raises Change, and only then KeyUp.
TEST_F(RowEditingTest, KeysOfTheValueControlAreTheRowsTabAndEnterIncluded)
{
    CKVXEdit& row = PlacedRow();
    m_input.SetDialog(m_window);
    SetFocus(EditOf(row));
    m_events.clear();
    m_input.PressKey(VK_TAB);
    m_input.PressKey(VK_RETURN);
    m_input.PressKey('A');
    const Events expected{u"KeyDown 9 0", u"KeyPress 9", u"KeyUp 9 0", u"KeyDown 13 0", u"KeyPress 13", u"KeyUp 13 0",
                          u"KeyDown 65 0", u"KeyPress 97", u"Change", u"KeyUp 65 0"};
    EXPECT_EQ(m_events, expected);
    EXPECT_EQ(GetFocus(), EditOf(row)) << "Tab stayed in the text box";
}

// A right-click or Shift+F10 pops up the context menu only when entries beyond the placeholder
// exist, and never for a right-click on the text box. CModalDriver holds the queued choice:
// StepsLeft stays 1 while no menu consumes it and drops to 0 when one does.
TEST_F(RowEditingTest, TheContextMenuPopsUpWithEntriesOnlyAndNeverOnTheTextBox)
{
    CKVXEdit& row = PlacedRow();
    plat::CModalDriver driver;
    // Queues picking entry 2 in the next modal menu.
    driver.Choose(2);
    m_input.Click(CentreOf(row, u"lblLabel"), VK_RBUTTON);
    EXPECT_EQ(driver.StepsLeft(), 1u) << "only the placeholder: no menu";
    SetFocus(EditOf(row));
    m_input.KeyDown(VK_SHIFT);
    m_input.PressKey(VK_F10);
    m_input.KeyUp(VK_SHIFT);
    EXPECT_EQ(driver.StepsLeft(), 1u) << "nor for Shift+F10";

    plat::CComPtr<IDispatch> first, second;
    // Entries added to a fresh row take indices 1 and 2, after placeholder 0, so Choose(2) targets
    // "Reset".
    ASSERT_EQ(row.AddMenuItem(plat::CBstr(u"Help on this").Get(), first.Out()), S_OK);
    ASSERT_EQ(row.AddMenuItem(plat::CBstr(u"Reset").Get(), second.Out()), S_OK);
    EXPECT_EQ(plat::BstrView(CScriptObject(second).Get(u"Caption").value.bstrVal), u"Reset");
    m_events.clear();
    m_input.Click(CentreOf(row, u"txtValue"), VK_RBUTTON);
    EXPECT_EQ(driver.StepsLeft(), 1u) << "never on the text box";
    // Shift is held around F10 so the simulator sends Shift+F10, the keyboard's context-menu key.
    m_input.KeyDown(VK_SHIFT);
    m_input.PressKey(VK_F10);
    m_input.KeyUp(VK_SHIFT);
    EXPECT_EQ(driver.StepsLeft(), 0u) << "Shift+F10 pops it up";
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), u"MenuClick 2"), 1) << "the second entry";
    // F10 is 121 and Shift is 1. The key that opened the menu must not also reach the row as a key
    // event.
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), u"KeyDown 121 1"), 0) << "and raises no KeyDown";
    // Reading Visible of a live entry must succeed; this contrasts with the removed entry below.
    EXPECT_FALSE(CScriptObject(first).Get(u"Visible").hr != S_OK);

    // The second menu picks entry 1, and it opens on the unit label.
    driver.Choose(1);
    m_input.Click(CentreOf(row, u"lblUnit"), VK_RBUTTON);
    EXPECT_EQ(m_events.back(), u"MenuClick 1") << "a right click on the unit";
    ASSERT_EQ(row.RemoveMenu(), S_OK);
    plat::CComPtr<IDispatch> gone;
    // GetMenuItem on a removed entry succeeds but returns null.
    ASSERT_EQ(row.GetMenuItem(1, gone.Out()), S_OK);
    EXPECT_EQ(gone.Get(), nullptr) << "only the placeholder is left";
    // An object held from before the removal still exists, but any property read on it fails with
    // error 340. TakeError then reads and clears that pending error.
    EXPECT_EQ(CScriptObject(first).Get(u"Caption").hr, VbError(340)) << "an item of a removed entry";
    TakeError(VbError(340));
}

// A fresh row already holds entry 0, captioned "&Help". Removing all entries, or an index that
// does not exist, succeeds and does nothing.
TEST_F(RowEditingTest, AFreshRowAnswersItsMenuPlaceholderAndHasNothingToRemove)
{
    CKVXEdit& row = PlacedRow();
    ASSERT_EQ(row.RemoveMenu(), S_OK) << "no entries to remove";
    ASSERT_EQ(row.RemoveMenuItem(3), S_OK) << "nor this one";
    plat::CComPtr<IDispatch> placeholder;
    ASSERT_EQ(row.GetMenuItem(0, placeholder.Out()), S_OK);
    ASSERT_NE(placeholder.Get(), nullptr) << "the placeholder is there before any entry was added";
    EXPECT_EQ(plat::BstrView(CScriptObject(placeholder).Get(u"Caption").value.bstrVal), u"&Help");
    plat::CComPtr<IDispatch> first;
    ASSERT_EQ(row.AddMenuItem(plat::CBstr(u"Reset").Get(), first.Out()), S_OK);
    EXPECT_EQ(CScriptObject(first).Get(u"Index").value.iVal, 1) << "the first entry follows it";
}

// A new entry takes one above the highest index in use. A gap left by a removal is not reused.
// Removing entry 0 or an absent index succeeds, but entry 0 stays.
TEST_F(RowEditingTest, ANewMenuEntryTakesAnIndexNoneHolds)
{
    CKVXEdit& row = PlacedRow();
    std::vector<plat::CComPtr<IDispatch>> items(4);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(row.AddMenuItem(plat::CBstr(std::u16string(1, static_cast<char16_t>(u'a' + i))).Get(), items[i].Out()), S_OK);
    ASSERT_EQ(row.RemoveMenuItem(2), S_OK);
    ASSERT_EQ(row.AddMenuItem(plat::CBstr(u"d").Get(), items[3].Out()), S_OK);
    // Entries 1 and 3 remain, so "d" gets 4, not the freed 2.
    EXPECT_EQ(CScriptObject(items[3]).Get(u"Index").value.iVal, 4) << "after the highest in use";
    // items[2] holds the entry at index 3; removing index 2 left it intact.
    EXPECT_EQ(plat::BstrView(CScriptObject(items[2]).Get(u"Caption").value.bstrVal), u"c") << "entry 3 kept its caption";
    ASSERT_EQ(row.RemoveMenuItem(0), S_OK);
    plat::CComPtr<IDispatch> placeholder;
    ASSERT_EQ(row.GetMenuItem(0, placeholder.Out()), S_OK);
    EXPECT_NE(placeholder.Get(), nullptr) << "entry 0 is never removed";
    EXPECT_EQ(row.RemoveMenuItem(9), S_OK) << "an entry that does not exist: nothing";
}
