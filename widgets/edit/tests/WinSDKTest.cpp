// The window-system routines on real windows: styles, hit tests at the
// cursor (left of the primary screen too), sent and posted messages, the
// update area, the drop-down and what a dead handle does.
#include "widgets/edit/WinSDK.h"

#include "platform/ui/ComboBoxControl.h"
#include "platform/ui/InputState.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "widgets/edit/tests/WidgetTest.h"

#include <functional>

namespace {

// Adds two readers of window state to the shared fixture.
class WinSDKTest : public CWidgetTest {
protected:
    static LONG Style(HWND window) { return GetWindowLongW(window, GWL_STYLE); }

    // The area starts zeroed and is returned as GetUpdateRect leaves it. FALSE asks for no
    // erasing.
    static RECT UpdateArea(HWND window)
    {
        RECT area{};
        GetUpdateRect(window, &area, FALSE);
        return area;
    }
};

} // namespace

// The second argument holds the bits to add and the third the bits to remove.
TEST_F(WinSDKTest, StyleBitsAreAddedAndRemovedAndHandleZeroIsLeftAlone)
{
    HWND top = CreateTopLevel();
    WinSDK_ChangeWindowStyle(top, WS_BORDER, WS_VISIBLE);
    EXPECT_EQ(Style(top) & (WS_BORDER | WS_VISIBLE), static_cast<LONG>(WS_BORDER)) << "added and removed";
    // Naming the same bit in both leaves it off, so removal is applied after addition.
    WinSDK_ChangeWindowStyle(top, WS_VISIBLE, WS_VISIBLE);
    EXPECT_EQ(Style(top) & WS_VISIBLE, 0) << "removing wins over adding";
    // A null handle must not fail here; the next line reads it as not visible.
    WinSDK_ChangeWindowStyle(nullptr, WS_VISIBLE, 0);
    EXPECT_FALSE(WinSDK_IsWindowVisible(nullptr)) << "handle 0 is not visible";
}

// Masking both upper-case bits checks that each window gets only its own class's flag and not the
// other.
TEST_F(WinSDKTest, UpperCaseIsTheComboBoxStyleForComboBoxesAndTheEditStyleForOthers)
{
    HWND top = CreateTopLevel();
    HWND combo = CreateWindowExW(0, plat::CComboBoxControl::kClassName, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 0,
                                 0, 100, 100, top, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 30, 100, 20, top, nullptr, nullptr, nullptr);
    WinSDK_SetUpperCase(combo, true);
    WinSDK_SetUpperCase(edit, true);
    EXPECT_EQ(Style(combo) & (CBS_UPPERCASE | ES_UPPERCASE), static_cast<LONG>(CBS_UPPERCASE)) << "combo box";
    EXPECT_EQ(Style(edit) & (CBS_UPPERCASE | ES_UPPERCASE), static_cast<LONG>(ES_UPPERCASE)) << "edit box";
    WinSDK_SetUpperCase(combo, false);
    WinSDK_SetUpperCase(edit, false);
    EXPECT_EQ(Style(combo) & CBS_UPPERCASE, 0) << "combo box off";
    EXPECT_EQ(Style(edit) & ES_UPPERCASE, 0) << "edit box off";
}

TEST_F(WinSDKTest, TheCursorIsHitTestedWhereItIsLeftOfThePrimaryScreenToo)
{
    HWND left = CreateTopLevel(RECT{-400, 100, -100, 300});
    HWND right = CreateTopLevel(RECT{500, 100, 800, 300});
    // Offsets are taken from each window's corner. The left window spans -400 to -100: -250 gives
    // offset 150 (inside 50..200), -390 gives 10 (outside). For the right window at 500, 750 gives
    // 250 (past 200), 700 gives 200 and y 180 gives 80, both inside because the right and bottom
    // edges count, while y 181 gives 81.
    const struct {
        const char* label;
        HWND window;
        POINT cursor;
        bool overClient;
        bool overRect;
    } cases[] = {
        {"inside a window at negative x", left, {-250, 150}, true, true},
        {"left of its rectangle", left, {-390, 150}, true, false},
        {"outside it", left, {-50, 150}, false, false},
        {"a window at positive x, the cursor mirrored", right, {-250 + 1000, 150}, true, false},
        {"the cursor at negative x misses it", right, {-250, 150}, false, false},
        {"on the rectangle's right edge", right, {700, 150}, true, true},
        {"on its bottom edge", right, {650, 180}, true, true},
        {"below it", right, {650, 181}, true, false},
    };
    for (const auto& c : cases) {
        // The cursor is set through the input state that SetUp and TearDown reset.
        plat::CInputState::SetCursorPos(c.cursor);
        EXPECT_EQ(WinSDK_IsMouseOverClient(c.window), c.overClient) << c.label;
        // Relative to the window's corner: 50 to 200 across, 20 to 80 down.
        EXPECT_EQ(WinSDK_IsMouseOverRect(c.window, 50, 20, 200, 80), c.overRect) << c.label << ": the rectangle";
    }
}

TEST_F(WinSDKTest, MouseButtonsGoAsLeftButtonMessagesWithTheFlagsOfButtonAndShift)
{
    HWND top = CreateTopLevel();
    const struct {
        const char* label;
        bool up;
        std::int32_t button;
        std::int32_t shift;
        UINT message;
        WPARAM keys;
    } cases[] = {
        {"left down", false, 1, 0, WM_LBUTTONDOWN, MK_LBUTTON},
        {"right and middle up with Shift and Ctrl", true, 6, 3, WM_LBUTTONUP, MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL},
        {"Alt has no flag", false, 1, 4, WM_LBUTTONDOWN, MK_LBUTTON},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so Received sees only this case's message.
        Journal().clear();
        // The x of -3 checks that GET_X_LPARAM gets a negative coordinate back through the packed
        // lParam.
        WinSDK_SendMouseButton(top, c.up, c.button, c.shift, -3, 7);
        const auto received = Received(top, c.message);
        // ASSERT, so received[0] is never read when the message did not arrive.
        ASSERT_EQ(received.size(), 1u) << c.label;
        EXPECT_EQ(received[0].wParam, c.keys) << c.label;
        EXPECT_EQ(GET_X_LPARAM(received[0].lParam), -3) << c.label << ": x";
        EXPECT_EQ(GET_Y_LPARAM(received[0].lParam), 7) << c.label << ": y";
    }
}

TEST_F(WinSDKTest, AreasAreInvalidatedWithTheirRightAndBottomEdges)
{
    HWND top = CreateTopLevel();
    // Painting from the window's creation is let through first, then the update area is emptied so
    // it holds only what the call adds.
    Pump();
    ValidateRect(top, nullptr);
    // Right and bottom are inclusive here: 30 and 40 become the exclusive RECT edges 31 and 41.
    WinSDK_InvalidateArea(top, 10, 20, 30, 40);
    EXPECT_EQ(UpdateArea(top), (RECT{10, 20, 31, 41})) << "edges included";
    ValidateRect(top, nullptr);
    WinSDK_InvalidateWindow(top);
    RECT client{};
    GetClientRect(top, &client);
    EXPECT_EQ(UpdateArea(top), client) << "the whole client area";
}

TEST_F(WinSDKTest, AKeyIsPostedDownThenUpAndArrivesWhenTheLoopRuns)
{
    HWND top = CreateTopLevel();
    // The window's creation messages are handled and dropped, so the journal holds only the two
    // keys.
    Pump();
    Journal().clear();
    // Posted rather than sent, so nothing reaches the window until the loop runs.
    WinSDK_PostKey(top, 3);
    EXPECT_TRUE(Journal().empty()) << "nothing before the loop runs";
    Pump();
    ASSERT_EQ(Journal().size(), 2u) << "key down and key up";
    EXPECT_EQ(Journal()[0].message, static_cast<UINT>(WM_KEYDOWN)) << "down first";
    EXPECT_EQ(Journal()[0].lParam, 0) << "down";
    EXPECT_EQ(Journal()[1].message, static_cast<UINT>(WM_KEYUP)) << "then up";
    // An up key carries the previous-state and transition bits (30 and 31); the down key carries
    // neither.
    EXPECT_EQ(Journal()[1].lParam, static_cast<LPARAM>(0xC0000000)) << "up";
    EXPECT_EQ(Journal()[1].wParam, 3u) << "the key code";
}

TEST_F(WinSDKTest, TheDropDownShowsOnlyWithTheFocusInsideWhenAskedTo)
{
    HWND top = CreateTopLevel();
    HWND combo = CreateWindowExW(0, plat::CComboBoxControl::kClassName, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                 0, 0, 100, 100, top, nullptr, nullptr, nullptr);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"one"));
    auto dropped = [&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; };
    // The focus is on the parent, which is outside the combo box.
    SetFocus(top);
    // The third argument makes showing depend on the focus being inside the combo box.
    WinSDK_ShowDropDown(combo, true, true);
    EXPECT_FALSE(dropped()) << "the focus elsewhere";
    WinSDK_ShowDropDown(combo, true, false);
    EXPECT_TRUE(dropped()) << "regardless of the focus";
    // Closed before the focus moves, so the next check starts from a closed list.
    WinSDK_ShowDropDown(combo, false, false);
    SetFocus(combo);
    WinSDK_ShowDropDown(combo, true, true);
    EXPECT_TRUE(dropped()) << "the focus on the combo box";
    WinSDK_ShowDropDown(combo, false, true);
    EXPECT_FALSE(dropped()) << "closed again";
}

TEST_F(WinSDKTest, ADeadHandleReachesTheWindowSystemWhichIgnoresIt)
{
    HWND dead = CreateTopLevel();
    DestroyWindow(dead);
    // Cleared after the destruction, so its own messages do not count against the calls below.
    Journal().clear();
    plat::CInputState::SetCursorPos(POINT{150, 150});
    const struct {
        const char* label;
        std::function<bool()> call;
    } answers[] = {
        {"visible", [&] { return WinSDK_IsWindowVisible(dead); }},
        {"enabled", [&] { return WinSDK_IsWindowEnabled(dead); }},
        {"over the client area", [&] { return WinSDK_IsMouseOverClient(dead); }},
        {"over a rectangle", [&] { return WinSDK_IsMouseOverRect(dead, 0, 0, 1000, 1000); }},
    };
    // Every query on the dead handle answers false, even with the cursor inside where the window
    // was.
    for (const auto& answer : answers)
        EXPECT_FALSE(answer.call()) << answer.label;
    WinSDK_ChangeWindowStyle(dead, WS_VISIBLE, 0);
    WinSDK_SetUpperCase(dead, true);
    WinSDK_SendMouseButton(dead, false, 1, 0, 1, 1);
    WinSDK_InvalidateWindow(dead);
    WinSDK_InvalidateArea(dead, 0, 0, 5, 5);
    WinSDK_PostKey(dead, 3);
    WinSDK_ShowDropDown(dead, true, false);
    // The loop runs, so the posted key would arrive if it had been posted anywhere.
    Pump();
    EXPECT_TRUE(Journal().empty()) << "no message reached anything";
    EXPECT_FALSE(IsWindow(dead)) << "still no window";
}
