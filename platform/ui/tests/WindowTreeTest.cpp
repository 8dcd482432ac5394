/*
 * Tests of the window layer, run on logging windows from the UiTest fixture. They cover parent
 * chains, procedures chained by subclassing, styles and properties, frame and client geometry,
 * scroll bars, and enabling and visibility through ancestors. They also cover z-order and hit
 * testing, destruction order, lookup and the tree dump, creation errors, topmost windows, the
 * per-window process id and the settable screen size. Each test clears Log() before the step it
 * checks and reads the messages back with Trace. Top-level windows made with CreateWindowExW are
 * pushed onto m_roots, the fixture's list of roots.
 */
#include "UiTestSupport.h"

#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/WindowTreeDump.h"

#include <string>
#include <vector>

using namespace uitest;

namespace {

// Two replacement procedures chained in front of the class procedure, in
// the manner of code that subclasses a window: the previous procedure is
// kept in a window property and called with CallWindowProcW.
std::vector<std::string> g_chain;

// Records the hook's name only for WM_USER + 1, before passing the message on, so the hook
// installed last records first. The previous procedure is read from the named property, and for
// WM_USER + 1 the hook adds 1 to whatever the rest of the chain answered.
LRESULT ChainedProc(const char16_t* property, const std::string& name, HWND hwnd, UINT message, WPARAM wParam,
                    LPARAM lParam)
{
    if (message == WM_USER + 1)
        g_chain.push_back(name);
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, property));
    const LRESULT result = CallWindowProcW(previous, hwnd, message, wParam, lParam);
    return message == WM_USER + 1 ? result + 1 : result;
}

LRESULT FirstHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ChainedProc(u"OldWindowProc", "first", hwnd, message, wParam, lParam);
}

LRESULT SecondHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ChainedProc(u"SecondOldProc", "second", hwnd, message, wParam, lParam);
}

// SetWindowLongPtrW answers the procedure it replaced, which is kept in the named property for the
// hook to call; two calls with different properties stack two hooks.
void Subclass(HWND hwnd, const char16_t* property, WNDPROC hook)
{
    const LONG_PTR previous = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook));
    SetPropW(hwnd, property, reinterpret_cast<HANDLE>(previous));
}

} // namespace

class WindowTreeTest : public UiTest {};

TEST_F(WindowTreeTest, ASubclassedWindowInAThreeLevelTreeSeesBothProceduresInOrder)
{
    HWND top = Create("top", nullptr, {100, 100, 400, 300});
    HWND middle = Create("middle", top, {10, 10, 200, 150});
    HWND leaf = Create("leaf", middle, {5, 5, 50, 30});
    // Create with a parent makes a child, so the three windows form one chain, and GA_ROOT reports
    // `top` for the leaf.
    ASSERT_EQ(GetParent(leaf), middle);
    ASSERT_EQ(GetParent(middle), top);
    EXPECT_EQ(GetAncestor(leaf, GA_ROOT), top);

    Subclass(leaf, u"OldWindowProc", &FirstHook);
    Subclass(leaf, u"SecondOldProc", &SecondHook);
    // Both records are cleared so that only the message sent next is counted.
    g_chain.clear();
    Log().clear();
    // SecondHook runs first, then FirstHook, then the class procedure. The class procedure answers
    // 0, as the check after unhooking shows, and each hook adds 1: 0 + 1 + 1 = 2.
    EXPECT_EQ(SendMessageW(leaf, WM_USER + 1, 7, 0), 2) << "both hooks added to the class procedure's answer";
    EXPECT_EQ(g_chain, (std::vector<std::string>{"second", "first"}));
    ASSERT_EQ(Log().size(), 1u) << "the class procedure ran last";
    EXPECT_EQ(Log()[0].hwnd, leaf);
    EXPECT_EQ(Log()[0].wParam, 7u);

    // Taking the hooks off in reverse order restores the class procedure.
    SetWindowLongPtrW(leaf, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RemovePropW(leaf, u"SecondOldProc")));
    // The lower-case name still finds "OldWindowProc", since property names ignore case; this
    // restores the class procedure and removes the property, as the last check confirms.
    SetWindowLongPtrW(leaf, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RemovePropW(leaf, u"oldwindowproc")));
    g_chain.clear();
    // With no hooks left, the class procedure's 0 comes back unchanged and nothing is recorded.
    EXPECT_EQ(SendMessageW(leaf, WM_USER + 1, 0, 0), 0);
    EXPECT_TRUE(g_chain.empty());
    EXPECT_EQ(GetPropW(leaf, u"OldWindowProc"), nullptr);
}

TEST_F(WindowTreeTest, StylesUserDataAndProperties)
{
    HWND top = Create("top", nullptr, {0, 0, 200, 100});
    // WS_TABSTOP is added to the style Create gives a child, and 42 becomes its control id, which
    // both GetDlgCtrlID and GetDlgItem report.
    HWND child = Create("child", top, {0, 0, 20, 20}, WS_TABSTOP, 42);
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetDlgItem(top, 42), child);

    const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    // SetWindowLongW answers the previous style, so setting one more bit returns the old value and
    // the next read shows the new one.
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongW(child, GWL_STYLE, static_cast<LONG>(style | 0x0008))), style);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)), style | 0x0008);

    // User data starts at 0, which the first set answers as the previous value.
    EXPECT_EQ(SetWindowLongPtrW(child, GWLP_USERDATA, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_USERDATA), 0x1234);
    EXPECT_EQ(GetWindowContextHelpId(child), 0u) << "no help topic at first";
    EXPECT_TRUE(SetWindowContextHelpId(child, 7001)) << "a help topic";
    EXPECT_EQ(GetWindowContextHelpId(child), 7001u) << "a help topic";

    int payload = 5;
    // The property stores the pointer itself; the upper-case lookup finds it, and RemovePropW
    // hands it back.
    EXPECT_TRUE(SetPropW(child, u"ObjectPointer", &payload));
    EXPECT_EQ(GetPropW(child, u"OBJECTPOINTER"), &payload) << "property names ignore case";
    EXPECT_EQ(RemovePropW(child, u"ObjectPointer"), &payload);
    EXPECT_EQ(GetPropW(child, u"ObjectPointer"), nullptr);
    // A null handle reads as 0 and sets the invalid-handle error.
    EXPECT_EQ(GetWindowLongW(nullptr, GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTreeTest, RectanglesAndClientSizes)
{
    // Made directly to give it a caption and WS_EX_CLIENTEDGE.
    HWND top = CreateWindowExW(WS_EX_CLIENTEDGE, kLoggingClass, u"Frame", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 60,
                               300, 200, nullptr, nullptr, nullptr, nullptr);
    m_roots.push_back(top);
    RECT window;
    RECT client;
    GetWindowRect(top, &window);
    GetClientRect(top, &client);
    EXPECT_EQ(window, (RECT{50, 60, 350, 260}));
    // Dialog frame 3 + client edge 2 on every side, caption 18 on top.
    EXPECT_EQ(client, (RECT{0, 0, 300 - 10, 200 - 10 - 18}));

    HWND child = Create("child", top, {10, 20, 110, 70}, WS_BORDER);
    GetWindowRect(child, &window);
    // The frame's client area starts 5 in and 5 + 18 down, at screen (55, 83). The child's place
    // is relative to that: left 55 + 10 = 65, top 83 + 20 = 103.
    EXPECT_EQ(window, (RECT{50 + 5 + 10, 60 + 5 + 18 + 20, 50 + 5 + 110, 60 + 5 + 18 + 70}));
    GetClientRect(child, &client);
    // WS_BORDER takes 1 from each side, so 100 x 50 becomes 98 x 48.
    EXPECT_EQ(client, (RECT{0, 0, 98, 48}));
    POINT point{0, 0};
    ClientToScreen(child, &point);
    // The client origin is the window corner (65, 103) moved in by the 1-pixel border.
    EXPECT_EQ(point, (POINT{66, 104}));

    Log().clear();
    MoveWindow(child, 0, 0, 60, 40, TRUE);
    EXPECT_EQ(Trace({WM_MOVE, WM_SIZE}), (std::vector<std::string>{"child:WM_MOVE", "child:WM_SIZE"}));
    // WM_SIZE carries the new client size, which is 60 x 40 less the border: 58 x 38.
    EXPECT_EQ(Log().back().lParam, MAKELPARAM(58, 38));
    Log().clear();
    // The child keeps its size and only changes its place.
    MoveWindow(child, 5, 5, 60, 40, TRUE);
    EXPECT_EQ(Trace({WM_MOVE, WM_SIZE}), std::vector<std::string>{"child:WM_MOVE"}) << "no WM_SIZE for a move";

    ShowScrollBar(child, SB_VERT, TRUE);
    GetClientRect(child, &client);
    // A vertical bar 17 wide comes out of the client width: 58 - 17 = 41.
    EXPECT_EQ(client.right, 58 - 17);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 100;
    info.nPage = 30;
    info.nPos = 90;
    // The highest position that keeps a 30-wide page inside 0..100 is 100 - 30 + 1 = 71, so the
    // requested 90 is clamped to 71.
    EXPECT_EQ(SetScrollInfo(child, SB_VERT, &info, TRUE), 71) << "the position keeps a page inside the range";
}

TEST_F(WindowTreeTest, AWindowsScrollBarsStartAtTheirDefaultsAndEachKeepsItsOwnState)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Asks for the range, page and position of a bar that was never set.
    ASSERT_TRUE(GetScrollInfo(top, SB_HORZ, &info));
    EXPECT_EQ(info.nMin, 0) << "never set: the default range";
    EXPECT_EQ(info.nMax, 100);
    EXPECT_EQ(info.nPage, 0u);
    EXPECT_EQ(info.nPos, 0);
    EXPECT_EQ(SetScrollPos(top, SB_VERT, 40, FALSE), 0) << "answers the position before";
    EXPECT_EQ(GetScrollPos(top, SB_VERT), 40);
    EXPECT_EQ(GetScrollPos(top, SB_HORZ), 0) << "the other bar keeps its own";
    EXPECT_FALSE(GetScrollInfo(top, SB_CTL, &info)) << "a window that is no scroll-bar control has no SB_CTL";
}

TEST_F(WindowTreeTest, AChildOfADisabledParentReportsDisabled)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND panel = Create("panel", top, {0, 0, 200, 100});
    HWND row = Create("row", panel, {0, 0, 100, 20});
    EXPECT_TRUE(IsWindowEnabled(row));

    Log().clear();
    // Only the panel itself receives WM_ENABLE; its descendants get no message.
    EXPECT_FALSE(EnableWindow(panel, FALSE)) << "answers whether it was disabled before";
    EXPECT_EQ(Trace({WM_ENABLE}), std::vector<std::string>{"panel:WM_ENABLE"});
    EXPECT_FALSE(IsWindowEnabled(panel));
    EXPECT_FALSE(IsWindowEnabled(row)) << "a disabled ancestor takes the child's enabled state away";
    EXPECT_EQ(GetWindowLongW(row, GWL_STYLE) & static_cast<LONG>(WS_DISABLED), 0) << "its own flag stays";
    // A window disabled through an ancestor cannot take the focus, so SetFocus answers null.
    EXPECT_EQ(SetFocus(row), nullptr);
    EXPECT_NE(GetFocus(), row);

    // The panel was disabled, so this answers TRUE. The row's own flag was never set, so it is
    // enabled again.
    EXPECT_TRUE(EnableWindow(panel, TRUE));
    EXPECT_TRUE(IsWindowEnabled(row));
}

TEST_F(WindowTreeTest, VisibilityFollowsTheParents)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND panel = Create("panel", top, {0, 0, 200, 100});
    HWND row = Create("row", panel, {0, 0, 100, 20});
    Log().clear();
    // ShowWindow answers whether the window was visible before. The row keeps its WS_VISIBLE flag
    // but is reported hidden because its ancestor is.
    EXPECT_TRUE(ShowWindow(panel, SW_HIDE));
    EXPECT_EQ(Trace({WM_SHOWWINDOW}), std::vector<std::string>{"panel:WM_SHOWWINDOW"});
    EXPECT_FALSE(IsWindowVisible(row));
    EXPECT_NE(GetWindowLongW(row, GWL_STYLE) & static_cast<LONG>(WS_VISIBLE), 0);
    // The panel was hidden, so this answers FALSE.
    EXPECT_FALSE(ShowWindow(panel, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(row));
}

TEST_F(WindowTreeTest, ZOrderAndHitTestingThroughAClippingParent)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    // A 16 x 16 clipping box over a 32 x 128 strip placed at a negative offset.
    HWND box = Create("box", top, {100, 50, 116, 66});
    // On screen the box is at (100, 50), so the strip covers 84..116 by 18..146. Only the part
    // from 100..116 by 50..66 shows through the box.
    HWND strip = Create("strip", box, {-16, -32, 16, 96});
    HWND first = Create("first", top, {0, 0, 50, 50});
    HWND second = Create("second", top, {25, 25, 75, 75});
    // New children go below their older siblings, so the box heads the list and `second` follows
    // `first`.
    EXPECT_EQ(GetWindow(top, GW_CHILD), box) << "children created later lie below";
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);

    // (30, 30) lies in both `first` and `second`, and the higher one wins until `second` is
    // raised.
    EXPECT_EQ(WindowFromPoint(POINT{30, 30}), first);
    BringWindowToTop(second);
    EXPECT_EQ(GetWindow(top, GW_CHILD), second);
    EXPECT_EQ(WindowFromPoint(POINT{30, 30}), second);

    EXPECT_EQ(WindowFromPoint(POINT{105, 55}), strip) << "the visible part of the strip";
    EXPECT_EQ(WindowFromPoint(POINT{95, 55}), top) << "the strip's part left of the box is clipped away";
    EXPECT_EQ(WindowFromPoint(POINT{105, 80}), top) << "and so is its part below the box";
    RECT stripRect;
    GetWindowRect(strip, &stripRect);
    EXPECT_EQ(stripRect, (RECT{84, 18, 116, 146}));

    // HWND_BOTTOM moves `second` to the end of its siblings, where GW_HWNDLAST finds it.
    SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), second);
}

namespace {

// Walks from the topmost child down with GW_HWNDNEXT.
std::vector<HWND> ChildrenByZOrder(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// GW_HWNDLAST needs a sibling to start from, so a parent without children gives an empty list.
std::vector<HWND> ChildrenFromTheBottom(HWND parent)
{
    std::vector<HWND> children;
    HWND first = GetWindow(parent, GW_CHILD);
    for (HWND child = first ? GetWindow(first, GW_HWNDLAST) : nullptr; child; child = GetWindow(child, GW_HWNDPREV))
        children.push_back(child);
    return children;
}

// The lambda has no capture, so it converts to the callback type. The list travels through the
// LPARAM, and answering TRUE keeps the enumeration going.
std::vector<HWND> EnumeratedChildren(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

} // namespace

// A page places each row's window, made on its own, with SetParent (on top
// of the z-order); windows made as its children go to the bottom. Many of
// each, past the first room of the page's list at both ends.
TEST_F(WindowTreeTest, WindowsSetAsChildrenLieOnTopAndNewChildrenAtTheBottomInEveryWalk)
{
    HWND page = Create("page", nullptr, {0, 0, 300, 300});
    std::vector<HWND> expected; // the top of the z-order first
    // Each placed window goes on top, so it is added at the front of `expected`. A made window
    // goes to the bottom for the 27 indices whose remainder by 3 is not 2. This gives 67 children:
    // placed39 … placed0, then made0, made1, made3 … made39.
    for (int index = 0; index < 40; ++index) {
        HWND placed = Create("placed" + std::to_string(index), nullptr, {0, 0, 100, 100});
        // A window made without a parent has the desktop as its parent, which SetParent answers as
        // the previous one.
        ASSERT_EQ(SetParent(placed, page), GetDesktopWindow());
        expected.insert(expected.begin(), placed);
        if (index % 3 != 2)
            expected.push_back(Create("made" + std::to_string(index), page, {0, 0, 100, 100}));
    }
    const auto names = [](const std::vector<HWND>& windows) {
        std::vector<std::string> result;
        for (HWND window : windows)
            result.push_back(NameOf(window));
        return result;
    };
    // Compares the three walks, both hit tests at (50, 50) where every child overlaps,
    // FindWindowExW's next sibling and the paint order against `expected`.
    const auto check = [&](const std::string& when) {
        EXPECT_EQ(names(ChildrenByZOrder(page)), names(expected)) << when << ": the z-order";
        EXPECT_EQ(names(ChildrenFromTheBottom(page)), names(std::vector<HWND>(expected.rbegin(), expected.rend())))
            << when << ": the z-order from the bottom";
        EXPECT_EQ(names(EnumeratedChildren(page)), names(expected)) << when << ": enumerated";
        EXPECT_EQ(NameOf(WindowFromPoint(POINT{50, 50})), NameOf(expected.front())) << when << ": hit";
        EXPECT_EQ(NameOf(ChildWindowFromPoint(page, POINT{50, 50})), NameOf(expected.front())) << when << ": hit";
        EXPECT_EQ(FindWindowExW(page, expected[4], nullptr, nullptr), expected[5]) << when << ": found after";
        // Pumping first handles messages already queued, so that after clearing the log only the
        // repaint caused by InvalidateRect is traced.
        Pump();
        Log().clear();
        InvalidateRect(page, nullptr, TRUE);
        Pump();
        // The page paints before its children, and the children paint from the bottom of the
        // z-order up.
        std::vector<std::string> painted{"page:WM_PAINT"};
        for (auto it = expected.rbegin(); it != expected.rend(); ++it)
            painted.push_back(NameOf(*it) + ":WM_PAINT");
        EXPECT_EQ(Trace({WM_PAINT}), painted) << when << ": painted from the bottom up";
    };
    check("placed and made");

    // Windows leave near both ends and in the middle; one is brought back on top.
    const auto destroy = [&](std::size_t place) {
        DestroyWindow(expected[place]);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(place));
    };
    // Removes the top and bottom children, the ones next to them and one in the middle, and
    // `expected` shrinks in step.
    destroy(0);
    destroy(expected.size() - 1);
    destroy(1);
    destroy(expected.size() - 2);
    destroy(expected.size() / 2);
    HWND raised = expected[expected.size() - 3];
    BringWindowToTop(raised);
    // The erase comes before the insert at the front, which would shift that position.
    expected.erase(expected.end() - 3);
    expected.insert(expected.begin(), raised);
    check("after some went and one was raised");
}

TEST_F(WindowTreeTest, DestroyReachesTheTreeInOrderAndHandlesStayInvalid)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND middle = Create("middle", top, {0, 0, 200, 100});
    HWND leaf = Create("leaf", middle, {0, 0, 100, 20});
    Log().clear();
    EXPECT_TRUE(DestroyWindow(top));
    // WM_DESTROY goes from the root down, and WM_NCDESTROY from the leaf back up.
    EXPECT_EQ(Trace({WM_DESTROY, WM_NCDESTROY}),
              (std::vector<std::string>{"top:WM_DESTROY", "middle:WM_DESTROY", "leaf:WM_DESTROY", "leaf:WM_NCDESTROY",
                                        "middle:WM_NCDESTROY", "top:WM_NCDESTROY"}));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(leaf));
    // Messages to a destroyed handle are refused: SendMessageW answers 0 and PostMessageW fails.
    EXPECT_EQ(SendMessageW(leaf, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(leaf, WM_USER, 0, 0));
    HWND again = Create("again", nullptr, {0, 0, 10, 10});
    EXPECT_NE(again, top) << "handles are never used twice";
}

TEST_F(WindowTreeTest, FindWindowAndTheTreeDump)
{
    HWND top = CreateWindowExW(0, kLoggingClass, u"Trace Tool", WS_POPUP | WS_VISIBLE, 10, 20, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    m_roots.push_back(top);
    // For a child, the HMENU argument carries its control id, 7.
    HWND label = CreateWindowExW(0, u"STATIC", u"Value:", WS_CHILD | WS_VISIBLE, 5, 5, 60, 13, top,
                                 reinterpret_cast<HMENU>(7), nullptr, nullptr);
    HWND edit = CreateWindowExW(0, u"Edit", u"12", WS_CHILD | WS_VISIBLE | WS_DISABLED, 70, 5, 80, 20, top, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(label && edit);
    // Captions and class names are matched without regard to case.
    EXPECT_EQ(FindWindowW(nullptr, u"trace tool"), top);
    EXPECT_EQ(FindWindowExW(top, nullptr, u"EDIT", nullptr), edit);
    EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);
    // Each line gives the window's path from the root, its class, its rectangle relative to its
    // parent, its visibility, its enabled state and its caption. The label's segment uses its
    // control id after "#", and the edit shows enabled=0 from WS_DISABLED.
    EXPECT_EQ(plat::CWindowTreeDump::Dump(top),
              "/UiTestLogging@0 kind=UiTestLogging rect=(10,20,210,120) visible=1 enabled=1 caption=\"Trace Tool\"\n"
              "/UiTestLogging@0/STATIC#7 kind=STATIC rect=(5,5,65,18) visible=1 enabled=1 caption=\"Value:\"\n"
              "/UiTestLogging@0/EDIT@1 kind=EDIT rect=(70,5,150,25) visible=1 enabled=0 caption=\"12\"\n");
}

TEST_F(WindowTreeTest, CreationFailuresAreReported)
{
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A window with WS_CHILD needs a parent.
    EXPECT_EQ(CreateWindowExW(0, kLoggingClass, nullptr, WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
    // The name differs from kLoggingClass only in case, and class names ignore case, so the
    // registration is refused as a duplicate.
    WNDCLASSEXW duplicate;
    duplicate.lpfnWndProc = &DefWindowProcW;
    duplicate.lpszClassName = u"uitestlogging";
    EXPECT_EQ(RegisterClassExW(&duplicate), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

TEST_F(WindowTreeTest, TopmostWindowsStayAboveTheOthers)
{
    HWND plain = Create("plain", nullptr, {0, 0, 100, 100});
    HWND pinned = Create("pinned", nullptr, {0, 0, 100, 100});
    // Moves `pinned` into the topmost band without moving, sizing or activating it.
    SetWindowPos(pinned, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLongW(pinned, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // All three windows overlap at (50, 50), so WindowFromPoint shows which one is highest.
    HWND later = Create("later", nullptr, {0, 0, 100, 100});
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), pinned) << "a new window starts below the topmost band";
    BringWindowToTop(plain);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), pinned) << "HWND_TOP stays in the band";
    // `plain`, raised with HWND_TOP, sits directly below the topmost band.
    EXPECT_EQ(GetWindow(pinned, GW_HWNDNEXT), plain);

    // HWND_NOTOPMOST clears the flag but leaves `pinned` at the head of the ordinary windows,
    // where a later BringWindowToTop can pass it.
    SetWindowPos(pinned, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLongW(pinned, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), pinned) << "it heads the other windows";
    BringWindowToTop(later);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), later) << "and no longer stays above them";
}

TEST_F(WindowTreeTest, AWindowCanStandInForAnotherProcesssWindow)
{
    HWND top = Create("top", nullptr, {0, 0, 100, 100});
    DWORD process = 0;
    GetWindowThreadProcessId(top, &process);
    EXPECT_EQ(process, GetCurrentProcessId());
    // Only the reported process changes; the thread id stays this thread's.
    ASSERT_TRUE(plat::SetWindowProcessIdForTesting(top, GetCurrentProcessId() + 1));
    EXPECT_EQ(GetWindowThreadProcessId(top, &process), GetCurrentThreadId());
    EXPECT_EQ(process, GetCurrentProcessId() + 1);
    // An id of 0 drops the substitute, so the real process id is reported again.
    plat::SetWindowProcessIdForTesting(top, 0);
    GetWindowThreadProcessId(top, &process);
    EXPECT_EQ(process, GetCurrentProcessId());
}

TEST_F(WindowTreeTest, TheScreenIsSettableForTestsAndCaptionButtonsHaveTheirWidth)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXSIZE), 18);
    // The desktop window takes the set size. The defaults are put back afterwards, which are the
    // values this test's own first checks expect.
    plat::CNonClientMetrics::SetScreenSize(800, 600);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop, (RECT{0, 0, 800, 600}));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    plat::CNonClientMetrics::SetScreenSize(plat::CNonClientMetrics::kDefaultScreenWidth,
                                           plat::CNonClientMetrics::kDefaultScreenHeight);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
}
