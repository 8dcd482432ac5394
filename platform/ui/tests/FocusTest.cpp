/*
 * Tests that focus, activation, mouse input and dialog keys send window messages in the expected
 * order and leave focus, activation and capture where expected. Each test builds a window tree
 * with Create, clears Log() so setup messages drop out, and acts through the focus API or
 * CInputSimulator. It then compares Trace, given the message kinds of interest, with a list of
 * "window:message" strings. The fixture resets the static input state on teardown, so keys held in
 * one test do not reach the next.
 */
#include "UiTestSupport.h"

#include "platform/ui/InputSimulator.h"
#include "platform/ui/InputState.h"

#include <string>
#include <vector>

using namespace uitest;

class FocusTest : public UiTest {
protected:
    // Reset runs in the destructor so that state set through CInputState::SetDown or simulated
    // input never carries over into a later test.
    ~FocusTest() override { plat::CInputState::Reset(); }
};

TEST_F(FocusTest, AFocusMoveSendsLostToTheOldWindowBeforeGotToTheNew)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND a = Create("a", top, {0, 0, 50, 20});
    HWND b = Create("b", top, {0, 30, 50, 50});
    SetFocus(a);
    ASSERT_EQ(GetFocus(), a);
    // Drops the messages from the first SetFocus, so the trace below covers only the move from a
    // to b.
    Log().clear();

    // SetFocus answers the window that held the focus before the call, which is a here.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(Trace({WM_KILLFOCUS, WM_SETFOCUS}), (std::vector<std::string>{"a:WM_KILLFOCUS", "b:WM_SETFOCUS"}));
    // The wParam of WM_KILLFOCUS names the window gaining focus, and the wParam of WM_SETFOCUS
    // names the one losing it.
    EXPECT_EQ(reinterpret_cast<HWND>(Log()[0].wParam), b) << "the losing window learns who gets it";
    EXPECT_EQ(reinterpret_cast<HWND>(Log()[1].wParam), a) << "and the new one who had it";
    EXPECT_EQ(GetFocus(), b);

    Log().clear();
    EXPECT_EQ(SetFocus(b), b);
    EXPECT_TRUE(Log().empty()) << "focusing the focus window again changes nothing";
    // Clearing the focus sends only the kill message, because no window gains it.
    EXPECT_EQ(SetFocus(nullptr), b);
    EXPECT_EQ(Trace({WM_KILLFOCUS, WM_SETFOCUS}), std::vector<std::string>{"b:WM_KILLFOCUS"});
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusTest, DisablingOrDestroyingTheFocusWindowTakesTheFocusAway)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND panel = Create("panel", top, {0, 0, 200, 100});
    HWND row = Create("row", panel, {0, 0, 50, 20});
    SetFocus(row);
    Log().clear();
    // Disabling an ancestor takes the focus from its descendant: row hears WM_KILLFOCUS before
    // panel gets WM_ENABLE, and the focus goes nowhere rather than up to top.
    EnableWindow(panel, FALSE);
    EXPECT_EQ(Trace({WM_KILLFOCUS, WM_ENABLE}), (std::vector<std::string>{"row:WM_KILLFOCUS", "panel:WM_ENABLE"}));
    EXPECT_EQ(GetFocus(), nullptr);
    // Re-enabling and refocusing row gives the destroy case the same starting state.
    EnableWindow(panel, TRUE);
    SetFocus(row);
    Log().clear();
    DestroyWindow(panel);
    // Destruction kills row's focus first, then sends WM_DESTROY to the parent before its child.
    EXPECT_EQ(Trace({WM_KILLFOCUS, WM_DESTROY}),
              (std::vector<std::string>{"row:WM_KILLFOCUS", "panel:WM_DESTROY", "row:WM_DESTROY"}));
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusTest, ActivationMovesBetweenTopLevelWindowsAndBringsTheFocusBack)
{
    HWND first = Create("first", nullptr, {0, 0, 100, 100});
    HWND row = Create("row", first, {0, 0, 50, 20});
    HWND second = Create("second", nullptr, {200, 0, 300, 100});
    // second was created last, so it is active until focusing row activates row's top-level
    // window, first.
    EXPECT_EQ(GetActiveWindow(), second) << "showing a top-level window activates it";
    SetFocus(row);
    EXPECT_EQ(GetActiveWindow(), first) << "focusing a window activates its top-level window";

    Log().clear();
    // The old window hears NCACTIVATE and ACTIVATE and its focused child loses focus before the
    // new window is activated. second has no children, so it takes the focus itself.
    SetActiveWindow(second);
    EXPECT_EQ(Trace({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
              (std::vector<std::string>{"first:WM_NCACTIVATE", "first:WM_ACTIVATE", "row:WM_KILLFOCUS",
                                        "second:WM_NCACTIVATE", "second:WM_ACTIVATE", "second:WM_SETFOCUS"}));
    SetActiveWindow(first);
    // first remembers row as its focus window across deactivation.
    EXPECT_EQ(GetFocus(), row) << "the window that had the focus in it gets it back";
}

TEST_F(FocusTest, ApplicationActivationReachesEveryTopLevelWindow)
{
    HWND first = Create("first", nullptr, {0, 0, 100, 100});
    HWND row = Create("row", first, {0, 0, 50, 20});
    Create("second", nullptr, {200, 0, 300, 100});
    SetFocus(row);
    Log().clear();

    // Losing application activation deactivates the active window, sends WM_ACTIVATEAPP to both
    // top-level windows (second before first here), and only then kills row's focus.
    plat::CInputSimulator::ActivateApplication(false);
    EXPECT_EQ(Trace({WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}),
              (std::vector<std::string>{"first:WM_ACTIVATE", "second:WM_ACTIVATEAPP", "first:WM_ACTIVATEAPP",
                                        "row:WM_KILLFOCUS"}));
    for (const LoggedMessage& entry : Log()) {
        if (entry.message == WM_ACTIVATEAPP) {
            // A wParam of 0 in WM_ACTIVATEAPP means the application is being deactivated.
            EXPECT_EQ(entry.wParam, 0u);
        }
    }
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);

    Log().clear();
    // On reactivation WM_ACTIVATEAPP comes first, in the same window order. Then the formerly
    // active window first is activated and hands the focus back to row.
    plat::CInputSimulator::ActivateApplication(true);
    EXPECT_EQ(Trace({WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}),
              (std::vector<std::string>{"second:WM_ACTIVATEAPP", "first:WM_ACTIVATEAPP", "first:WM_ACTIVATE",
                                        "row:WM_SETFOCUS"}));
    EXPECT_EQ(GetFocus(), row);
}

TEST_F(FocusTest, MouseInputFindsItsWindowWithKeyFlags)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND button = Create("button", top, {10, 10, 60, 30});
    plat::CInputSimulator input;
    // Holding Shift through CInputState makes the mouse messages carry MK_SHIFT.
    plat::CInputState::SetDown(VK_SHIFT, true);
    Log().clear();
    // (5, 6) inside button, which sits at (10, 10) in top, gives the screen point (15, 16), as the
    // cursor check below shows.
    input.Click(plat::CInputSimulator::OnScreen(button, 5, 6));
    EXPECT_EQ(Trace({WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<std::string>{"button:WM_LBUTTONDOWN", "button:WM_LBUTTONUP"}));
    for (const LoggedMessage& entry : Log()) {
        if (entry.message == WM_LBUTTONDOWN) {
            // The button is down during WM_LBUTTONDOWN, so MK_LBUTTON is set; on WM_LBUTTONUP only
            // MK_SHIFT remains. lParam packs the button's client coordinates.
            EXPECT_EQ(entry.wParam, MK_LBUTTON | MK_SHIFT);
            EXPECT_EQ(entry.lParam, MAKEPOINTLPARAM(5, 6));
        }
        if (entry.message == WM_LBUTTONUP) {
            EXPECT_EQ(entry.wParam, MK_SHIFT);
        }
    }
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor, (POINT{15, 16}));
    // A negative GetKeyState value means the key is down.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);

    Log().clear();
    // With capture set, a move far outside the button still reaches it, in button coordinates:
    // (250 - 10, 150 - 10) = (240, 140).
    SetCapture(button);
    input.MoveMouse(POINT{250, 150});
    EXPECT_EQ(Trace({WM_MOUSEMOVE}), std::vector<std::string>{"button:WM_MOUSEMOVE"}) << "the capture takes the mouse";
    EXPECT_EQ(Log().back().lParam, MAKEPOINTLPARAM(240, 140));
    // Released so that the capture does not outlive the test.
    ReleaseCapture();
}

TEST_F(FocusTest, DialogKeysMoveAlongTheTabStops)
{
    HWND dialog = Create("dialog", nullptr, {0, 0, 300, 200});
    // first is made with CreateWindowExW rather than Create and carries WS_TABSTOP; "plain" below
    // has no tab stop and is skipped.
    HWND first = CreateWindowExW(0, u"EDIT", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 20, dialog, nullptr,
                                 nullptr, nullptr);
    Create("plain", dialog, {0, 30, 50, 50});
    HWND group = Create("group", dialog, {0, 60, 200, 100});
    // WS_EX_CONTROLPARENT makes the tab search descend into group, so inner counts as the dialog's
    // stop even though group has no WS_TABSTOP.
    SetWindowLongW(group, GWL_EXSTYLE, static_cast<LONG>(WS_EX_CONTROLPARENT));
    HWND inner = Create("inner", group, {0, 0, 50, 20}, WS_TABSTOP);
    Create("disabled", dialog, {0, 120, 50, 140}, WS_TABSTOP | WS_DISABLED);

    // The only usable stops are first and inner, so forward from inner wraps to first, and
    // backward from first also reaches inner.
    EXPECT_EQ(GetNextDlgTabItem(dialog, first, FALSE), inner);
    EXPECT_EQ(GetNextDlgTabItem(dialog, inner, FALSE), first) << "the disabled one is passed over, the order wraps";
    EXPECT_EQ(GetNextDlgTabItem(dialog, first, TRUE), inner);

    plat::CInputSimulator input;
    // SetDialog routes the simulated keys through dialog navigation for this dialog.
    input.SetDialog(dialog);
    SetFocus(first);
    Log().clear();
    input.PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), inner);
    input.PressKey(VK_RETURN);
    input.PressKey(VK_ESCAPE);
    std::vector<WPARAM> commands;
    // Keeping only a zero high word drops WM_COMMAND messages that carry a notification code,
    // leaving those from Enter (IDOK) and Escape (IDCANCEL).
    for (const LoggedMessage& entry : Log())
        if (entry.message == WM_COMMAND && HIWORD(entry.wParam) == 0)
            commands.push_back(entry.wParam);
    EXPECT_EQ(commands, (std::vector<WPARAM>{IDOK, IDCANCEL}));
}
