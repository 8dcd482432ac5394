// The display dialog's columns, gaps, widths sent to the controls, the
// windows moved to their places, and scrolling by bars, keys and the wheel.
#include "display/containers/tests/DisplayDlgTestSupport.h"

#include "platform/ui/InputSimulator.h"
#include "platform/ui/Windowing.h"
#include "testsupport/ScriptedTypeConverter.h"

#include <gtest/gtest.h>

namespace {

// A plain row: label 50, value 60, no unit, height 20; 50 + 60 + 46 makes a row 156 wide.
constexpr SRecordedLayoutSizes kRow{.label = 50, .control = 60, .unit = 0, .height = 20};

class DisplayDlgLayoutTest : public CDisplayDlgTest {
protected:
    // Each test gets the base fixture first, then the scripted converter answers below.
    void SetUp() override
    {
        CDisplayDlgTest::SetUp();
        // Layout marks get no control.
        CScriptedTypeConverter::Answer(31, u"");
        CScriptedTypeConverter::Answer(32, u"");
    }
    // Sets the sizes the recording controls report for every record of `name`, skipping null
    // records and controls that do not record.
    void Size(const std::u16string& name, const SRecordedLayoutSizes& sizes)
    {
        for (const CDisplayDlgControl::CRecord& record : m_dialog->Controls())
            if (record && record->Name() == name && Recording(record))
                Recording(record)->SetLayoutSizes(sizes);
    }
    // Every control of the display sized as `sizes`.
    void SizeAll(const SRecordedLayoutSizes& sizes)
    {
        for (const CDisplayDlgControl::CRecord& record : m_dialog->Controls())
            if (record && Recording(record))
                Recording(record)->SetLayoutSizes(sizes);
    }
    // The record's rectangle in dialog coordinates, as laid out, without reading the host window.
    RECT Place(const std::u16string& name) const { return Shown(name)->rect; }
    // The last widths the control of `name` was sent, as "label, value, unit".
    std::string SentWidths(const std::u16string& name) const
    {
        const SRecordedCall* call = Recording(Shown(name))->Recorder().Last("SetLayout");
        return call ? call->arguments[0] + ", " + call->arguments[1] + ", " + call->arguments[2] : "none";
    }
    RECT Client() const
    {
        RECT client{};
        GetClientRect(m_window, &client);
        return client;
    }
    // Builds `count` distinct names from the prefix, a capital from i % 26 and a small letter from
    // i / 26; i = 0 gives "RAa", i = 27 gives "RBb".
    static std::vector<SDisplayRow> ManyRows(int count, const std::u16string& prefix = u"R")
    {
        std::vector<SDisplayRow> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({prefix + std::u16string(1, static_cast<char16_t>(u'A' + i % 26))
                            + std::u16string(1, static_cast<char16_t>(u'a' + i / 26))});
        return rows;
    }
};

TEST_F(DisplayDlgLayoutTest, WithoutControlsOrWhileInactiveNothingIsLaidOut)
{
    // E_FAIL before Initialize, when there are no controls; S_FALSE after it until
    // DisplayActivation(1) makes the dialog active.
    EXPECT_EQ(m_dialog->LayoutControls(), E_FAIL) << "no controls";
    SetDisplay({{u"A"}});
    Initialize();
    EXPECT_EQ(m_dialog->LayoutControls(), S_FALSE) << "inactive";
    EXPECT_EQ(m_dialog->UpdateLayout(), S_FALSE) << "inactive";
}

TEST_F(DisplayDlgLayoutTest, ANewColumnStartsTwentyPixelsRightOfTheWidestRowAtTheTop)
{
    SetDisplay({{u"A"}, {u"B"}, {u"Column", 6, 9}, {u"C"}});
    Initialize();
    Size(u"A", kRow);
    Size(u"B", {.label = 80, .control = 40, .unit = 10, .height = 20});
    Size(u"C", kRow);
    // Activation triggers the layout, so sizes must be set before it.
    m_dialog->DisplayActivation(1);
    // Label column 80, value column max(60, 40 + 10 + 5): a row is 80 + 60 + 46 wide.
    EXPECT_EQ(Place(u"A").left, 5) << "first column";
    EXPECT_EQ(Place(u"A").top, 10) << "first row";
    EXPECT_EQ(Place(u"A").right, 5 + 186) << "row width";
    EXPECT_EQ(Place(u"B").top, 30) << "second row";
    EXPECT_EQ(Place(u"C").left, 5 + 186 + 20) << "second column";
    EXPECT_EQ(Place(u"C").top, 10) << "second column's first row";
    EXPECT_EQ(SentWidths(u"A"), "80, 60, 0") << "a row without unit";
    // B's value width is the value column minus unit and 5: 60 - (10 + 5) = 45.
    EXPECT_EQ(SentWidths(u"B"), "80, 45, 10") << "a row with unit";
    RECT window{};
    GetWindowRect(Shown(u"C")->HostWindow(), &window);
    MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&window), 2);
    // 5 + 186 + 20 = 211: the host window itself was moved, not just the record's rectangle.
    EXPECT_EQ(window.left, 211) << "the window moved to its place";
    EXPECT_EQ(window.top, 10) << "the window moved to its place";
}

TEST_F(DisplayDlgLayoutTest, GapsAndEmptyRows)
{
    SetDisplay({{u"Gap1", 6, 8}, {u"A"}, {u"Gap2", 6, 8}, {u"Gap3", 6, 8}, {u"B"}, {u"Empty"}, {u"C"}});
    Initialize();
    SizeAll(kRow);
    Size(u"Empty", {.label = 50, .control = 60, .unit = 0, .height = 0});
    m_dialog->DisplayActivation(1);
    EXPECT_EQ(Place(u"A").top, 10) << "a gap at the column start adds nothing";
    // A spans 10 to 30, one gap adds 10 so B starts at 40; the gap right after another gap adds
    // nothing.
    EXPECT_EQ(Place(u"B").top, 40) << "one gap of 10 after a row, a second adds nothing";
    // B spans 40 to 60, Empty has height 0, so C also starts at 60.
    EXPECT_EQ(Place(u"C").top, 60) << "a row of height 0 takes no room";
}

TEST_F(DisplayDlgLayoutTest, AUnitNeedingTheWholeValueColumnLeavesTheValueNoRoom)
{
    // The setting caps the value column at 100.
    m_model->SetSetting(kModule, u"DisplayMaxValueUnitWidth", u"100");
    SetDisplay({{u"Wide"}, {u"Narrow"}, {u"Long"}});
    Initialize();
    Size(u"Wide", {.label = 50, .control = 60, .unit = 96, .height = 20});
    Size(u"Narrow", {.label = 50, .control = 60, .unit = 94, .height = 20});
    Size(u"Long", {.label = 50, .control = 200, .unit = 0, .height = 20});
    m_dialog->DisplayActivation(1);
    // The value column is capped at the maximum, 100.
    EXPECT_EQ(SentWidths(u"Wide"), "50, 0, 100") << "unit + 5 reaches the maximum";
    // 94 + 5 = 99 of the capped 100 leaves 1 for the value; for Wide 96 + 5 = 101 exceeds 100, so
    // the value gets 0 and the unit all 100.
    EXPECT_EQ(SentWidths(u"Narrow"), "50, 1, 94") << "value width 100 - 99";
    EXPECT_EQ(SentWidths(u"Long"), "50, 100, 0") << "a value capped at the maximum";
}

TEST_F(DisplayDlgLayoutTest, AButtonWithoutLabelWiderThanTheColumnsWidensBothByHalfTheExcess)
{
    SetDisplay({{u"A"}, {u"Button", 4, 0}});
    Initialize();
    Size(u"A", kRow);
    Size(u"Button", {.label = 0, .control = 301, .unit = 0, .height = 20});
    m_dialog->DisplayActivation(1);
    // Excess 301 - 60 - 50 - 26 = 165: both columns grow by 83.
    EXPECT_EQ(SentWidths(u"A"), "133, 143, 0") << "widened columns";
    EXPECT_EQ(Place(u"Button").right - Place(u"Button").left, 133 + 143 + 46) << "the button's row";
}

TEST_F(DisplayDlgLayoutTest, TallContentShowsTheVerticalBarAndLinesMoveAQuarterHeight)
{
    SetDisplay(ManyRows(30));
    Initialize();
    SizeAll(kRow);
    m_dialog->DisplayActivation(1);
    const RECT client = Client();
    EXPECT_EQ(client.right, kWidth - 17) << "the vertical bar takes 17 pixels at the right";
    EXPECT_EQ(client.bottom, kHeight) << "no horizontal bar";
    const LONG h = client.bottom;
    // Top margin 10, thirty rows of 20 and 30 extra: 640.
    const LONG vMax = 10 + 30 * 20 + 30;
    SCROLLINFO info{.cbSize = sizeof(SCROLLINFO), .fMask = SIF_ALL};
    GetScrollInfo(m_window, SB_VERT, &info);
    EXPECT_EQ(info.nMax, vMax) << "content + 30";
    EXPECT_EQ(static_cast<LONG>(info.nPage), h) << "a page is the client height";

    const LONG firstTop = Place(u"RAa").top;
    SendMessageW(m_window, WM_VSCROLL, SB_LINEDOWN, 0);
    const LONG step = h / 100;
    // A line is a quarter of the client height rounded down to a multiple of h / 100; for h = 230
    // the step is 2 and a line is 56.
    const LONG down = h / 4 / step * step;
    EXPECT_EQ(GetScrollPos(m_window, SB_VERT), down) << "a quarter height, rounded down to a step";
    EXPECT_EQ(Place(u"RAa").top, firstTop - down) << "the rows moved up";
    SendMessageW(m_window, WM_VSCROLL, SB_BOTTOM, 0);
    // Win32 caps the position at nMax - nPage + 1; the dialog keeps its own at vMax - h, checked
    // here.
    EXPECT_EQ(GetScrollPos(m_window, SB_VERT), vMax - h) << "pulled back to vMax - height";
    SendMessageW(m_window, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(GetScrollPos(m_window, SB_VERT), 0) << "top";

    // The high word 0xFF88 is -120, one notch towards the user, scrolling down by one line like
    // SB_LINEDOWN.
    m_dialog->MouseWheel(static_cast<LONG>(0xFF880000u), 0);
    EXPECT_EQ(GetScrollPos(m_window, SB_VERT), down) << "a wheel turned towards the user scrolls down";
    SendMessageW(m_window, WM_MOUSEWHEEL, 0x00780000, 0);
    EXPECT_EQ(GetScrollPos(m_window, SB_VERT), 0) << "and away from the user up";
    // 0x22 is the virtual-key code of Page Down; a return of 1 means the dialog handled it.
    EXPECT_EQ(SendMessageW(m_window, WM_CHAR, 0x22, 0), 1) << "page down recognised";
    EXPECT_EQ(GetScrollPos(m_window, SB_VERT), vMax - h) << "a page, at most to vMax - height";
    plat::CInputSimulator input;
    // Ctrl is held through the input simulator so the dialog's key-state check sees it while
    // handling WM_CHAR.
    input.KeyDown(VK_CONTROL);
    EXPECT_EQ(SendMessageW(m_window, WM_CHAR, 0x26, 0), 1) << "Ctrl and up recognised";
    EXPECT_EQ(SendMessageW(m_window, WM_CHAR, 0x41, 0), 0) << "another code is not";
    EXPECT_EQ(SendMessageW(m_window, WM_CHAR, 0x21, 0), 0) << "nor a page key with Ctrl";
    input.KeyUp(VK_CONTROL);
    // Ctrl and up moved one line up from vMax - h, again rounded down to a step.
    EXPECT_EQ(GetScrollPos(m_window, SB_VERT), (vMax - h - h / 4) / step * step) << "a line up";
    EXPECT_EQ(SendMessageW(m_window, WM_CHAR, 0x26, 0), 0) << "an arrow without Ctrl is not recognised";
    EXPECT_EQ(GetScrollPos(m_window, SB_VERT), (vMax - h - h / 4) / step * step) << "and scrolls nothing";

    m_dialog->DisplayActivation(0);
    SendMessageW(m_window, WM_VSCROLL, SB_TOP, 0);
    // After DisplayActivation(0) SB_TOP is ignored and the position stays where the previous
    // scroll left it.
    EXPECT_NE(GetScrollPos(m_window, SB_VERT), 0) << "an inactive dialog does not scroll";
}

TEST_F(DisplayDlgLayoutTest, WideContentScrollsAWholeClientWidthPerLine)
{
    std::vector<SDisplayRow> rows;
    for (const char16_t* name : {u"A", u"C1", u"B", u"C2", u"C", u"C3", u"D"})
        rows.push_back(name[0] == u'C' && name[1] ? SDisplayRow{name, 6, 9} : SDisplayRow{name});
    SetDisplay(rows);
    Initialize();
    SizeAll(kRow);
    m_dialog->DisplayActivation(1);
    const RECT client = Client();
    EXPECT_EQ(client.bottom, kHeight - 17) << "the horizontal bar at the bottom";
    EXPECT_EQ(client.right, kWidth) << "no vertical bar";
    const LONG w = client.right;
    SCROLLINFO info{.cbSize = sizeof(SCROLLINFO), .fMask = SIF_ALL};
    GetScrollInfo(m_window, SB_HORZ, &info);
    // Four columns of rows 50 + 60 + 46 wide.
    const LONG hMax = 5 + 3 * (156 + 20) + 156 + 30;
    EXPECT_EQ(info.nMax, hMax) << "content + 30";
    SendMessageW(m_window, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(Place(u"A").left, 5 - w) << "the rows moved left by a whole client width";
    // One line right moves the rows a whole client width, but the bar position stops at Win32's
    // maximum hMax - w + 1.
    EXPECT_EQ(GetScrollPos(m_window, SB_HORZ), hMax - w + 1) << "the bar keeps its position within its range";
    SendMessageW(m_window, WM_HSCROLL, SB_LINELEFT, 0);
    EXPECT_EQ(GetScrollPos(m_window, SB_HORZ), 0) << "back to the minimum";
}

TEST_F(DisplayDlgLayoutTest, ASingleModuleDisplayGivesItsFirstControlTheWholeDialogWithoutBars)
{
    SetDisplay(ManyRows(30));
    // In single module mode the first control gets the whole client area and no scroll bars
    // appear, though thirty rows would need them otherwise.
    Initialize(1, popuplens::DISPLAY_SINGLE_MODULE);
    SizeAll(kRow);
    m_dialog->DisplayActivation(1);
    const RECT client = Client();
    EXPECT_EQ(client.right, kWidth) << "no vertical bar";
    EXPECT_EQ(client.bottom, kHeight) << "no horizontal bar";
    RECT window{};
    GetWindowRect(Shown(u"RAa")->HostWindow(), &window);
    EXPECT_EQ(window.right - window.left, kWidth) << "the whole width";
    EXPECT_EQ(window.bottom - window.top, kHeight) << "the whole height";
    // The dialog window ends up visible after its controls are arranged.
    EXPECT_TRUE(IsWindowVisible(m_window)) << "shown again after arranging";
}

TEST_F(DisplayDlgLayoutTest, AFreeItemTakesItsValueWidthAndHeight)
{
    SetDisplay({{u"A"}, {u"Picture", 5, 0}, {u"B"}});
    Initialize();
    SizeAll(kRow);
    Size(u"Picture", {.label = 0, .control = 120, .unit = 0, .height = 50});
    m_dialog->DisplayActivation(1);
    EXPECT_EQ(Shown(u"Picture")->ControlType(), 0) << "an image is a free item";
    const RECT picture = Place(u"Picture");
    EXPECT_EQ(picture.left, 5) << "in the column";
    // A spans 10 to 30, so the free item starts at 30 and ends at 30 + 50 = 80.
    EXPECT_EQ(picture.top, 30) << "below the row";
    EXPECT_EQ(picture.right, 5 + 120) << "its value width";
    EXPECT_EQ(picture.bottom, 80) << "its height";
    EXPECT_EQ(Place(u"B").top, 80) << "the next row below it";
    EXPECT_EQ(Recording(Shown(u"Picture"))->Recorder().Count("SetLayout"), 0U) << "a free item is not sent widths";
}

TEST_F(DisplayDlgLayoutTest, ResizingShowsTheBarAndAResetBarLaysTheRowsOutAgain)
{
    SetDisplay(ManyRows(12));
    Initialize();
    SizeAll(kRow);
    m_dialog->DisplayActivation(1);
    EXPECT_EQ(Client().right, kWidth) << "the content fits";
    // Twelve rows need 10 + 240 pixels, more than a client 120 high, so the vertical bar must
    // appear.
    MoveWindow(m_window, 0, 0, kWidth, 120, TRUE);
    EXPECT_EQ(Client().right, kWidth - 17) << "a lower dialog shows the vertical bar";
    SendMessageW(m_window, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_LT(Place(u"RAa").top, 10) << "scrolled down";
    MoveWindow(m_window, 0, 0, kWidth, kHeight, TRUE);
    EXPECT_EQ(Client().right, kWidth) << "the bar is gone again";
    EXPECT_EQ(GetScrollPos(m_window, SB_VERT), 0) << "its position reset";
    // Restoring the height removes the bar, resets its position to 0 and lays the rows out from
    // the top again.
    EXPECT_EQ(Place(u"RAa").top, 10) << "the rows laid out again from the top";
}

} // namespace
