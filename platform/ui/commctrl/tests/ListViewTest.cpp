/*
 * Tests the report-mode list view through its messages and simulated input: column widths and
 * auto-sizing, custom draw, selection by mouse and keys, refusing a change through
 * LVN_ITEMCHANGING, check boxes, the layout and hit testing of column 0, how items are stored,
 * vertical, horizontal and wheel scrolling, highlighting and grid lines, and the header child
 * window. The helpers in the anonymous namespace wrap single messages. MakeList builds the common
 * 400-pixel list whose columns sit at x 0, 100 and 200 and whose rows carry the lParams 10, 20 and
 * 30. Results are read from the fixture's recorded notifications and from the paint record of the
 * drawing operations.
 */
#include "CommonControlsTestSupport.h"

#include "platform/ui/ControlSupport.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/commctrl/ImageList.h"
#include "platform/ui/commctrl/ListViewControl.h"

#include <string>
#include <vector>

namespace {

// The title is taken by value so pszText can point at a writable copy that lives through the
// insert.
void AddColumn(HWND list, int index, std::u16string title, int width, int format = LVCFMT_LEFT)
{
    LVCOLUMNW column;
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.cx = width;
    column.fmt = format;
    column.pszText = title.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// texts must hold at least one entry: the first is the label and the rest become subitems 1, 2 and
// so on. Returns the index where the list put the row.
int AddRow(HWND list, int index, std::vector<std::u16string> texts, LPARAM data = 0)
{
    LVITEMW item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = texts[0].data();
    item.lParam = data;
    // The index the insert returns is used for the subitems because it can differ from the index
    // asked for: a position past the end is appended.
    const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (std::size_t column = 1; column < texts.size(); ++column) {
        LVITEMW sub;
        sub.iSubItem = static_cast<int>(column);
        sub.pszText = texts[column].data();
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    }
    return at;
}

int Width(HWND list, int column)
{
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

int TextWidth(const std::u16string& text)
{
    // Measures the text in the default font, the font the list uses when none is set, so the
    // result matches the list's own measurements.
    return plat::CTextMetrics::Current().TextWidth(plat::FontSpecOf(plat::CControlSupport::FontOrDefault(nullptr)),
                                                   text);
}

RECT ItemRect(HWND list, int index, int part)
{
    // LVM_GETITEMRECT reads which part to measure (an LVIR_ value) from rect.left, so the
    // rectangle is seeded with it.
    RECT rect{part, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

POINT ScreenPoint(HWND list, const RECT& rect)
{
    // The middle of the rectangle, turned from list coordinates into screen coordinates for the
    // input simulator.
    return plat::CInputSimulator::OnScreen(list, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

UINT State(HWND list, int index)
{
    // The mask 0xFFFF asks for every state bit, the state image bits included.
    return static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), 0xFFFF));
}

class ListViewTest : public CommonControlsTest {
protected:
    // A report view 400 px wide with three rows of three columns.
    HWND MakeList(DWORD style = LVS_SINGLESEL)
    {
        // The columns span x 0 to 100, 100 to 200 and 200 to 300, which leaves 100 pixels free in
        // the 400-pixel client area.
        HWND list = Create(WC_LISTVIEWW, LVS_REPORT | style, RECT{0, 0, 400, 200});
        AddColumn(list, 0, u"Name", 100);
        AddColumn(list, 1, u"Value", 100, LVCFMT_RIGHT);
        AddColumn(list, 2, u"Unit", 100);
        AddRow(list, 0, {u"alpha", u"1", u"mA"}, 10);
        AddRow(list, 1, {u"beta", u"2", u"V"}, 20);
        AddRow(list, 2, {u"gamma", u"3", u"s"}, 30);
        return list;
    }
};

} // namespace

TEST_F(ListViewTest, FiveColumnsWithTheLastSizedToHeaderAndContentFillTheClientWidth)
{
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT, RECT{0, 0, 437, 200});
    for (int column = 0; column < 5; ++column)
        AddColumn(list, column, u"Col", 60);
    AddRow(list, 0, {u"a", u"b", u"c", u"d", u"e"});
    // The request goes in the low word of lParam, so the list must read that word back as a signed
    // value.
    ASSERT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 4, MAKELPARAM(static_cast<WORD>(LVSCW_AUTOSIZE_USEHEADER), 0)));
    RECT client;
    GetClientRect(list, &client);
    int total = 0;
    for (int column = 0; column < 5; ++column)
        total += Width(list, column);
    // With four columns of 60 pixels the last one gets 437 - 240 = 197, which makes the five
    // columns fill the client width, here the full 437 pixels.
    EXPECT_EQ(total, client.right) << "the last column takes the remaining width exactly";
    EXPECT_EQ(Width(list, 4), 437 - 4 * 60);
}

TEST_F(ListViewTest, AutoSizingMeasuresTheContentAndWithMinusTwoTheHeader)
{
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT, RECT{0, 0, 400, 200});
    AddColumn(list, 0, u"N", 10);
    AddColumn(list, 1, u"A rather long title", 10);
    AddColumn(list, 2, u"Last", 10);
    AddRow(list, 0, {u"a long label text", u"x", u"y"});
    // The list adds kTextPadding on each side of the measured text.
    const int padding = 2 * plat::CListViewControl::kTextPadding;
    struct SCase {
        const char* label;
        int column;
        int request;
        int width;
    };
    // Column 1 is measured twice: LVSCW_AUTOSIZE uses only the content "x", while
    // LVSCW_AUTOSIZE_USEHEADER takes the wider of header and content, here the title. A
    // non-negative request is kept as it is.
    const SCase cases[] = {
        {"content of column 0", 0, LVSCW_AUTOSIZE, TextWidth(u"a long label text") + padding},
        {"content of column 1", 1, LVSCW_AUTOSIZE, TextWidth(u"x") + padding},
        {"header wider than content", 1, LVSCW_AUTOSIZE_USEHEADER, TextWidth(u"A rather long title") + padding},
        {"a plain width", 2, 42, 42},
    };
    for (const SCase& c : cases) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c.column),
                     MAKELPARAM(static_cast<WORD>(c.request), 0));
        EXPECT_EQ(Width(list, c.column), c.width) << c.label;
    }
    // Only columns 0 to 2 exist, so column 3 is refused.
    EXPECT_FALSE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 3, 50)) << "no such column";
}

TEST_F(ListViewTest, CustomDrawChoosingBoldRedForRowTwoChangesOnlyRowTwosTextRuns)
{
    HWND list = MakeList();
    AddRow(list, 3, {u"delta", u"4", u"K"});
    plat::CFontSpec boldSpec = plat::FontSpecOf(plat::CControlSupport::FontOrDefault(nullptr));
    boldSpec.weight = 700;
    HFONT bold = plat::CreateFontFromSpec(boldSpec);
    std::vector<DWORD> stages;
    m_answer = [&](NMHDR& header) -> LRESULT {
        if (header.code != NM_CUSTOMDRAW)
            return 0;
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
        stages.push_back(draw.nmcd.dwDrawStage);
        // CDRF_NOTIFYITEMDRAW asks for a CDDS_ITEMPREPAINT for each row. No CDDS_POSTPAINT
        // follows, because it was not asked for.
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw.nmcd.dwItemSpec == 2) {
            EXPECT_EQ(draw.nmcd.lItemlParam, 30) << "the row's lParam";
            SelectObject(draw.nmcd.hdc, bold);
            draw.clrText = RGB(255, 0, 0);
            // CDRF_NEWFONT makes the list draw with the font and colour set here, and
            // CDRF_NOTIFYPOSTPAINT adds a CDDS_ITEMPOSTPAINT for this row only: the fifth stage in
            // the expected list, after the third row's prepaint.
            return CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT;
        }
        return CDRF_DODEFAULT;
    };
    UpdateWindow(list);
    EXPECT_EQ(stages, (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT,
                                          CDDS_ITEMPOSTPAINT, CDDS_ITEMPREPAINT}));
    const RECT rowTwo = ItemRect(list, 2, LVIR_BOUNDS);
    int rowTwoRuns = 0;
    int otherRuns = 0;
    for (const plat::CDrawOp& op : plat::GetPaintRecord(list)->OfKind(plat::EDrawOp::Text)) {
        // Text runs above row 0, the header's titles, are left out of the count.
        if (op.rect.top < ItemRect(list, 0, LVIR_BOUNDS).top)
            continue;
        const bool inRowTwo = op.rect.top >= rowTwo.top && op.rect.bottom <= rowTwo.bottom;
        const std::string label = inRowTwo ? "row 2" : "another row";
        EXPECT_EQ(op.Font().Bold(), inRowTwo) << label;
        EXPECT_EQ(op.color, inRowTwo ? RGB(255, 0, 0) : GetSysColor(COLOR_WINDOWTEXT)) << label;
        (inRowTwo ? rowTwoRuns : otherRuns) += 1;
    }
    // Four rows of three cells make 12 runs: 3 in row 2 and 9 in the other rows.
    EXPECT_EQ(rowTwoRuns, 3);
    EXPECT_EQ(otherRuns, 9);
    DeleteObject(bold);
}

TEST_F(ListViewTest, ClicksAndArrowsSelectOneItemAndTellTheOldAndNewState)
{
    HWND list = MakeList();
    plat::CInputSimulator input;
    const RECT label = ItemRect(list, 1, LVIR_LABEL);
    input.Click(ScreenPoint(list, label));
    // Clicking an unselected row first asks (LVN_ITEMCHANGING), then tells (LVN_ITEMCHANGED), and
    // only then reports NM_CLICK.
    ASSERT_EQ(Codes(), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
    EXPECT_EQ(m_notifications[1].item, 1);
    EXPECT_EQ(m_notifications[1].oldState, 0u);
    EXPECT_EQ(m_notifications[1].newState, LVIS_SELECTED | LVIS_FOCUSED);
    // The click point is in list client coordinates, the middle of the label that ScreenPoint
    // clicked.
    EXPECT_EQ(m_notifications[2].point, (POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2}))
        << "the click's point in the list";
    EXPECT_EQ(m_notifications[2].item, 1);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 1);

    m_notifications.clear();
    input.PressKey(VK_DOWN);
    EXPECT_EQ(State(list, 1), 0u) << "the old item lost selection and focus";
    EXPECT_EQ(State(list, 2), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    // Down moves from row 1 to row 2: row 1 loses its state and row 2 gains it, each change as a
    // CHANGING/CHANGED pair, so 4 notifications.
    EXPECT_EQ(m_notifications.size(), 4u) << "two changes, each asked and told";

    m_notifications.clear();
    input.DoubleClick(ScreenPoint(list, ItemRect(list, 0, LVIR_LABEL)));
    EXPECT_EQ(Codes().back(), NM_DBLCLK);
    EXPECT_EQ(State(list, 0), LVIS_SELECTED | LVIS_FOCUSED);

    m_notifications.clear();
    // At y 190 the point is below the three rows, so NM_CLICK reports item -1 and nothing changes
    // state.
    input.Click(plat::CInputSimulator::OnScreen(list, 200, 190));
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_CLICK})) << "below the rows";
    EXPECT_EQ(m_notifications[0].item, -1);
}

TEST_F(ListViewTest, AClickOnAColumnsHeaderTellsThatColumnAndSelectsNothing)
{
    HWND list = MakeList();
    plat::CInputSimulator input;
    // y 3 lies in the header row, and x 150 falls in column 1, which spans 100 to 200.
    input.Click(plat::CInputSimulator::OnScreen(list, 150, 3));
    ASSERT_EQ(Codes(), (std::vector<UINT>{LVN_COLUMNCLICK})) << "no click on an item, no selection change";
    EXPECT_EQ(m_notifications[0].subItem, 1) << "the second column's header";
    EXPECT_EQ(m_notifications[0].item, -1);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);

    m_notifications.clear();
    input.Click(plat::CInputSimulator::OnScreen(list, 350, 3));
    // x 350 is past the columns' end at 300, so nothing is reported.
    EXPECT_TRUE(Codes().empty()) << "the header row right of the last column";
    input.DoubleClick(plat::CInputSimulator::OnScreen(list, 50, 3));
    EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_COLUMNCLICK})) << "a double click's first press only";
}

TEST_F(ListViewTest, AnswerOneToItemChangingRefusesTheChange)
{
    HWND list = MakeList();
    // A non-zero answer to LVN_ITEMCHANGING refuses the change.
    m_answer = [](NMHDR& header) -> LRESULT { return header.code == LVN_ITEMCHANGING ? 1 : 0; };
    LVITEMW select;
    select.state = LVIS_SELECTED;
    select.stateMask = LVIS_SELECTED;
    EXPECT_FALSE(SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select)));
    EXPECT_EQ(State(list, 1), 0u);
    EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_ITEMCHANGING})) << "no LVN_ITEMCHANGED for a refused change";

    m_answer = nullptr;
    m_notifications.clear();
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select)));
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&select)));
    // With LVS_SINGLESEL, selecting row 2 clears row 1's selection.
    EXPECT_EQ(State(list, 1), 0u) << "single selection: the first item gave its selection up";
    EXPECT_EQ(State(list, 2), LVIS_SELECTED);
}

TEST_F(ListViewTest, CheckBoxesToggleOnAClickOnTheStateIconOrSpace)
{
    HWND list = MakeList();
    // The mask and the value are both LVS_EX_CHECKBOXES, which turns only check boxes on.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    AddRow(list, 3, {u"delta"});
    // State image 1 means unchecked and 2 means checked.
    EXPECT_EQ(State(list, 3) & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1)) << "new items start unchecked";
    const RECT label = ItemRect(list, 3, LVIR_LABEL);
    plat::CInputSimulator input;
    // Half the check box width from the row's left edge lands on the state icon of row 3.
    input.Click(plat::CInputSimulator::OnScreen(list, plat::CListViewControl::kCheckBoxWidth / 2,
                                                (label.top + label.bottom) / 2));
    EXPECT_EQ(State(list, 3) & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2)) << "checked";
    // Space acts on row 3, which the click made the focused row.
    input.PressKey(VK_SPACE);
    EXPECT_EQ(State(list, 3) & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1)) << "space unchecks";
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_CHECKBOXES);
    // The mask (wParam) holds grid lines and full-row select only, so check boxes stay as they
    // were, which is already on.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
              LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES)
        << "only the masked styles change";
}

TEST_F(ListViewTest, ColumnZeroPlacesIndentStateIconImageAndLabel)
{
    HWND list = MakeList();
    HIMAGELIST small = ImageList_Create(16, 16, ILC_MASK, 1, 1);
    HIMAGELIST states = ImageList_Create(12, 12, ILC_MASK, 1, 1);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
    // The answer is the previous state image list, and there was none.
    EXPECT_EQ(SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(states)), 0);
    LVITEMW indent;
    indent.mask = LVIF_INDENT;
    indent.iItem = 1;
    indent.iIndent = 2;
    SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&indent));
    const RECT icon = ItemRect(list, 1, LVIR_ICON);
    const RECT label = ItemRect(list, 1, LVIR_LABEL);
    // The indent is counted in small image widths: 2 * 16 = 32, then the 12-pixel state icon, so
    // the image starts at 44.
    EXPECT_EQ(icon.left, 2 * 16 + 12) << "after two image widths of indent and the state icon";
    EXPECT_EQ(icon.right - icon.left, 16);
    EXPECT_EQ(label.left, icon.right);
    // The label runs from the image's right edge to the end of column 0 at 100.
    EXPECT_EQ(label.right, 100) << "to the end of column 0";
    EXPECT_EQ(ItemRect(list, 0, LVIR_ICON).left, 12) << "no indent";

    LVHITTESTINFO hit;
    hit.pt = POINT{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, LVHT_ONITEMICON);
    // icon.left - 6 = 38 lies in the state icon's span of 32 to 44.
    hit.pt = POINT{icon.left - 6, (icon.top + icon.bottom) / 2};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, LVHT_ONITEMSTATEICON) << "the state icon right before the image, after the indent";
    // x 6 lies in the indent (0 to 32), where the hit is not on the state icon.
    hit.pt = POINT{6, (icon.top + icon.bottom) / 2};
    SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_NE(hit.flags, LVHT_ONITEMSTATEICON) << "the indent is no state icon";
    // x 250 lies in column 2 (200 to 300), so the hit reports subitem 2 and its label.
    hit.pt = POINT{250, icon.top + 1};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.iSubItem, 2);
    EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
    // y 2 is in the header row, which is above every item.
    hit.pt = POINT{5, 2};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1) << "the header row";
    EXPECT_EQ(hit.flags, LVHT_NOWHERE);
    DestroyWindow(list);
    ImageList_Destroy(small);
    ImageList_Destroy(states);
}

TEST_F(ListViewTest, ItemsKeepTextsDataAndStatesThroughInsertAndDelete)
{
    HWND list = MakeList();
    // Inserting at 1 moves beta and gamma down one place.
    EXPECT_EQ(AddRow(list, 1, {u"between", u"9"}, 99), 1);
    // Index 50 is past the four rows, so the row is appended at index 4.
    EXPECT_EQ(AddRow(list, 50, {u"last"}), 4) << "past the end: appended";
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 5);
    char16_t buffer[4] = {};
    LVITEMW text;
    text.iSubItem = 0;
    text.pszText = buffer;
    text.cchTextMax = 4;
    // After the insert, row 2 is "beta". A buffer of 4 holds 3 characters and the terminator, so 3
    // characters are copied.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&text)), 3) << "cut to the buffer";
    EXPECT_EQ(std::u16string(buffer), u"bet");
    LVITEMW item;
    item.mask = LVIF_PARAM;
    item.iItem = 1;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 99);
    // Deleting row 1 brings beta back to index 1 with its lParam 20. Index 10 does not exist, so
    // that delete is refused.
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 1, 0));
    EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, 10, 0));
    item.iItem = 1;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.lParam, 20);
    EXPECT_EQ(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(u"abc")), TextWidth(u"abc"));
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, EnsureVisibleScrollsTheRowsAsLittleAsNeeded)
{
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT, RECT{0, 0, 200, 100});
    AddColumn(list, 0, u"N", 100);
    for (int row = 0; row < 20; ++row)
        AddRow(list, row, {u"row"});
    const RECT first = ItemRect(list, 0, LVIR_BOUNDS);
    // The number of whole rows that fit below the header in the 100-pixel client height.
    const int visible = (100 - first.top) / (first.bottom - first.top);
    SendMessageW(list, LVM_ENSUREVISIBLE, 10, FALSE);
    // Row 10 is below the shown rows, so the list scrolls just far enough to make it the last row
    // shown. For example, with 5 visible rows the top becomes 6.
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 10 - visible + 1) << "row 10 becomes the last shown";
    SendMessageW(list, LVM_ENSUREVISIBLE, 2, FALSE);
    // Row 2 is above the top row, so it becomes the first row shown.
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 2) << "row 2 becomes the first";
}

TEST_F(ListViewTest, TheVerticalBarShowsWhileRowsOverflowAndScrollsTheRows)
{
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT, RECT{0, 0, 200, 100});
    AddColumn(list, 0, u"N", 100);
    AddRow(list, 0, {u"row"});
    // The bar's presence is read from the WS_VSCROLL style bit.
    const auto hasBar = [list] { return (GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) != 0; };
    EXPECT_FALSE(hasBar()) << "one row fits";
    for (int row = 1; row < 20; ++row)
        AddRow(list, row, {u"row"});
    ASSERT_TRUE(hasBar()) << "twenty rows do not";
    const RECT first = ItemRect(list, 0, LVIR_BOUNDS);
    const int visible = (100 - first.top) / (first.bottom - first.top);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(list, SB_VERT, &info);
    // The range has one unit per row (0 to 19), and the page is the number of whole visible rows.
    EXPECT_EQ(info.nMax, 19);
    EXPECT_EQ(info.nPage, static_cast<UINT>(visible));

    struct SScrollCase {
        WPARAM request;
        int top;
        const char* what;
    };
    // Each case starts from the top left by the one before: 1, then 1 + visible, thumb to 5, up to
    // 4. The bottom position is 20 - visible, which puts row 19 last, and both ends clamp.
    const SScrollCase cases[] = {
        {SB_LINEDOWN, 1, "a line down"},
        {SB_PAGEDOWN, 1 + visible, "a page down"},
        {MAKEWPARAM(SB_THUMBPOSITION, 5), 5, "the thumb moved"},
        {SB_LINEUP, 4, "a line up"},
        {SB_BOTTOM, 20 - visible, "the last row at the bottom, no further"},
        {SB_PAGEDOWN, 20 - visible, "past the end stays"},
        {SB_TOP, 0, "the first row"},
        {SB_LINEUP, 0, "before the first stays"},
    };
    for (const SScrollCase& scroll : cases) {
        SendMessageW(list, WM_VSCROLL, scroll.request, 0);
        EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), scroll.top) << scroll.what;
        EXPECT_EQ(GetScrollPos(list, SB_VERT), scroll.top) << scroll.what << ": the bar follows";
    }

    SendMessageW(list, WM_VSCROLL, SB_BOTTOM, 0);
    // Rows are deleted from the end down to 3, leaving 3 rows, which fit. So the top goes back to
    // 0 and the bar goes away.
    for (int row = 19; row >= 3; --row)
        SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0) << "three rows show from the first";
    EXPECT_FALSE(hasBar()) << "and need no bar";
}

TEST_F(ListViewTest, ASelectedRowIsHighlightedAndGridLinesEdgeTheCells)
{
    HWND list = MakeList(LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // A mask of 0 lets lParam set every extended style.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    LVITEMW select;
    select.state = LVIS_SELECTED;
    select.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
    UpdateWindow(list);
    const auto record = plat::GetPaintRecord(list);
    const RECT row = ItemRect(list, 1, LVIR_BOUNDS);
    bool highlighted = false;
    for (const plat::CDrawOp& op : record->OfKind(plat::EDrawOp::Fill))
        highlighted = highlighted || (op.sysColor == COLOR_HIGHLIGHT && op.rect == row);
    EXPECT_TRUE(highlighted) << "the whole row in the highlight colour";
    bool columnEdge = false;
    for (const plat::CDrawOp& op : record->OfKind(plat::EDrawOp::Line))
        columnEdge = columnEdge || (op.from.x == 99 && op.to.x == 99 && op.color == GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(columnEdge) << "a grid line on column 0's right edge";
    std::vector<COLORREF> rowTwoColours;
    for (const plat::CDrawOp& op : record->OfKind(plat::EDrawOp::Text))
        if (op.rect.top >= row.top && op.rect.bottom <= row.bottom)
            rowTwoColours.push_back(op.color);
    // All three cells of the selected row 1 are drawn in the highlight text colour.
    EXPECT_EQ(rowTwoColours, std::vector<COLORREF>(3, GetSysColor(COLOR_HIGHLIGHTTEXT)));
}

namespace {

using HeaderItemSummary = std::pair<std::u16string, int>;

// The title and width of each of the header's items.
std::vector<HeaderItemSummary> HeaderItems(HWND header)
{
    std::vector<HeaderItemSummary> items;
    const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        // Room for 31 characters and the terminator.
        char16_t text[32] = {};
        HDITEMW item;
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.pszText = text;
        item.cchTextMax = 32;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        items.emplace_back(text, item.cxy);
    }
    return items;
}

} // namespace

TEST_F(ListViewTest, TheHeaderIsAChildWindowThatFollowsTheColumns)
{
    HWND list = MakeList();
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    char16_t className[32] = {};
    GetClassNameW(header, className, 32);
    EXPECT_EQ(std::u16string(className), u"SysHeader32");
    EXPECT_EQ(GetParent(header), list);
    EXPECT_EQ(HeaderItems(header), (std::vector<HeaderItemSummary>{{u"Name", 100}, {u"Value", 100}, {u"Unit", 100}}))
        << "one item per column";

    // The width, the title and the deletion are all sent to the list; the check that follows shows
    // each one reaching the header.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, 60);
    LVCOLUMNW retitle;
    retitle.mask = LVCF_TEXT;
    std::u16string title = u"Reading";
    retitle.pszText = title.data();
    SendMessageW(list, LVM_SETCOLUMNW, 1, reinterpret_cast<LPARAM>(&retitle));
    SendMessageW(list, LVM_DELETECOLUMN, 0, 0);
    // After column 0 is deleted, the retitled and narrowed column becomes the first header item.
    EXPECT_EQ(HeaderItems(header), (std::vector<HeaderItemSummary>{{u"Reading", 60}, {u"Unit", 100}}))
        << "width, title and deletion reach the header";
    RECT item{};
    SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // Item 1 starts where item 0 ends (60) and keeps its width of 100.
    EXPECT_EQ(item.left, 60) << "the second item starts where the first ends";
    EXPECT_EQ(item.right, 160);
    RECT place;
    GetClientRect(header, &place);
    // The header's client height equals the top of the first row.
    EXPECT_EQ(place.bottom, ItemRect(list, 0, LVIR_BOUNDS).top) << "the rows start below the header";
}

TEST_F(ListViewTest, AHeaderTellsAPressAndReleaseOnOneItemAsItsClick)
{
    HWND header = Create(WC_HEADERW, 0, RECT{0, 0, 300, 20});
    for (int index = 0; index < 3; ++index) {
        HDITEMW item;
        item.mask = HDI_WIDTH;
        item.cxy = 100;
        SendMessageW(header, HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    plat::CInputSimulator input;
    // x 250 falls in item 2 (200 to 300). A click is reported only when the button is released
    // over the same item it went down on.
    input.ButtonDown(plat::CInputSimulator::OnScreen(header, 250, 3));
    EXPECT_TRUE(Codes().empty()) << "nothing while the button is down";
    input.ButtonUp(plat::CInputSimulator::OnScreen(header, 250, 3));
    ASSERT_EQ(Codes(), (std::vector<UINT>{HDN_ITEMCLICKW}));
    EXPECT_EQ(m_notifications[0].item, 2) << "the third item";

    m_notifications.clear();
    input.ButtonDown(plat::CInputSimulator::OnScreen(header, 50, 3));
    input.ButtonUp(plat::CInputSimulator::OnScreen(header, 150, 3));
    EXPECT_TRUE(Codes().empty()) << "released over another item";
    // x 304 lies past the items' end at 300.
    input.Click(plat::CInputSimulator::OnScreen(header, 299 + 5, 3));
    EXPECT_TRUE(Codes().empty()) << "right of the last item";
}

TEST_F(ListViewTest, TheHorizontalBarScrollsColumnsRowsAndHeaderTogether)
{
    HWND list = MakeList();
    // The three 100-pixel columns (300 pixels) no longer fit in the 200-pixel width, so the
    // horizontal bar appears.
    MoveWindow(list, 0, 0, 200, 200, TRUE);
    const auto hasBar = [list] { return (GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) != 0; };
    ASSERT_TRUE(hasBar()) << "300 px of columns in 200";
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(list, SB_HORZ, &info);
    // The range covers every pixel of the columns (0 to 299), and the page is the client width.
    EXPECT_EQ(info.nMax, 299);
    EXPECT_EQ(info.nPage, 200u);

    struct SHorizontalCase {
        WPARAM request;
        int left;
        const char* what;
    };
    // The farthest position is 300 - 200 = 100, so a page right from kHorizontalLine stops at 100,
    // as does SB_RIGHT.
    const SHorizontalCase cases[] = {
        {SB_LINERIGHT, plat::CListViewControl::kHorizontalLine, "a line right"},
        {SB_PAGERIGHT, 100, "a page right stops at the last column's end"},
        {SB_LINELEFT, 100 - plat::CListViewControl::kHorizontalLine, "a line left"},
        {MAKEWPARAM(SB_THUMBPOSITION, 40), 40, "the thumb moved"},
        {SB_LEFT, 0, "the first column"},
        {SB_RIGHT, 100, "the last column's end at the right edge"},
    };
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    for (const SHorizontalCase& scroll : cases) {
        SendMessageW(list, WM_HSCROLL, scroll.request, 0);
        EXPECT_EQ(GetScrollPos(list, SB_HORZ), scroll.left) << scroll.what;
        // The rows and the header both move left by the scroll position.
        EXPECT_EQ(ItemRect(list, 0, LVIR_BOUNDS).left, -scroll.left) << scroll.what << ": the rows";
        RECT place;
        GetWindowRect(header, &place);
        // The header's screen rectangle mapped into list client coordinates.
        MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&place), 2);
        EXPECT_EQ(place.left, -scroll.left) << scroll.what << ": the header";
    }
    LVHITTESTINFO hit;
    hit.pt = POINT{10, ItemRect(list, 1, LVIR_BOUNDS).top + 2};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    // With the position at 100, x 10 is content x 110, which falls in column 1 (100 to 200).
    EXPECT_EQ(hit.iSubItem, 1) << "scrolled by 100 px, x 10 is in the second column";

    // At 400 pixels the 300 pixels of columns fit, so the bar goes and the position resets to 0.
    MoveWindow(list, 0, 0, 400, 200, TRUE);
    EXPECT_FALSE(hasBar()) << "all columns fit again";
    EXPECT_EQ(ItemRect(list, 0, LVIR_BOUNDS).left, 0) << "and show from the first";
}

TEST_F(ListViewTest, TheWheelScrollsThreeRowsANotch)
{
    HWND list = Create(WC_LISTVIEWW, LVS_REPORT, RECT{0, 0, 200, 100});
    AddColumn(list, 0, u"N", 100);
    for (int row = 0; row < 20; ++row)
        AddRow(list, row, {u"row"});
    plat::CInputSimulator input;
    const POINT inside = plat::CInputSimulator::OnScreen(list, 50, 50);
    // A negative delta is a notch towards the user and scrolls down 3 rows. Two notches then add 6
    // (3 + 6 = 9), and one notch up over the header takes 3 away (6).
    input.Wheel(inside, -WHEEL_DELTA);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 3) << "towards the user: down";
    input.Wheel(inside, -2 * WHEEL_DELTA);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 9) << "two notches";
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 9) << "the bar follows";
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    input.Wheel(plat::CInputSimulator::OnScreen(header, 10, 3), WHEEL_DELTA);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 6) << "over the header: away from the user, up";
    // Ten notches up would be 30 rows back from 6; the top stops at row 0.
    input.Wheel(inside, 10 * WHEEL_DELTA);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0) << "no further than the first row";
}
