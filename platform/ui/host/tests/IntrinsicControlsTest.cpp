// The intrinsic controls created by kind through Controls.Add: text box,
// combo box, vertical scroll bar, timer, and the menu arrays with popup menus.
#include "platform/ui/ControlSupport.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Icons.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CheckBox.h"
#include "platform/ui/host/CheckListBox.h"
#include "platform/ui/host/ComboBox.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Frame.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Form.h"
#include "platform/ui/host/MenuArray.h"
#include "platform/ui/host/ModalDriver.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/Shape.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/TimerControl.h"
#include "platform/ui/host/VScrollBar.h"
#include "platform/ui/host/tests/HostTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

// Each test adds controls to the fixture's picture box by kind through the helper below, which
// journals their events for the expectations.
class IntrinsicControlsTest : public CHostTest {
protected:
    // Adds a control of `kind`, shows it and journals its events ("Change", "Click 2" with a first parameter).
    template <typename T>
    T& Add(const char16_t* kind, const char16_t* name)
    {
        plat::CExtender* child = nullptr;
        // EXPECT_EQ rather than ASSERT_EQ, because gtest's ASSERT macros can only be used in
        // functions returning void, and this one returns a reference.
        EXPECT_EQ(Form().Controls().Add(kind, name, nullptr, &child), S_OK);
        child->SetVisible(true);
        // The handler sees every event the extender raises. Focus events are dropped, so the
        // journal holds only the control's own events.
        child->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
            if (IsFocusEvent(event))
                return;
            std::u16string entry = event.Name();
            if (event.Count() > 0)
                entry += u" " + std::u16string(1, static_cast<char16_t>(u'0' + event.Parameter(0).lVal));
            m_events.push_back(entry);
            // The whole last event is kept for tests that read more than its first parameter, such
            // as its names or X.
            m_lastEvent = event;
        });
        // m_child always holds the extender of the most recent Add, so tests that add twice copy
        // it out before adding again.
        m_child = child;
        // The dynamic_cast expects the control made for `kind` to be a T, so kind and T must
        // match.
        return *dynamic_cast<T*>(child->Control());
    }

    std::vector<std::u16string> m_events;
    plat::CEventInfo m_lastEvent{u"", 0};
    plat::CExtender* m_child = nullptr;
};

using Events = std::vector<std::u16string>;

TEST_F(IntrinsicControlsTest, TextTypedIntoAnUpperCaseTextBoxComesOutUpperCaseWithAChangeForEachKey)
{
    auto& text = Add<plat::CTextBox>(plat::CTextBox::kKind, u"txtName");
    HWND edit = text.EditWindow();
    // ES_UPPERCASE is set directly on the edit window's style, so it is the edit control that
    // turns the typed letters into capitals.
    SetWindowLongW(edit, GWL_STYLE, GetWindowLongW(edit, GWL_STYLE) | ES_UPPERCASE);
    SetFocus(edit);
    // Two keys give two Change events, one per key, and each carries the uppercased text.
    plat::CInputSimulator().TypeText(u"ab");
    EXPECT_EQ(text.Text(), u"AB");
    EXPECT_EQ(m_events, (Events{u"Change", u"Change"}));

    // A text that differs raises Change even when it is set in code, bringing the journal to 3.
    // The same text set again raises nothing.
    text.SetText(u"xyz");
    EXPECT_EQ(m_events.size(), 3u) << "Change for text set in code";
    text.SetText(u"xyz");
    EXPECT_EQ(m_events.size(), 3u) << "no Change when the text stays";
}

TEST_F(IntrinsicControlsTest, TextBoxSelectionLimitsAndRefusals)
{
    auto& text = Add<plat::CTextBox>(plat::CTextBox::kKind, u"txtName");
    text.SetText(u"hello world");
    // Start 6 in "hello world" is just past the space, so a length of 5 selects "world", and
    // SelText replaces only that.
    EXPECT_EQ(text.SetSelStart(6), S_OK);
    EXPECT_EQ(text.SetSelLength(5), S_OK);
    EXPECT_EQ(text.SelText(), u"world");
    text.SetSelText(u"there");
    EXPECT_EQ(text.Text(), u"hello there");

    struct Case {
        const char* label;
        HRESULT hr;
    } cases[] = {
        {"MaxLength -1", text.SetMaxLength(-1)},
        {"MaxLength 65536", text.SetMaxLength(65536)},
        {"SelStart -1", text.SetSelStart(-1)},
        {"PasswordChar of two", text.SetPasswordChar(u"**")},
        {"Alignment 3", text.SetAlignment(3)},
    };
    // Each setter in the array already ran while the array was being initialised, in order, so the
    // loop only checks the results they returned.
    for (const auto& c : cases)
        EXPECT_EQ(c.hr, VbError(plat::kVbInvalidPropertyValue)) << c.label;
    // 65535 is taken while 65536 was refused above, so 65535 is the largest MaxLength.
    EXPECT_EQ(text.SetMaxLength(65535), S_OK);

    // Once locked, the text stays as it is even though the focused edit window gets a typed key.
    text.SetLocked(true);
    SetFocus(text.EditWindow());
    plat::CInputSimulator().TypeText(u"!");
    EXPECT_EQ(text.Text(), u"hello there") << "locked";
}

TEST_F(IntrinsicControlsTest, ComboBoxListIndexClicksAndRefusesIndexesPastTheEntries)
{
    auto& combo = Add<plat::CComboBox>(plat::CComboBox::kKind, u"cboUnit");
    for (const char16_t* entry : {u"mm", u"cm", u"m"})
        ASSERT_EQ(combo.AddItem(entry), S_OK);
    EXPECT_EQ(combo.ListCount(), 3);
    // -1 means no entry is chosen, as it is right after the adds.
    EXPECT_EQ(combo.ListIndex(), -1);
    // Indexes outside -1 to 2 are refused, and the journal stays empty because nothing was chosen.
    EXPECT_EQ(combo.SetListIndex(5), VbError(plat::kVbInvalidPropertyValue)) << "5 of 3 entries";
    EXPECT_EQ(combo.SetListIndex(-2), VbError(plat::kVbInvalidPropertyValue)) << "-2";
    EXPECT_TRUE(m_events.empty());

    // A choice made in code raises Click and then Change, and puts the entry's text in Text.
    ASSERT_EQ(combo.SetListIndex(1), S_OK);
    EXPECT_EQ(combo.Text(), u"cm");
    EXPECT_EQ(m_events, (Events{u"Click", u"Change"})) << "set in code";

    ASSERT_EQ(combo.SetItemData(2, 1000), S_OK);
    LONG data = 0;
    ASSERT_EQ(combo.ItemData(2, &data), S_OK);
    EXPECT_EQ(data, 1000);
    // Index 3 is one past the three entries. ItemData refuses it with error 381, while RemoveItem
    // below answers an index past the end with a different error.
    EXPECT_EQ(combo.ItemData(3, &data), VbError(381));

    m_events.clear();
    // Index 1 is the chosen entry, so removing it resets ListIndex to -1 and again raises Click
    // and Change.
    ASSERT_EQ(combo.RemoveItem(1), S_OK) << "the chosen entry";
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(m_events, (Events{u"Click", u"Change"}));
    EXPECT_EQ(combo.RemoveItem(7), VbError(kVbInvalidProcedureCall));
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
}

TEST_F(IntrinsicControlsTest, ADropDownComboTakesTypedTextAndChoices)
{
    m_site.Show();
    auto& combo = Add<plat::CComboBox>(plat::CComboBox::kKind, u"cboFree");
    for (const char16_t* entry : {u"mm", u"cm"})
        ASSERT_EQ(combo.AddItem(entry), S_OK);
    ASSERT_EQ(combo.SetListIndex(1), S_OK);
    m_events.clear();
    // Changing the style keeps the entries, the choice and the text, and gives the combo window an
    // edit child.
    ASSERT_EQ(combo.SetStyle(plat::CComboBox::vbComboDropdown), S_OK);
    EXPECT_EQ(combo.ListCount(), 2) << "the entries stay";
    EXPECT_EQ(combo.ListIndex(), 1) << "and the choice";
    EXPECT_EQ(combo.Text(), u"cm");
    EXPECT_EQ(combo.SetStyle(3), VbError(plat::kVbInvalidPropertyValue));
    HWND edit = GetWindow(combo.ComboWindow(), GW_CHILD);
    ASSERT_NE(edit, nullptr) << "an edit field";

    // The focus is set on the combo window, and it passes on to the edit child, which is where the
    // keys below go.
    SetFocus(combo.ComboWindow());
    EXPECT_EQ(GetFocus(), edit) << "the focus goes on to the field";
    plat::CInputSimulator user;
    // End puts the caret after "cm", so the typed "x" gives "cmx". That matches no entry, so
    // nothing is chosen and only Change is raised.
    user.PressKey(VK_END);
    user.TypeText(u"x");
    EXPECT_EQ(combo.Text(), u"cmx");
    EXPECT_EQ(combo.ListIndex(), -1) << "typed text that is no entry's leaves none chosen";
    EXPECT_EQ(m_events, (Events{u"Change"}));

    m_events.clear();
    // With no entry chosen, Up in the field chooses entry 0, "mm", raising Click then Change.
    user.PressKey(VK_UP);
    EXPECT_EQ(combo.ListIndex(), 0) << "Up in the field moves in the list";
    EXPECT_EQ(combo.Text(), u"mm") << "and puts the entry's text into the field";
    EXPECT_EQ(m_events, (Events{u"Click", u"Change"}));

    m_events.clear();
    // Text set in code that matches no entry raises only Change and leaves nothing chosen.
    ASSERT_EQ(combo.SetText(u"inch"), S_OK);
    EXPECT_EQ(combo.Text(), u"inch");
    EXPECT_EQ(m_events, (Events{u"Change"})) << "text set in code";
    EXPECT_EQ(combo.ListIndex(), -1);
}

TEST_F(IntrinsicControlsTest, ASimpleComboShowsItsListAndADropDownListChoosesByText)
{
    auto& simple = Add<plat::CComboBox>(plat::CComboBox::kKind, u"cboSimple");
    ASSERT_EQ(simple.SetStyle(plat::CComboBox::vbComboSimple), S_OK);
    for (const char16_t* entry : {u"red", u"green", u"blue"})
        ASSERT_EQ(simple.AddItem(entry), S_OK);
    // A simple combo's height is worked out from the line height of the default GUI font. For a
    // 13-pixel line that is 13 + 8 + 4 × 13 + 2 = 75 pixels.
    const int line = plat::CControlSupport::LineHeight(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    // The height is passed at 15 units per pixel, so for a 13-pixel line that is 75 × 15 = 1125.
    m_child->Move(0, 0, 1500, 15 * (line + 8 + 4 * line + 2));
    RECT place{};
    GetWindowRect(simple.ComboWindow(), &place);
    EXPECT_EQ(place.bottom - place.top, line + 8 + 4 * line + 2) << "it keeps the height given";
    m_events.clear();
    // The y coordinate skips the field (line + 8), one pixel more, and the first row (line), then
    // lands in the middle of the second row. For a 13-pixel line: 21 + 1 + 13 + 6 = 41.
    SendMessageW(simple.ComboWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, line + 8 + 1 + line + line / 2));
    EXPECT_EQ(simple.ListIndex(), 1) << "a click on the second row of the shown list";
    EXPECT_EQ(simple.Text(), u"green");
    EXPECT_EQ(m_events, (Events{u"Click", u"Change"}));
    EXPECT_EQ(SendMessageW(simple.ComboWindow(), CB_GETDROPPEDSTATE, 0, 0), FALSE) << "nothing drops down";

    auto& list = Add<plat::CComboBox>(plat::CComboBox::kKind, u"cboList");
    // With no SetStyle call, a new combo is a drop-down list, which has no edit child.
    EXPECT_EQ(list.Style(), plat::CComboBox::vbComboDropdownList) << "the default here";
    EXPECT_EQ(GetWindow(list.ComboWindow(), GW_CHILD), nullptr) << "no edit field";
    for (const char16_t* entry : {u"bar", u"psi"})
        ASSERT_EQ(list.AddItem(entry), S_OK);
    // SetText on a drop-down list chooses the entry whose text matches regardless of case, here
    // "psi" at index 1.
    ASSERT_EQ(list.SetText(u"PSI"), S_OK);
    EXPECT_EQ(list.ListIndex(), 1) << "the entry of that text, in any case";
    // A text that no entry has is refused with error 383, and the earlier choice stays.
    EXPECT_EQ(list.SetText(u"Pa"), VbError(383)) << "no entry has it";
    EXPECT_EQ(list.ListIndex(), 1);
}

TEST_F(IntrinsicControlsTest, ComboBoxIsALineHighPlusEight)
{
    Add<plat::CComboBox>(plat::CComboBox::kKind, u"cboUnit");
    RECT place{};
    GetWindowRect(m_child->hWnd(), &place);
    const int line =
        plat::CControlSupport::LineHeight(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    // A drop-down list's window is one line of the default GUI font plus 8 pixels high.
    EXPECT_EQ(place.bottom - place.top, line + 8);
}

TEST_F(IntrinsicControlsTest, ScrollBarRangeClampsValueAndChecksItsNumbers)
{
    auto& bar = Add<plat::CVScrollBar>(plat::CVScrollBar::kKind, u"vsbLevel");
    RECT place{};
    GetWindowRect(m_child->hWnd(), &place);
    // The vertical scroll bar is 17 pixels wide as created.
    EXPECT_EQ(place.right - place.left, 17) << "width";
    ASSERT_EQ(bar.SetMax(100), S_OK);
    ASSERT_EQ(bar.SetValue(80), S_OK);
    m_events.clear();
    // Lowering Max below the current Value 80 clamps Value to 50, which raises one Change.
    ASSERT_EQ(bar.SetMax(50), S_OK);
    EXPECT_EQ(bar.Value(), 50);
    EXPECT_EQ(m_events, (Events{u"Change"})) << "the new range clamps Value";

    // Each setter in the array already ran while the array was being initialised. 32768, -32769
    // and 40000 overflow. 51 lies outside the range Min to 50 and is an invalid value. -32768 is
    // accepted as a LargeChange.
    struct Case {
        const char* label;
        HRESULT hr;
        HRESULT expected;
    } cases[] = {
        {"Max 32768", bar.SetMax(32768), VbError(kVbOverflow)},
        {"Min -32769", bar.SetMin(-32769), VbError(kVbOverflow)},
        {"SmallChange 40000", bar.SetSmallChange(40000), VbError(kVbOverflow)},
        {"Value outside the range", bar.SetValue(51), VbError(plat::kVbInvalidPropertyValue)},
        {"LargeChange -32768", bar.SetLargeChange(-32768), S_OK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hr, c.expected) << c.label;
    // The failed SetMax(32768) left Max at 50.
    EXPECT_EQ(bar.Max(), 50) << "unchanged after the error";
}

TEST_F(IntrinsicControlsTest, ScrollBarStepsAndRaisesScrollWhileTheThumbIsDragged)
{
    auto& bar = Add<plat::CVScrollBar>(plat::CVScrollBar::kKind, u"vsbLevel");
    ASSERT_EQ(bar.SetMax(10), S_OK);
    ASSERT_EQ(bar.SetSmallChange(3), S_OK);
    HWND self = m_child->hWnd();
    // The message is sent to the control's window with the bar window as lParam, which is how a
    // scroll bar tells its parent of a scroll.
    auto scroll = [&](WORD code, WORD position = 0) {
        SendMessageW(self, WM_VSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(bar.BarWindow()));
    };
    // LINEDOWN adds SmallChange: 0 + 3 = 3, raising Change.
    scroll(SB_LINEDOWN);
    EXPECT_EQ(bar.Value(), 3);
    // THUMBTRACK moves Value to the thumb's position 7 but raises Scroll, not Change.
    scroll(SB_THUMBTRACK, 7);
    EXPECT_EQ(bar.Value(), 7);
    // THUMBPOSITION at the end of the drag raises Change. The three LINEUPs then go 7 → 4 → 1 → 0,
    // stopping at Min, and each raises Change, making six events in all.
    scroll(SB_THUMBPOSITION, 7);
    scroll(SB_LINEUP);
    scroll(SB_LINEUP);
    scroll(SB_LINEUP);
    EXPECT_EQ(bar.Value(), 0) << "clamped at Min";
    EXPECT_EQ(m_events, (Events{u"Change", u"Scroll", u"Change", u"Change", u"Change", u"Change"}));
}

TEST_F(IntrinsicControlsTest, TimerTicksOnTheClockWhileEnabled)
{
    auto& timer = Add<plat::CTimerControl>(plat::CTimerControl::kKind, u"tmrPoll");
    // 65536 is refused, so the Interval must fit below that.
    EXPECT_EQ(timer.SetInterval(65536), VbError(plat::kVbInvalidPropertyValue));
    ASSERT_EQ(timer.SetInterval(100), S_OK);
    // The virtual clock moves on 250 units and passes the 100 and 200 marks of a 100-unit
    // interval, so Timer is raised twice.
    m_clock.Advance(250);
    EXPECT_EQ(m_events.size(), 2u);
    timer.SetEnabled(false);
    // With the timer disabled, 300 more units pass without a Timer event.
    m_clock.Advance(300);
    EXPECT_EQ(m_events.size(), 2u) << "disabled";
}

TEST_F(IntrinsicControlsTest, MenuArrayLoadsAndUnloadsEntriesByIndex)
{
    plat::CMenuArray menu(u"mnuItem", u"Item");
    ASSERT_EQ(menu.Load(1), S_OK);
    // A second Load of an index already loaded fails with the already-loaded error.
    EXPECT_EQ(menu.Load(1), VbError(plat::kVbObjectAlreadyLoaded)) << "second Load of 1";
    // Only 1 and 3 are loaded yet Count is 3, because entry 0 counts too. Unload refuses entry 0
    // below.
    ASSERT_EQ(menu.Load(3), S_OK);
    EXPECT_EQ(menu.Count(), 3);
    EXPECT_EQ(menu.UBound(), 3);
    EXPECT_EQ(menu.Item(3)->caption, u"Item");
    // Entry 2 was never loaded, so it cannot be unloaded and gives error 340.
    EXPECT_EQ(menu.Unload(2), VbError(340)) << "not loaded";
    EXPECT_EQ(menu.Unload(0), VbError(365)) << "entry 0";
    ASSERT_EQ(menu.Unload(3), S_OK);
    // With entry 3 unloaded, UBound falls back to the highest loaded index, 1.
    EXPECT_EQ(menu.UBound(), 1);
    EXPECT_EQ(menu.Item(3), nullptr);
}

TEST_F(IntrinsicControlsTest, CheckBoxClicksForEveryChangeOfValue)
{
    auto& check = Add<plat::CCheckBox>(plat::CCheckBox::kKind, u"chkAuto");
    // The second SetValue(1) changes nothing, so only the first raises Click.
    ASSERT_EQ(check.SetValue(1), S_OK);
    ASSERT_EQ(check.SetValue(1), S_OK);
    EXPECT_EQ(m_events, (Events{u"Click"})) << "set in code, once per change";
    EXPECT_EQ(check.SetValue(3), VbError(plat::kVbInvalidPropertyValue));
    // Value 2 is the grayed state, which raises a second Click. The two BM_CLICKs then go from 2
    // to 1 and from 1 to 0, raising the third and fourth.
    ASSERT_EQ(check.SetValue(2), S_OK);
    SendMessageW(check.ButtonWindow(), BM_CLICK, 0, 0);
    EXPECT_EQ(check.Value(), 1) << "a click on a grayed box checks it";
    SendMessageW(check.ButtonWindow(), BM_CLICK, 0, 0);
    EXPECT_EQ(check.Value(), 0);
    EXPECT_EQ(m_events.size(), 4u);
}

TEST_F(IntrinsicControlsTest, CheckListBoxRaisesItemCheckAlsoForChecksSetInCode)
{
    auto& list = Add<plat::CCheckListBox>(plat::CCheckListBox::kKind, u"lstBits");
    for (const char16_t* entry : {u"Bit 0", u"Bit 1", u"Bit 2"})
        list.AddItem(entry);
    // A check set in code raises ItemCheck with the item's index, 2, as its first parameter, named
    // "Item".
    ASSERT_EQ(list.SetSelected(2, true), S_OK);
    EXPECT_EQ(m_events, (Events{u"ItemCheck 2"}));
    EXPECT_EQ(m_lastEvent.ParameterName(0), u"Item");
    // Index 3 is past the three entries and is refused with error 381.
    EXPECT_EQ(list.SetSelected(3, true), VbError(381));

    m_events.clear();
    // The y coordinate is the middle of the second row, so the press lands on item 1. The user's
    // click raises MouseDown, then ItemCheck for item 1, then Click.
    const int row = plat::CCheckListBox::RowHeight();
    SendMessageW(m_child->hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, row + row / 2));
    bool checked = false;
    ASSERT_EQ(list.Selected(1, &checked), S_OK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(m_events, (Events{u"MouseDown 1", u"ItemCheck 1", u"Click"})) << "the user's click";
}

TEST_F(IntrinsicControlsTest, CommandButtonAccessKeyDefaultAndClick)
{
    auto& button = Add<plat::CCommandButton>(plat::CCommandButton::kKind, u"cmdApply");
    struct Case {
        const char16_t* caption;
        char16_t key;
    } cases[] = {{u"&Apply", u'A'}, {u"Save && e&xit", u'X'}, {u"Plain", 0}, {u"Trailing&", 0}};
    for (const auto& c : cases) {
        button.SetCaption(c.caption);
        EXPECT_EQ(button.AccessKey(), c.key) << std::string(c.caption, c.caption + std::char_traits<char16_t>::length(c.caption));
    }
    button.SetDefault(true);
    // A default button gets the BS_DEFPUSHBUTTON type in its window style.
    EXPECT_EQ(GetWindowLongW(button.ButtonWindow(), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
    SendMessageW(button.ButtonWindow(), BM_CLICK, 0, 0);
    // Both a BM_CLICK and setting Value to true in code raise Click.
    button.SetValue(true);
    EXPECT_EQ(m_events, (Events{u"Click", u"Click"}));
}

TEST_F(IntrinsicControlsTest, LabelChecksItsAlignmentAndSizesItselfToTheCaption)
{
    auto& label = Add<plat::CLabel>(plat::CLabel::kKind, u"lblName");
    // Alignment 3 and BackStyle 2 are both refused as invalid values.
    EXPECT_EQ(label.SetAlignment(3), VbError(plat::kVbInvalidPropertyValue));
    EXPECT_EQ(label.SetBackStyle(2), VbError(plat::kVbInvalidPropertyValue));
    label.SetCaption(u"A rather long caption");
    label.SetAutoSize(true);
    // A label has no window of its own, so its place is read from WindowlessPlace.
    EXPECT_EQ(m_child->hWnd(), nullptr) << "windowless";
    RECT place = label.WindowlessPlace();
    // With AutoSize, the width is the caption's text width converted to pixels, and the height is
    // the height of one line, measured on "X".
    EXPECT_EQ(place.right - place.left, label.Scale().WidthToPixels(label.Scale().TextWidth(u"A rather long caption")));
    EXPECT_EQ(place.bottom - place.top, label.Scale().HeightToPixels(label.Scale().TextHeight(u"X")));

    // "&S" marks S and "&&" shows one ampersand, so the width is measured on "Save & exit".
    label.SetCaption(u"&Save && exit");
    place = label.WindowlessPlace();
    EXPECT_EQ(place.right - place.left, label.Scale().WidthToPixels(label.Scale().TextWidth(u"Save & exit")))
        << "the access key's mark takes no room";
}

TEST_F(IntrinsicControlsTest, FrameHoldsControlsPlacedInIt)
{
    auto& frame = Add<plat::CFrame>(plat::CFrame::kKind, u"fraLimits");
    frame.SetCaption(u"Limits");
    plat::CExtender* inFrame = nullptr;
    // Passing the frame's dispatch as the container makes the text box's window a child of the
    // frame's window.
    ASSERT_EQ(Form().Controls().Add(plat::CTextBox::kKind, u"txtLow", frame.AsDispatch(), &inFrame), S_OK);
    EXPECT_EQ(GetParent(inFrame->hWnd()), frame.hWnd());
    // Removing the frame also removes the controls placed in it, so the text box can no longer be
    // found by name.
    ASSERT_EQ(Form().Controls().Remove(u"fraLimits"), S_OK);
    EXPECT_EQ(Form().Controls().Item(u"txtLow"), nullptr) << "removed with its frame";
}

class CMenuForm : public plat::CForm {
public:
    // A form subclass with a caption and a size, for CForm::New to create.
    CMenuForm() : CForm(u"Menu", 3000, 3000) { }
};

TEST_F(IntrinsicControlsTest, PopupMenuRaisesClickForTheScriptedChoice)
{
    plat::CMenuArray menu(u"mnuItem", u"Item");
    menu.Load(1);
    menu.Load(2);
    std::vector<int> clicked;
    menu.OnClick([&](int index) { clicked.push_back(index); });
    auto form = plat::CForm::New<CMenuForm>();
    form->Show();

    plat::CModalDriver driver;
    // The driver gives the modal popup menu its answer before PopupMenu runs, here a choice of
    // entry 2.
    driver.Choose(2);
    // 150 and 300 are passed at 15 units per pixel, so the menu opens at client point (10, 20),
    // which PopupMenu returns in screen coordinates.
    const POINT at = form->PopupMenu(menu, 150.0, 300.0);
    POINT expected{10, 20};
    ClientToScreen(form->hWnd(), &expected);
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
    menu.Item(1)->enabled = false;
    // Two scripted answers are queued, one for each PopupMenu below: first a choice of entry 1,
    // now disabled, then a dismissal. Neither raises Click.
    driver.Choose(1).Close();
    form->PopupMenu(menu);
    form->PopupMenu(menu);
    EXPECT_EQ(clicked, (std::vector<int>{2})) << "a disabled entry and a dismissed menu raise nothing";
    form->Unload();
}

} // namespace

namespace {

// The box around the ops of one kind in one colour (left, top inclusive; right, bottom exclusive for fills).
RECT ShapeOpsBox(HWND window, plat::EDrawOp kind, COLORREF color)
{
    // The box starts inside out, at plus and minus 2^20, so the first matching op sets it. When no
    // op matches, it comes back inside out.
    RECT box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const plat::CDrawOp& op : plat::GetPaintRecord(window)->OfKind(kind)) {
        if (op.color != color)
            continue;
        // Fills are taken by their rectangle. Lines are turned into the box of their two end
        // points, with the smaller coordinate first whichever way the line runs.
        const RECT r = kind == plat::EDrawOp::Fill ? op.rect : RECT{std::min(op.from.x, op.to.x), std::min(op.from.y, op.to.y),
                                                                   std::max(op.from.x, op.to.x), std::max(op.from.y, op.to.y)};
        box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                   std::max(box.bottom, r.bottom)};
    }
    return box;
}

// The shapes and the image are windowless: they paint into the paint cycle of the picture box holding them.
TEST_F(IntrinsicControlsTest, OvalFillsTheControlAndCircleSitsInItsMiddle)
{
    constexpr COLORREF kShapeFill = RGB(255, 0, 0);
    constexpr COLORREF kShapeBorder = RGB(0, 0, 255);
    m_site.Show();
    auto& shape = Add<plat::CShape>(plat::CShape::kKind, u"shpLamp");
    // 600 × 300 units at 15 per pixel gives 40 × 20 pixels.
    m_child->Move(0, 0, 600, 300); // 40 × 20 pixels
    shape.SetFillStyle(plat::CShape::vbFSSolid);
    shape.SetFillColor(kShapeFill);
    shape.SetBorderColor(kShapeBorder);
    // Shape 6 is refused, so 5, the rounded square, is the last shape.
    EXPECT_EQ(shape.SetShape(6), VbError(plat::kVbInvalidPropertyValue)) << "no shape past the rounded square";
    struct Case {
        const char* label;
        LONG shape;
        RECT fill;   // the box the fill covers
        RECT border; // the box the outline's points lie in
    } cases[] = {
        {"oval", 2, RECT{0, 0, 40, 20}, RECT{0, 0, 39, 19}},
        {"circle", 3, RECT{10, 0, 30, 20}, RECT{10, 0, 29, 19}},
        {"square", 1, RECT{10, 0, 30, 20}, RECT{10, 0, 29, 19}},
        {"rounded rectangle", 4, RECT{0, 0, 40, 20}, RECT{0, 0, 39, 19}},
        {"rounded square", 5, RECT{10, 0, 30, 20}, RECT{10, 0, 29, 19}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(shape.SetShape(c.shape), S_OK) << c.label;
        // UpdateWindow paints the picture box at once, so the paint record holds this shape's ops
        // before they are read.
        UpdateWindow(Form().hWnd());
        const RECT fill = ShapeOpsBox(Form().hWnd(), plat::EDrawOp::Fill, kShapeFill);
        const RECT border = ShapeOpsBox(Form().hWnd(), plat::EDrawOp::Line, kShapeBorder);
        EXPECT_EQ(std::tie(fill.left, fill.top, fill.right, fill.bottom),
                  std::tie(c.fill.left, c.fill.top, c.fill.right, c.fill.bottom))
            << c.label << " fill";
        EXPECT_EQ(std::tie(border.left, border.top, border.right, border.bottom),
                  std::tie(c.border.left, c.border.top, c.border.right, c.border.bottom))
            << c.label << " border";
    }
}

TEST_F(IntrinsicControlsTest, ARoundedRectangleLeavesItsCornersOut)
{
    constexpr COLORREF kRoundedFill = RGB(0, 128, 0);
    m_site.Show();
    auto& shape = Add<plat::CShape>(plat::CShape::kKind, u"shpRounded");
    m_child->Move(0, 0, 600, 300); // 40 × 20 pixels, corners of radius 3
    shape.SetFillStyle(plat::CShape::vbFSSolid);
    shape.SetFillColor(kRoundedFill);
    ASSERT_EQ(shape.SetShape(4), S_OK);
    UpdateWindow(Form().hWnd());
    std::map<LONG, RECT> rows;
    // Fill spans are keyed by their top row. A later span on the same row replaces an earlier one,
    // so 20 keys means one span for each of the 20 rows.
    for (const plat::CDrawOp& op : plat::GetPaintRecord(Form().hWnd())->OfKind(plat::EDrawOp::Fill))
        if (op.color == kRoundedFill)
            rows[op.rect.top] = op.rect;
    ASSERT_EQ(rows.size(), 20u) << "one span per row";
    EXPECT_GT(rows[0].left, 0) << "the top row starts right of the corner";
    EXPECT_LT(rows[0].right, 40) << "and ends left of the other";
    EXPECT_GT(rows[19].left, 0) << "the bottom row too";
    // Both the top and the bottom rows are indented by the corner, and by the same amount.
    EXPECT_EQ(rows[0].left, rows[19].left) << "the corners alike";
    EXPECT_EQ(rows[10].left, 0) << "the middle rows span the width";
    EXPECT_EQ(rows[10].right, 40);
}

} // namespace

namespace {

// A 32 × 16 icon picture, all blue.
plat::CComPtr<IPictureDisp> BlueIconPicture()
{
    auto pixels = std::make_shared<plat::CPicture>(32, 16);
    pixels->Fill(0, 0, 32, 16, plat::CPicture::Opaque(RGB(0, 0, 255)));
    return IconPictureOf(std::move(pixels));
}

TEST_F(IntrinsicControlsTest, ImageTakesItsPicturesSizeUnlessStretchedAndClicks)
{
    m_site.Show();
    auto& image = Add<plat::CImage>(plat::CImage::kKind, u"imgState");
    const auto picture = BlueIconPicture();
    image.SetPicture(picture.Get());
    // An unstretched image takes its picture's size: 32 × 16 pixels, or 480 × 240 units at 15 per
    // pixel.
    EXPECT_EQ(m_child->Width(), 32 * 15.0);
    EXPECT_EQ(m_child->Height(), 16 * 15.0);
    UpdateWindow(Form().hWnd());
    const auto drawn = plat::GetPaintRecord(Form().hWnd())->OfKind(plat::EDrawOp::Picture);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect.right - drawn[0].rect.left, 32);

    image.SetStretch(true);
    // 1500 × 750 units is 100 × 50 pixels, and with Stretch on, setting the picture again keeps
    // that size.
    m_child->Move(0, 0, 1500, 750);
    image.SetPicture(picture.Get());
    EXPECT_EQ(m_child->Width(), 1500.0) << "a stretched image keeps its size";
    UpdateWindow(Form().hWnd());
    const auto stretched = plat::GetPaintRecord(Form().hWnd())->OfKind(plat::EDrawOp::Picture);
    ASSERT_EQ(stretched.size(), 1u);
    EXPECT_EQ(stretched[0].rect.right - stretched[0].rect.left, 100) << "the picture fills it";

    // Point (5, 5) of the picture box lies inside the image, which sits at its corner.
    const POINT at = plat::CInputSimulator::OnScreen(Form().hWnd(), 5, 5);
    plat::CInputSimulator().Click(at);
    EXPECT_EQ(m_events, (Events{u"MouseDown 1", u"MouseUp 1", u"Click"}));
}

} // namespace

namespace {

TEST_F(IntrinsicControlsTest, GraphicalCommandButtonPaintsItsPictureAndCaptionAndClicks)
{
    m_site.Show();
    auto& button = Add<plat::CCommandButton>(plat::CCommandButton::kKind, u"cmdStart");
    // 1500 × 900 units gives 100 × 60 pixels.
    m_child->Move(0, 0, 1500, 900); // 100 × 60 pixels
    EXPECT_EQ(button.SetStyle(2), VbError(plat::kVbInvalidPropertyValue));
    button.SetCaption(u"&Start");
    const auto picture = BlueIconPicture();
    button.SetPicture(picture.Get());
    // Style 2 was refused above, so the graphical style is set by its constant.
    ASSERT_EQ(button.SetStyle(plat::CCommandButton::vbButtonGraphical), S_OK);
    EXPECT_EQ(button.ButtonWindow(), m_child->hWnd()) << "the control itself is the button";
    UpdateWindow(m_child->hWnd());
    const auto record = plat::GetPaintRecord(m_child->hWnd());
    const auto pictures = record->OfKind(plat::EDrawOp::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    // The 32-pixel-wide picture is centred across 100 pixels: (100 - 32) / 2 = 34.
    EXPECT_EQ(pictures[0].rect.left, (100 - 32) / 2) << "in the middle";
    EXPECT_EQ(record->Texts(), (std::vector<std::u16string>{u"Start"})) << "the caption without its mark";

    plat::CInputSimulator().Click(plat::CInputSimulator::OnScreen(m_child->hWnd(), 50, 30));
    EXPECT_EQ(m_events, (Events{u"MouseDown 1", u"MouseUp 1", u"Click"}));
}

TEST_F(IntrinsicControlsTest, ADisabledGraphicalCommandButtonGreysItsPictureAndCaptionAndTakesNoClick)
{
    m_site.Show();
    auto& button = Add<plat::CCommandButton>(plat::CCommandButton::kKind, u"cmdWrite");
    m_child->Move(0, 0, 1500, 900);
    button.SetCaption(u"Write");
    // The top half is blue and the bottom half white, so a dark and a light pixel can be told
    // apart in the greyed picture.
    auto pixels = std::make_shared<plat::CPicture>(32, 16);
    pixels->Fill(0, 0, 32, 8, plat::CPicture::Opaque(RGB(0, 0, 255)));
    pixels->Fill(0, 8, 32, 16, plat::CPicture::Opaque(RGB(255, 255, 255)));
    const auto picture = IconPictureOf(std::move(pixels));
    button.SetPicture(picture.Get());
    ASSERT_EQ(button.SetStyle(plat::CCommandButton::vbButtonGraphical), S_OK);
    m_child->SetEnabled(false);
    UpdateWindow(m_child->hWnd());

    const auto record = plat::GetPaintRecord(m_child->hWnd());
    const auto pictures = record->OfKind(plat::EDrawOp::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    const plat::CPicture& shown = *pictures[0].picture;
    // Disabled, the dark top rows are drawn in the button shadow colour and the white bottom rows
    // are left transparent.
    EXPECT_EQ(shown.Pixel(0, 0), plat::CPicture::Opaque(GetSysColor(COLOR_BTNSHADOW))) << "dark pixels in the shadow";
    EXPECT_EQ(shown.Pixel(0, 15), plat::CPicture::kTransparent) << "light pixels left out";
    const auto texts = record->OfKind(plat::EDrawOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].color, GetSysColor(COLOR_GRAYTEXT)) << "the caption in the grey text colour";

    plat::CInputSimulator().Click(plat::CInputSimulator::OnScreen(m_child->hWnd(), 50, 30));
    EXPECT_EQ(m_events, Events{}) << "no click on a disabled button";
    // Enabling the button again repaints its caption in the button text colour.
    m_child->SetEnabled(true);
    UpdateWindow(m_child->hWnd());
    EXPECT_EQ(plat::GetPaintRecord(m_child->hWnd())->OfKind(plat::EDrawOp::Text).at(0).color,
              GetSysColor(COLOR_BTNTEXT))
        << "enabled again, painted again in the button text colour";
}

TEST_F(IntrinsicControlsTest, AMultiLineTextBoxBreaksItsLinesAtItsWidth)
{
    m_site.Show();
    auto& box = Add<plat::CTextBox>(plat::CTextBox::kKind, u"txtInfo");
    HWND edit = box.EditWindow();
    // A new text box has ES_AUTOHSCROLL without ES_MULTILINE. MultiLine swaps the two bits, and
    // turning it off swaps them back.
    EXPECT_EQ(GetWindowLongW(edit, GWL_STYLE) & (ES_MULTILINE | ES_AUTOHSCROLL), ES_AUTOHSCROLL)
        << "one line scrolling sideways at first";
    box.SetMultiLine(true);
    EXPECT_TRUE(box.MultiLine());
    EXPECT_EQ(GetWindowLongW(edit, GWL_STYLE) & (ES_MULTILINE | ES_AUTOHSCROLL), ES_MULTILINE)
        << "multi-line, broken at the width";
    box.SetMultiLine(false);
    EXPECT_EQ(GetWindowLongW(edit, GWL_STYLE) & (ES_MULTILINE | ES_AUTOHSCROLL), ES_AUTOHSCROLL) << "and back";
}

} // namespace

namespace {

// Whether the picture box's last paint filled `rect` in `color`.
bool FilledIn(HWND window, const RECT& rect, COLORREF color)
{
    // Only a fill of exactly `rect` in `color` counts, not one that merely covers it.
    for (const plat::CDrawOp& op : plat::GetPaintRecord(window)->OfKind(plat::EDrawOp::Fill))
        if (op.color == color && op.rect == rect)
            return true;
    return false;
}

TEST_F(IntrinsicControlsTest, LabelsAndShapesPaintOnTheirContainerInStackingOrderAndTakeNoWindow)
{
    constexpr COLORREF kLabelBack = RGB(255, 255, 0);
    constexpr COLORREF kShapeFill = RGB(0, 0, 255);
    m_site.Show();
    auto& label = Add<plat::CLabel>(plat::CLabel::kKind, u"lblOver");
    plat::CExtender* labelChild = m_child;
    // 150, 150, 600, 300 units at 15 per pixel place the label at pixels 10, 10 to 50, 30. The
    // shape below goes at 20, 20 to 60, 40, so the two overlap.
    labelChild->Move(150, 150, 600, 300); // pixels 10, 10 to 50, 30
    label.SetBackColor(kLabelBack);
    auto& shape = Add<plat::CShape>(plat::CShape::kKind, u"shpUnder");
    plat::CExtender* shapeChild = m_child;
    shapeChild->Move(300, 300, 600, 300); // pixels 20, 20 to 60, 40
    shape.SetFillStyle(plat::CShape::vbFSSolid);
    shape.SetFillColor(kShapeFill);
    // Neither control has a window, and the picture box gets no child window for them either.
    EXPECT_EQ(labelChild->hWnd(), nullptr);
    EXPECT_EQ(shapeChild->hWnd(), nullptr);
    EXPECT_EQ(GetWindow(Form().hWnd(), GW_CHILD), nullptr) << "the picture box holds no windows";

    // The painted order of the two: the index of the first op of each colour.
    const auto paintedOrder = [this] {
        // Each call repaints first, so the order reflects the latest ZOrder. An index stays -1
        // when no op has that colour.
        UpdateWindow(Form().hWnd());
        const auto& ops = plat::GetPaintRecord(Form().hWnd())->Ops();
        int labelAt = -1;
        int shapeAt = -1;
        for (int i = 0; i < static_cast<int>(ops.size()); ++i) {
            if (labelAt < 0 && ops[static_cast<std::size_t>(i)].color == kLabelBack)
                labelAt = i;
            if (shapeAt < 0 && ops[static_cast<std::size_t>(i)].color == kShapeFill)
                shapeAt = i;
        }
        return std::pair(labelAt, shapeAt);
    };
    UpdateWindow(Form().hWnd());
    EXPECT_TRUE(FilledIn(Form().hWnd(), RECT{10, 10, 50, 30}, kLabelBack)) << "an opaque label fills its place";
    EXPECT_TRUE(FilledIn(Form().hWnd(), RECT{20, 20, 60, 40}, kShapeFill)) << "the shape at its place";
    auto [labelAt, shapeAt] = paintedOrder();
    EXPECT_LT(labelAt, shapeAt) << "added later, the shape paints over the label";
    // ZOrder(0) brings the label to the top, so it is painted after the shape.
    ASSERT_EQ(labelChild->ZOrder(0), S_OK);
    std::tie(labelAt, shapeAt) = paintedOrder();
    EXPECT_GT(labelAt, shapeAt) << "brought to the top, the label paints last";

    // BackStyle 0 is transparent, so the label no longer fills its place.
    label.SetBackStyle(0);
    UpdateWindow(Form().hWnd());
    EXPECT_FALSE(FilledIn(Form().hWnd(), RECT{10, 10, 50, 30}, kLabelBack)) << "a transparent label fills nothing";
    shapeChild->SetVisible(false);
    EXPECT_FALSE(shapeChild->Visible());
    UpdateWindow(Form().hWnd());
    EXPECT_FALSE(FilledIn(Form().hWnd(), RECT{20, 20, 60, 40}, kShapeFill)) << "a hidden shape is not painted";
}

TEST_F(IntrinsicControlsTest, TheMouseOverAWindowlessControlIsItsOwnUnlessHiddenOrDisabled)
{
    m_site.Show();
    Add<plat::CLabel>(plat::CLabel::kKind, u"lblMouse");
    m_child->Move(150, 150, 600, 300);
    // Point (20, 15) of the picture box is 10 pixels right of the label's left edge and 5 below
    // its top.
    const POINT inside = plat::CInputSimulator::OnScreen(Form().hWnd(), 20, 15);
    plat::CInputSimulator user;
    user.ButtonDown(inside);
    // Parameter 2 is X, 10 pixels from the label's corner, that is 150 units at 15 per pixel.
    EXPECT_EQ(m_lastEvent.Parameter(2).fltVal, 150.0f) << "X: 10 pixels in twips";
    user.ButtonUp(inside);
    EXPECT_EQ(m_events, (Events{u"MouseDown 1", u"MouseUp 1", u"Click"})) << "the label's events, from its corner";

    m_events.clear();
    // A press inside a disabled label and then a hidden one reaches neither, so the journal stays
    // empty.
    m_child->SetEnabled(false);
    user.Click(inside);
    m_child->SetEnabled(true);
    m_child->SetVisible(false);
    user.Click(inside);
    EXPECT_TRUE(m_events.empty()) << "disabled or hidden, it hears nothing";
}

TEST_F(IntrinsicControlsTest, ALabelTellsADoubleClickFromItsClicks)
{
    m_site.Show();
    Add<plat::CLabel>(plat::CLabel::kKind, u"lblTitle");
    m_child->Move(150, 150, 600, 300);
    const POINT inside = plat::CInputSimulator::OnScreen(Form().hWnd(), 20, 15);
    plat::CInputSimulator user;
    // The second press of the double click raises DblClick instead of MouseDown, and its release
    // raises MouseUp with no second Click.
    user.DoubleClick(inside);
    EXPECT_EQ(m_events, (Events{u"MouseDown 1", u"MouseUp 1", u"Click", u"DblClick", u"MouseUp 1"}))
        << "the second press is the double click, its release no second click";
    m_events.clear();
    // The virtual clock moves on 1000 units, so the next press is not paired with the earlier
    // double click.
    m_clock.Advance(1000);
    user.Click(inside);
    EXPECT_EQ(m_events, (Events{u"MouseDown 1", u"MouseUp 1", u"Click"})) << "a click after it is a click again";
}

TEST_F(IntrinsicControlsTest, APictureBoxClicksOnItsOwnSurfaceAndTellsOfItsResize)
{
    m_site.Show();
    auto& box = Add<plat::CPictureBox>(plat::CPictureBox::kKind, u"pbxArea");
    m_child->Move(0, 0, 1500, 1500);
    m_events.clear();
    // The first Move fixed the size, so only the change of width raises Resize. The move by 15
    // units changes the place alone and raises nothing.
    m_child->Move(0, 0, 3000, 1500);
    m_child->Move(15, 0, 3000, 1500);
    EXPECT_EQ(m_events, (Events{u"Resize"})) << "a new size, not a new place";

    plat::CExtender* label = nullptr;
    // This label is added with Controls().Add directly, not the journaling helper, so its events
    // do not reach m_events.
    ASSERT_EQ(Form().Controls().Add(plat::CLabel::kKind, u"lblInBox", box.AsDispatch(), &label), S_OK);
    // 300 × 300 units covers pixels 0 to 20 of the box, so a click at (10, 10) is the label's and
    // one at (50, 50) is the box's own.
    label->Move(0, 0, 300, 300);
    label->SetVisible(true);
    m_events.clear();
    plat::CInputSimulator user;
    user.Click(plat::CInputSimulator::OnScreen(box.hWnd(), 10, 10));
    EXPECT_EQ(m_events, Events{}) << "a click on the label in it is the label's";
    user.Click(plat::CInputSimulator::OnScreen(box.hWnd(), 50, 50));
    EXPECT_EQ(m_events, (Events{u"MouseDown 1", u"MouseUp 1", u"Click"})) << "its own surface";
}

} // namespace

TEST_F(IntrinsicControlsTest, FieldsTakeTheWindowColoursWhateverTheContainersColours)
{
    // The container's colours are set before the fields are added, to show that the fields do not
    // take them.
    Form().SetBackColor(RGB(1, 2, 3));
    Form().SetForeColor(RGB(4, 5, 6));
    const auto window = plat::SystemOleColor(COLOR_WINDOW);
    const auto windowText = plat::SystemOleColor(COLOR_WINDOWTEXT);
    const plat::CUserControlCore* fields[] = {
        &Add<plat::CTextBox>(plat::CTextBox::kKind, u"text"),
        &Add<plat::CComboBox>(plat::CComboBox::kKind, u"combo"),
        &Add<plat::CCheckListBox>(plat::CCheckListBox::kKind, u"list"),
    };
    for (const plat::CUserControlCore* field : fields) {
        EXPECT_EQ(field->BackColor(), window) << "window background";
        EXPECT_EQ(field->ForeColor(), windowText) << "window text";
    }
}

TEST_F(IntrinsicControlsTest, ListEntriesTakeNewTextsAndDataAndACurrentEntry)
{
    auto& combo = Add<plat::CComboBox>(plat::CComboBox::kKind, u"cboList");
    for (const char16_t* entry : {u"bar", u"psi"})
        ASSERT_EQ(combo.AddItem(entry), S_OK);
    ASSERT_EQ(combo.SetItemData(1, 42), S_OK);
    ASSERT_EQ(combo.SetListIndex(1), S_OK);
    // SetList replaces only the entry's text; its ItemData and the current choice stay, and Text
    // follows the new text.
    ASSERT_EQ(combo.SetList(1, u"kPa"), S_OK);
    std::u16string text;
    LONG data = 0;
    combo.List(1, &text);
    combo.ItemData(1, &data);
    EXPECT_EQ(text, u"kPa") << "the entry's text replaced";
    EXPECT_EQ(data, 42) << "its data stays";
    EXPECT_EQ(combo.ListIndex(), 1) << "and so does the choice";
    EXPECT_EQ(combo.Text(), u"kPa");
    EXPECT_EQ(combo.SetList(2, u"x"), VbError(381)) << "past the entries";

    auto& list = Add<plat::CCheckListBox>(plat::CCheckListBox::kKind, u"lstBits");
    list.AddItem(u"a");
    list.AddItem(u"b");
    ASSERT_EQ(list.SetList(0, u"A"), S_OK);
    list.List(0, &text);
    EXPECT_EQ(text, u"A");
    ASSERT_EQ(list.SetItemData(1, 7), S_OK);
    list.ItemData(1, &data);
    EXPECT_EQ(data, 7);
    list.ItemData(0, &data);
    // The data of an entry never set reads 0.
    EXPECT_EQ(data, 0) << "a new entry's data";
    EXPECT_EQ(list.SetListIndex(1), S_OK);
    EXPECT_EQ(list.ListIndex(), 1);
    // -1 is accepted and means no entry is current. An index of 2, one past the two entries, gives
    // error 380.
    EXPECT_EQ(list.SetListIndex(-1), S_OK) << "none";
    EXPECT_EQ(list.SetListIndex(2), VbError(380)) << "past the entries";
    EXPECT_EQ(list.SetItemData(5, 1), VbError(381));
    EXPECT_EQ(list.ListIndex(), -1);
}

namespace {

// The text a field window drew last in `text`'s colour; CLR_INVALID when it did not draw that text.
COLORREF DrawnColorOf(HWND window, std::u16string_view text)
{
    // The window is invalidated, erased and repainted at once, so the record holds a fresh paint.
    // The first text op equal to `text` gives the colour.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    for (const plat::CDrawOp& op : plat::GetPaintRecord(window)->OfKind(plat::EDrawOp::Text))
        if (op.text == text)
            return op.color;
    return CLR_INVALID;
}

bool FilledWith(HWND window, COLORREF color)
{
    const auto fills = plat::GetPaintRecord(window)->OfKind(plat::EDrawOp::Fill);
    return std::any_of(fills.begin(), fills.end(), [color](const plat::CDrawOp& op) { return op.color == color; });
}

} // namespace

TEST_F(IntrinsicControlsTest, FieldsDrawTheirTextInTheirForeColourOnTheirBackColour)
{
    constexpr COLORREF kFore = RGB(0, 0, 255);
    constexpr COLORREF kBack = RGB(255, 255, 192);
    m_site.Show();
    auto& box = Add<plat::CTextBox>(plat::CTextBox::kKind, u"txtValue");
    box.SetText(u"Manual");
    box.SetForeColor(kFore);
    box.SetBackColor(kBack);
    EXPECT_EQ(DrawnColorOf(box.EditWindow(), u"Manual"), kFore) << "text box: the text";
    EXPECT_TRUE(FilledWith(box.EditWindow(), kBack)) << "text box: the ground";

    struct SCase {
        const char* label;
        LONG style;
    };
    const SCase cases[] = {
        {"drop-down list", plat::CComboBox::vbComboDropdownList},
        {"drop-down combo", plat::CComboBox::vbComboDropdown},
        {"simple combo", plat::CComboBox::vbComboSimple},
    };
    for (const SCase& c : cases) {
        // Every round adds a control of the same name and removes it at the end of the round, so
        // the name is free again and m_child is the round's combo.
        auto& combo = Add<plat::CComboBox>(plat::CComboBox::kKind, u"cboValue");
        ASSERT_EQ(combo.SetStyle(c.style), S_OK) << c.label;
        ASSERT_EQ(combo.AddItem(u"Automatic"), S_OK) << c.label;
        ASSERT_EQ(combo.AddItem(u"Manual"), S_OK) << c.label;
        ASSERT_EQ(combo.SetListIndex(1), S_OK) << c.label;
        combo.SetForeColor(kFore);
        combo.SetBackColor(kBack);
        // The drop-down list draws its field itself; the other styles' edit field draws the text.
        HWND field = FindWindowExW(combo.ComboWindow(), nullptr, u"EDIT", nullptr);
        if (!field)
            field = combo.ComboWindow();
        EXPECT_EQ(DrawnColorOf(field, u"Manual"), kFore) << c.label << ": the chosen entry";
        EXPECT_TRUE(FilledWith(field, kBack)) << c.label << ": the ground";
        // Only the simple style shows its list without dropping it down, so only there are the
        // entries drawn by the combo window.
        if (c.style == plat::CComboBox::vbComboSimple) {
            EXPECT_EQ(DrawnColorOf(combo.ComboWindow(), u"Automatic"), kFore) << c.label << ": the list's entries";
        }
        ASSERT_EQ(Form().Controls().Remove(u"cboValue"), S_OK);
    }
}

namespace {

// The settings messages an edit window got, by a procedure put in front of its own.
std::vector<UINT> g_editSettings;
// The edit window's own procedure, which CountingEditProc passes every message on to, so the edit
// behaves as it would without the counting.
WNDPROC g_editProc = nullptr;

LRESULT CountingEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the four messages that apply the settings under test are recorded. Every message,
    // recorded or not, is still passed on.
    if (message == WM_STYLECHANGED || message == EM_SETREADONLY || message == EM_LIMITTEXT ||
        message == EM_SETPASSWORDCHAR)
        g_editSettings.push_back(message);
    return CallWindowProcW(g_editProc, hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(IntrinsicControlsTest, ATextBoxSettingSetAgainUnchangedLeavesTheEditWindowAlone)
{
    m_site.Show();
    auto& box = Add<plat::CTextBox>(plat::CTextBox::kKind, u"txtValue");
    HWND edit = box.EditWindow();
    // The procedure is replaced after the text box has made its edit window. The checks in the
    // loop are EXPECTs, so the old procedure is put back at the end.
    g_editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingEditProc)));
    struct SCase {
        const char* label;
        std::function<void()> set;
        UINT applied;
        std::function<bool()> shows;
    };
    const auto style = [edit] { return static_cast<DWORD>(GetWindowLongW(edit, GWL_STYLE)); };
    const SCase cases[] = {
        {"Alignment", [&] { EXPECT_EQ(box.SetAlignment(plat::vbRightJustify), S_OK); }, WM_STYLECHANGED,
         [&] { return (style() & ES_RIGHT) != 0; }},
        {"MultiLine", [&] { box.SetMultiLine(true); }, WM_STYLECHANGED,
         [&] { return (style() & ES_MULTILINE) != 0; }},
        {"MaxLength", [&] { EXPECT_EQ(box.SetMaxLength(4), S_OK); }, EM_LIMITTEXT,
         [&] {
             // Five characters are typed into a limit of 4, so the length shows whether the limit
             // took effect.
             for (int typed = 0; typed < 5; ++typed)
                 SendMessageW(edit, WM_CHAR, u'x', 0);
             return GetWindowTextLengthW(edit) == 4;
         }},
        {"Locked", [&] { box.SetLocked(true); }, EM_SETREADONLY, [&] { return (style() & ES_READONLY) != 0; }},
        {"PasswordChar", [&] { EXPECT_EQ(box.SetPasswordChar(u"*"), S_OK); }, EM_SETPASSWORDCHAR,
         [&] { return SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0) == u'*'; }},
    };
    for (const SCase& c : cases) {
        g_editSettings.clear();
        // A change must reach the edit window by the message listed for the case and be visible
        // there.
        c.set();
        EXPECT_NE(std::find(g_editSettings.begin(), g_editSettings.end(), c.applied), g_editSettings.end())
            << c.label << ": a change reaches the edit window";
        EXPECT_TRUE(c.shows()) << c.label << ": and shows there";
        // The repaint clears the update region left by the first set, so GetUpdateRect afterwards
        // sees only what the second set invalidates.
        UpdateWindow(edit);
        g_editSettings.clear();
        // The same value set a second time must send none of the recorded messages and invalidate
        // nothing.
        c.set();
        EXPECT_TRUE(g_editSettings.empty()) << c.label << ": set again unchanged, nothing is sent";
        EXPECT_FALSE(GetUpdateRect(edit, nullptr, FALSE)) << c.label << ": nor painted again";
    }
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
}
