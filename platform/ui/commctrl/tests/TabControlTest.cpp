/*
 * Exercises the tab control through its TCM messages and simulated clicks. The checks cover item
 * and display-area geometry with tabs at the bottom and at the top, and which selection changes
 * notify the parent. They also cover how inserting and deleting items moves the selection, the
 * order in which tabs are painted, and a page's notifications passing through the control to its
 * parent. The helpers wrap inserting a tab, fetching an item rect and taking a rect's centre.
 */
#include "CommonControlsTestSupport.h"

#include "platform/ui/ControlSupport.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"

#include <string>

namespace {

void AddTab(HWND tabs, WPARAM at, std::u16string text, LPARAM data = 0)
{
    TCITEMW item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    // pszText points into the by-value parameter, which lives until this function returns, after
    // the send is done.
    item.pszText = text.data();
    item.lParam = data;
    SendMessageW(tabs, TCM_INSERTITEMW, at, reinterpret_cast<LPARAM>(&item));
}

RECT ItemRect(HWND tabs, WPARAM index)
{
    RECT rect{0, 0, 0, 0};
    SendMessageW(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

POINT Centre(const RECT& rect)
{
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

} // namespace

using TabControlTest = CommonControlsTest;

TEST_F(TabControlTest, TabsAtTheBottomLeaveTheDisplayAreaAboveTheirRow)
{
    HWND tabs = Create(WC_TABCONTROLW, TCS_BOTTOM, RECT{0, 0, 300, 200});
    AddTab(tabs, 0, u"One");
    AddTab(tabs, 1, u"Two");
    const RECT first = ItemRect(tabs, 0);
    const RECT second = ItemRect(tabs, 1);
    // A tab's height is the default font's line height plus 8.
    EXPECT_EQ(first.bottom - first.top, plat::CControlSupport::LineHeight(nullptr) + 8) << "line height + 8";
    EXPECT_EQ(second.left, first.right) << "side by side";
    EXPECT_EQ(second.top, first.top);
    RECT display{0, 0, 300, 200};
    // FALSE turns the window rect into the display area; the TRUE call below inverts that exactly.
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    EXPECT_LE(display.bottom, first.top) << "the display area ends above the tab row";
    EXPECT_GT(display.bottom, 150) << "and takes the rest";
    EXPECT_GE(display.top, 0);
    RECT window = display;
    SendMessageW(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&window));
    EXPECT_EQ(window, (RECT{0, 0, 300, 200})) << "TRUE turns the display area back into the window";

    // A second control, with the default tabs at the top, for comparison.
    HWND top = Create(WC_TABCONTROLW, 0, RECT{0, 0, 300, 200}, 2);
    AddTab(top, 0, u"One");
    RECT topDisplay{0, 0, 300, 200};
    SendMessageW(top, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&topDisplay));
    EXPECT_GE(topDisplay.top, ItemRect(top, 0).bottom) << "tabs at the top: the display area below them";
}

TEST_F(TabControlTest, AUsersClickAsksAndTellsTheParentACodeSelectionNeither)
{
    HWND tabs = Create(WC_TABCONTROLW, 0, RECT{0, 0, 300, 200});
    AddTab(tabs, 0, u"One");
    AddTab(tabs, 1, u"Two");
    AddTab(tabs, 2, u"Three");
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab inserted is selected";

    // TCM_SETCURSEL answers the previous selection, 0 here.
    EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 2, 0), 0) << "answers the previous selection";
    EXPECT_TRUE(m_notifications.empty()) << "a selection by message notifies nobody";

    plat::CInputSimulator input;
    // The item rect is in the control's client coordinates, and OnScreen converts its centre to
    // the screen point the simulated click needs.
    input.Click(plat::CInputSimulator::OnScreen(tabs, Centre(ItemRect(tabs, 1)).x, Centre(ItemRect(tabs, 1)).y));
    EXPECT_EQ(Codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);

    m_notifications.clear();
    // Answering TRUE to TCN_SELCHANGING refuses the change, so no TCN_SELCHANGE follows and the
    // selection stays put.
    m_answer = [](NMHDR& header) -> LRESULT { return header.code == TCN_SELCHANGING ? TRUE : 0; };
    input.Click(plat::CInputSimulator::OnScreen(tabs, Centre(ItemRect(tabs, 0)).x, Centre(ItemRect(tabs, 0)).y));
    EXPECT_EQ(Codes(), (std::vector<UINT>{TCN_SELCHANGING})) << "refused";
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1) << "the selection stays";
}

TEST_F(TabControlTest, ItemsComeAndGoAndThePagesNotificationsReachTheControlsParent)
{
    HWND tabs = Create(WC_TABCONTROLW, 0, RECT{0, 0, 300, 200});
    // B goes in first and is selected. Inserting A at 0 pushes B to index 1, and the selection
    // follows it. Index 5 is past the end, so C is appended at 2.
    AddTab(tabs, 0, u"B", 2);
    AddTab(tabs, 0, u"A", 1);
    AddTab(tabs, 5, u"C", 3);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1) << "the selected tab moved along";
    char16_t buffer[8] = {};
    TCITEMW item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = buffer;
    item.cchTextMax = 8;
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(buffer), u"C") << "inserted past the end: appended";
    EXPECT_EQ(item.lParam, 3);
    // Deleting A at 0 shifts B, still selected, back to 0; index 7 does not exist, so that delete
    // fails.
    EXPECT_TRUE(SendMessageW(tabs, TCM_DELETEITEM, 0, 0));
    EXPECT_FALSE(SendMessageW(tabs, TCM_DELETEITEM, 7, 0)) << "no such tab";
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);

    UpdateWindow(tabs);
    // Left are B (selected) and C; C is painted first so that B, drawn last, overlaps it.
    EXPECT_EQ(plat::GetPaintRecord(tabs)->Texts(), (std::vector<std::u16string>{u"C", u"B"}))
        << "the selected tab is drawn last, over its neighbours";

    // A report-style list view, id 9, as a page inside the tabs. A click on it raises NM_CLICK,
    // which must reach m_parent with the page as sender.
    HWND page = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 4, 4, 200, 100, tabs,
                                reinterpret_cast<HMENU>(static_cast<std::intptr_t>(9)), nullptr, nullptr);
    plat::CInputSimulator input;
    input.Click(plat::CInputSimulator::OnScreen(page, 50, 60));
    ASSERT_FALSE(m_notifications.empty());
    EXPECT_EQ(m_notifications.back().code, NM_CLICK);
    EXPECT_EQ(m_notifications.back().from, page) << "the page's notification went on to the tab control's parent";
}
