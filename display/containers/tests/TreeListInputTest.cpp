// The tree list's drawing, clicks, keys and tips, through the notifications
// its parent passes on.
#include "TreeListTestSupport.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Painting.h"

#include <string>
#include <vector>

using display::CTreeListCtrl;

namespace {

using Rows = std::vector<int>;

RECT RowPart(HWND list, int row, int part)
{
    // LVM_GETITEMRECT reads the rectangle's left field as the part to measure (LVIR_ICON,
    // LVIR_LABEL), so the part goes there; the answer is in the list's client coordinates.
    RECT rect{part, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// Counts only kItemExpanded notifications among the recorded parent messages; collapses and other
// messages add nothing.
int Expansions(const std::vector<SParentMessage>& messages)
{
    int count = 0;
    for (const SParentMessage& message : messages)
        count += message.message == CTreeListCtrl::kItemExpanded ? 1 : 0;
    return count;
}

} // namespace

TEST_F(TreeListTest, CustomDrawGivesBoldLabelsAndTheColourBitsTextColours)
{
    // The low byte of iconCode is the image (checked below); the cases expect 0x100 to give bold,
    // 0x1000 red, 0x2000 blue, both together yellow, and 0x5000 dark blue even though its 0x1000
    // bit is set.
    const struct {
        const char* label;
        int iconCode;
        bool bold;
        std::optional<COLORREF> colour;
    } cases[] = {{"image 5, bold, red and blue: yellow", 0x3105, true, RGB(255, 230, 0)},
                 {"dark blue wins", 0x5000, false, RGB(0, 0, 240)},
                 {"red", 0x1000, false, RGB(255, 0, 0)},
                 {"blue", 0x2002, false, RGB(0, 128, 192)},
                 {"bold only", 0x100, true, std::nullopt},
                 {"the list's own look", 0x0007, false, std::nullopt}};
    // A memory DC gives OnCustomDraw something to select a font into; it is deleted after the
    // loop.
    HDC hdc = CreateCompatibleDC(nullptr);
    for (const auto& c : cases) {
        const int item = Add(u"R", -1, c.iconCode);
        const int row = m_tree.Item(item)->row;
        EXPECT_EQ(Image(row), c.iconCode & 0xFF) << c.label << ": the image";
        NMLVCUSTOMDRAW draw;
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        draw.nmcd.hdc = hdc;
        // A sentinel colour, so a row without colour bits shows that it left clrText untouched.
        draw.clrText = RGB(1, 2, 3);
        // Resets the stock font before each case, so a bold font selected for an earlier case
        // cannot carry over.
        SelectObject(hdc, GetStockObject(SYSTEM_FONT));
        const std::optional<LRESULT> answer = m_tree.OnCustomDraw(draw);
        const bool changed = c.bold || c.colour;
        // A changed row must ask for CDRF_NEWFONT, or the list would ignore the font selected into
        // the DC.
        EXPECT_EQ(answer, changed ? CDRF_NEWFONT | CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT) << c.label;
        EXPECT_EQ(draw.clrText, c.colour.value_or(RGB(1, 2, 3))) << c.label << ": the text colour";
        // Selecting the stock font back returns whatever OnCustomDraw left selected; weight 700 is
        // bold.
        const auto selected = reinterpret_cast<HFONT>(SelectObject(hdc, GetStockObject(SYSTEM_FONT)));
        EXPECT_EQ(plat::FontSpecOf(selected).weight >= 700, c.bold) << c.label << ": the font";
    }
    DeleteDC(hdc);

    // Only the whole-control prepaint asks for per-item notifications; other known stages answer
    // default, and an unknown stage gives no answer, which the routing turns into CDRF_DODEFAULT.
    const struct {
        const char* label;
        DWORD stage;
        std::optional<LRESULT> answer;
    } stages[] = {{"prepaint", CDDS_PREPAINT, CDRF_NOTIFYITEMDRAW},
                  {"post-paint", CDDS_POSTPAINT, CDRF_DODEFAULT},
                  {"pre-erase", CDDS_PREERASE, CDRF_DODEFAULT},
                  {"item post-erase", CDDS_ITEMPOSTERASE, CDRF_DODEFAULT},
                  {"sub-item prepaint", CDDS_ITEMPREPAINT | CDDS_SUBITEM, CDRF_DODEFAULT},
                  {"another stage", 0x00000007, std::nullopt}};
    for (const auto& s : stages) {
        NMLVCUSTOMDRAW draw;
        draw.nmcd.dwDrawStage = s.stage;
        EXPECT_EQ(m_tree.OnCustomDraw(draw), s.answer) << s.label;
    }
    // An item prepaint for a row with no item must fall back to the default drawing.
    NMLVCUSTOMDRAW noRow;
    noRow.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    noRow.nmcd.dwItemSpec = 99;
    EXPECT_EQ(m_tree.OnCustomDraw(noRow), CDRF_DODEFAULT) << "a row of no item";
}

TEST_F(TreeListTest, ASingleClickTogglesOnTheButtonOnlyADoubleClickAnywhereRightOfIt)
{
    const int root = Add(u"R");
    const int child = Add(u"C", root);
    const int leaf = Add(u"L");
    HWND list = m_tree.Window();
    // Row 0 is the root; the expand button sits left of its icon, so icon.left - 8 hits the button
    // and icon.left - 16 lies left of it.
    const RECT icon = RowPart(list, 0, LVIR_ICON);
    const RECT label = RowPart(list, 0, LVIR_LABEL);
    const int middle = (icon.top + icon.bottom) / 2;
    plat::CInputSimulator input;
    const struct {
        const char* label;
        bool doubleClick;
        int x;
        Rows rows;
    } steps[] = {{"a single click on the label only selects", false, label.left + 10, {root, leaf}},
                 {"a double click on the label expands", true, label.left + 10, {root, child, leaf}},
                 {"a single click on the minus collapses", false, icon.left - 8, {root, leaf}},
                 {"a single click on the icon does nothing", false, icon.left + 2, {root, leaf}},
                 {"a double click on the icon expands", true, icon.left + 2, {root, child, leaf}},
                 {"a double click left of the button does nothing", true, icon.left - 16, {root, child, leaf}}};
    // The steps share state and run in order: each expects the rows left by the one before.
    for (const auto& step : steps) {
        const POINT at = plat::CInputSimulator::OnScreen(list, step.x, middle);
        if (step.doubleClick)
            input.DoubleClick(at);
        else
            input.Click(at);
        EXPECT_EQ(RowItems(), step.rows) << step.label;
    }
    EXPECT_EQ(RowItems()[static_cast<std::size_t>(SelectedRow())], root) << "the clicks selected the row";
    // Drops the messages recorded so far, so only the leaf's double click is counted.
    TakeMessages();
    // The root is expanded by now, so the leaf is at row 2.
    const RECT leafLabel = RowPart(list, 2, LVIR_LABEL);
    input.DoubleClick(plat::CInputSimulator::OnScreen(list, leafLabel.left + 5, (leafLabel.top + leafLabel.bottom) / 2));
    EXPECT_EQ(Expansions(TakeMessages()), 0) << "a double click on an item without children toggles nothing";
}

TEST_F(TreeListTest, KeysExpandCollapseAndMoveAlongTheTable)
{
    const int r = Add(u"R");
    const int a = Add(u"A", r);
    const int a1 = Add(u"A1", a);
    const int b = Add(u"B");
    // Every step starts from the selection left by the previous step.
    m_tree.SelectItem(r, true);
    const struct {
        const char* label;
        int code;
        Rows rows;
        int selected;
    } steps[] = {{"+ expands", VK_ADD, {r, a, b}, r},
                 {"- collapses", VK_SUBTRACT, {r, b}, r},
                 {"- on a collapsed item: nothing", VK_SUBTRACT, {r, b}, r},
                 {"Return expands", VK_RETURN, {r, a, b}, r},
                 {"Return on an expanded item: nothing", VK_RETURN, {r, a, b}, r},
                 {"Right on an expanded item goes to its child", VK_RIGHT, {r, a, b}, a},
                 {"Right on a collapsed item expands", VK_RIGHT, {r, a, a1, b}, a},
                 {"Left on an expanded item collapses", VK_LEFT, {r, a, b}, a},
                 {"Left on a collapsed item goes to its parent", VK_LEFT, {r, a, b}, r},
                 {"Left collapses the root", VK_LEFT, {r, b}, r},
                 {"* expands everything", VK_MULTIPLY, {r, a, a1, b}, r},
                 {"the character a: nothing", 'a', {r, a, a1, b}, r},
                 {"the character m (109) collapses", 'm', {r, b}, r},
                 {"the character k (107) expands", 'k', {r, a, a1, b}, r}};
    for (const auto& step : steps) {
        m_tree.OnKey(step.code);
        EXPECT_EQ(RowItems(), step.rows) << step.label;
        EXPECT_EQ(RowItems()[static_cast<std::size_t>(SelectedRow())], step.selected) << step.label << ": selected";
    }
    LVITEMW none;
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Index -1 applies the state change to every row of the list.
    SendMessageW(m_tree.Window(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    m_tree.OnKey(VK_SUBTRACT);
    EXPECT_EQ(RowItems(), (Rows{r, a, a1, b})) << "no selected row: nothing";
}

TEST_F(TreeListTest, ATipShowsOnlyALabelThatRunsPastTheListsRightEdge)
{
    HWND tip = m_tree.ToolTipWindow();
    ASSERT_NE(tip, nullptr) << "a tip window with the list";
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "one tool, the list";
    LVCOLUMNW narrow;
    narrow.mask = LVCF_WIDTH;
    // A 40-pixel column: the first label overflows its column but still fits the 480-pixel client
    // area, while 120 W's run past its right edge.
    narrow.cx = 40;
    SendMessageW(m_tree.Window(), LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&narrow));
    display::STreeListItemSpec spec;
    spec.label = u"A label that fits";
    m_tree.InsertItem(spec);
    spec.label = std::u16string(120, u'W');
    m_tree.InsertItem(spec);
    const struct {
        const char* label;
        int row;
        std::u16string text;
    } cases[] = {{"fits the client area though not its column", 0, u""},
                 {"runs past the right edge: cut to the buffer", 1, std::u16string(79, u'W')},
                 {"no row under the cursor", 5, u""}};
    for (const auto& c : cases) {
        // Row 5 has no item, so row 1 only gives the x; y = 370 lies below both rows in the
        // 380-pixel list.
        const RECT label = RowPart(m_tree.Window(), std::min(c.row, 1), LVIR_LABEL);
        const int y = c.row > 1 ? 370 : (label.top + label.bottom) / 2;
        const POINT at = plat::CInputSimulator::OnScreen(m_tree.Window(), label.left + 2, y);
        // The request carries no point, so the row under the real cursor decides the tip.
        SetCursorPos(at.x, at.y);
        NMTTDISPINFOW request;
        request.hdr.hwndFrom = tip;
        // idFrom carries the list's handle, which the routing uses to find the tree.
        request.hdr.idFrom = reinterpret_cast<UINT_PTR>(m_tree.Window());
        request.hdr.code = TTN_GETDISPINFOW;
        // Sent to the parent so it takes the same route as a real tip notification.
        SendMessageW(m_parent, WM_NOTIFY, request.hdr.idFrom, reinterpret_cast<LPARAM>(&request));
        // A null lpszText counts as no tip, the same as an empty one.
        EXPECT_EQ(std::u16string(request.lpszText ? request.lpszText : u""), c.text) << c.label;
    }
}
