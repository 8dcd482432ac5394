/*
 * Checks the tree list control, which keeps every inserted item as a node with a parent handle and
 * gives list-view rows only to items whose ancestors are all expanded, valid and menu-visible.
 * Each test builds a tree with the fixture's Add, Expand and Collapse helpers. It then compares
 * RowItems with the expected items in row order and TakeMessages with the notifications the parent
 * received: 1125 for a selection, 1126 for an expansion and 1127 for a collapse. Further cases
 * cover host menus, conditional labels, the stacked redraw counter, the wait cursor and requests
 * made from inside notification handlers, which are queued rather than run recursively.
 */
#include "TreeListTestSupport.h"

#include "platform/com/SafeArray.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/outside/lensroot/Logger.h"
#include "platform/ui/commctrl/ImageList.h"

#include <string>
#include <vector>

using display::CTreeListCtrl;
using display::CTreeListItem;
using guimodel::CTableGuiModel;
using plat::CVariant;

namespace {

using Messages = std::vector<SParentMessage>;
using Rows = std::vector<int>;

// One entry of a host's menu: name, flags, entry kind.
std::vector<CVariant> MenuEntry(const char16_t* name, int flags, CVariant kind = CVariant(SHORT{0}))
{
    // A host menu row has three columns: the entry name, its flags as a 16-bit integer and an
    // entry kind that defaults to a 16-bit zero; UpdateMenu hides an entry whose kind has another
    // variant type.
    return {CVariant(name), CVariant(SHORT(flags)), std::move(kind)};
}

} // namespace

TEST(TreeListItemTest, StartValuesAndIndexedIds)
{
    display::STreeListItemSpec spec;
    // "__3" is an indexed id because two underscores are followed by a digit, as the IsIndexedId
    // cases below show.
    spec.id = u"__3";
    spec.label = u"Menu";
    spec.iconCode = 0x1105;
    spec.type = 5;
    spec.menuVisible = false;
    spec.parent = 7;
    // The second argument becomes the item's level; a new item starts collapsed, shown and valid,
    // and has no row until a row is given to it.
    const CTreeListItem item(spec, 2);
    EXPECT_EQ(item.level, 2) << "level";
    EXPECT_EQ(item.iconCode, 0x1105) << "icon code";
    EXPECT_EQ(item.texts[0], u"Menu") << "label";
    EXPECT_TRUE(item.texts[1].empty() && item.texts[2].empty()) << "value and unit start empty";
    EXPECT_TRUE(item.collapsed) << "collapsed";
    EXPECT_TRUE(item.shown && item.valid && item.displayValid) << "shown, valid, display valid";
    EXPECT_FALSE(item.menuVisible) << "menu visible as given";
    EXPECT_EQ(item.parent, 7) << "parent";
    EXPECT_EQ(item.row, -1) << "no row";
    EXPECT_EQ(item.type, 5) << "type";
    EXPECT_TRUE(item.indexedId) << "indexed id";

    const struct {
        const char* label;
        const char16_t* id;
        bool indexed;
    } cases[] = {{"__0", u"__0", true},   {"__12x", u"__12x", true}, {"__", u"__", false}, {"__a", u"__a", false},
                 {"_1x", u"_1x", false}, {"x__1", u"x__1", false}, {"empty", u"", false}};
    // An indexed id needs exactly the prefix "__" followed by at least one digit; anything may
    // follow the digits ("__12x"), but a bare "__", a letter after the prefix, a single
    // underscore, a prefix later in the string or an empty id does not count.
    for (const auto& c : cases)
        EXPECT_EQ(CTreeListItem::IsIndexedId(c.id), c.indexed) << c.label;
}

TEST_F(TreeListTest, TheListCarriesItsIdTheThreeStateImagesAndIsFoundByItsWindow)
{
    HWND list = m_tree.Window();
    // The list window keeps the control id the fixture gave it at creation, which the parent uses
    // to tell its controls apart.
    EXPECT_EQ(GetDlgCtrlID(list), 101) << "the control id stays the module's";
    EXPECT_EQ(CTreeListCtrl::FromWindow(list), &m_tree) << "found by its window";
    EXPECT_EQ(CTreeListCtrl::FromWindow(m_parent), nullptr) << "another window names no tree list";
    auto states = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_STATE, 0));
    // StateImage values 1, 2 and 3 used below index this list: 1 for plus, 2 for minus, 3 for
    // blank.
    EXPECT_EQ(ImageList_GetImageCount(states), 3) << "plus, minus, blank";
    // Created on the heap so that deleting it shows the destructor destroys the list and tip
    // windows and drops the window-to-control mapping.
    auto* other = new CTreeListCtrl;
    ASSERT_TRUE(other->Create(m_parent, RECT{0, 0, 10, 10}, 102)) << "a second list";
    HWND otherList = other->Window();
    HWND otherTip = other->ToolTipWindow();
    EXPECT_EQ(CTreeListCtrl::FromWindow(otherList), other) << "each list maps to its own";
    delete other;
    EXPECT_EQ(CTreeListCtrl::FromWindow(otherList), nullptr) << "gone with its tree list";
    EXPECT_FALSE(IsWindow(otherList)) << "its window is destroyed with it";
    EXPECT_FALSE(IsWindow(otherTip)) << "and its tip window";
}

TEST_F(TreeListTest, ARootGetsItsRowAtOnceAChildAtItsParentsNextExpansion)
{
    // With language "de", a unit text of the form "m|de|Meter|en|metre" is displayed as the text
    // after "de", while the item keeps the whole string.
    m_tree.SetLanguage(u"de");
    const int root = Add(u"R", -1, 6);
    m_tree.SetColumnText(root, 2, u"m|de|Meter|en|metre");
    m_tree.SetColumnText(root, 1, u" 42 ");
    EXPECT_EQ(RowItems(), Rows{root}) << "a root's row";
    EXPECT_EQ(StateImage(0), 3) << "no children: blank";
    EXPECT_EQ(Image(0), 6) << "image from the icon code";
    EXPECT_EQ(CellText(0, 0), u"Label R") << "label";
    EXPECT_EQ(CellText(0, 1), u" 42 ") << "value as given";
    EXPECT_EQ(CellText(0, 2), u"Meter") << "unit in the list's language";
    EXPECT_EQ(m_tree.Item(root)->texts[2], u"m|de|Meter|en|metre") << "the unit is kept unfiltered";

    // A child of a collapsed parent gets no row; it only gives the parent its plus and switches
    // icon code 6 to 0.
    const int child = Add(u"C", root, 7);
    EXPECT_EQ(RowItems(), Rows{root}) << "the child waits for the expansion";
    EXPECT_EQ(StateImage(0), 1) << "the first child gives the parent its plus";
    EXPECT_EQ(m_tree.Item(root)->iconCode, 0) << "the open folder 6 becomes the closed folder 0";

    // Expanding inserts the child's row directly under its parent, indents it by its level and
    // switches the parent's icon code back to 6.
    Expand(root);
    EXPECT_EQ(RowItems(), (Rows{root, child})) << "rows after the expansion";
    EXPECT_EQ(StateImage(0), 2) << "minus on the expanded parent";
    EXPECT_EQ(m_tree.Item(root)->iconCode, 6) << "the folder opens";
    EXPECT_EQ(StateImage(1), 3) << "the child has no children";
    EXPECT_EQ(Image(1), 7) << "the child's folder as given";
    LVITEMW indent;
    indent.mask = LVIF_INDENT;
    indent.iItem = 1;
    SendMessageW(m_tree.Window(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&indent));
    EXPECT_EQ(indent.iIndent, 1) << "indented by its level";
    EXPECT_EQ(TakeMessages(), Messages{Expanded(root)}) << "1126 for the expanded item";
    ExpectRowsConsistent("after the expansion");
}

TEST_F(TreeListTest, InsertsOutOfDepthFirstOrderOrUnderUnknownParentsAreRefused)
{
    // Handles are numbered in insertion order, so a = 0, a1 = 1 and b = 2.
    const int a = Add(u"A");
    const int a1 = Add(u"A1", a);
    const int b = Add(u"B");
    const struct {
        const char* label;
        int parent;
    } cases[] = {{"an earlier subtree's item", a1}, {"an earlier root", a}, {"past the last item", 3},
                 {"a negative handle", -2}};
    for (const auto& c : cases) {
        display::STreeListItemSpec spec;
        spec.id = u"X";
        spec.parent = c.parent;
        EXPECT_EQ(m_tree.InsertItem(spec), -1) << c.label;
        EXPECT_EQ(m_tree.ItemCount(), 3) << c.label << ": nothing added";
        EXPECT_TRUE(m_tree.Item(a)->children.size() == 1 && m_tree.Item(b)->children.empty()) << c.label;
    }
    EXPECT_EQ(Add(u"B1", b), 3) << "under the last item";
    // B2 may go under b because b is an ancestor of the last item, B1 (handle 3).
    EXPECT_EQ(Add(u"B2", b), 4) << "under an ancestor of the last item";
}

TEST_F(TreeListTest, ExpandAllOpensEveryLevelAndCollapseTakesTheSubtreesRows)
{
    const int root = Add(u"R");
    const int m = Add(u"M", root);
    const int m1 = Add(u"M1", m);
    const int n = Add(u"N", root);
    const int n1 = Add(u"N1", n);
    const int other = Add(u"O");
    m_tree.SetColumnText(other, 1, u"7");
    // The second argument expands the whole subtree; leaves without children are also marked
    // expanded, so M1 and N1 send 1126 too.
    Expand(root, true);
    EXPECT_EQ(RowItems(), (Rows{root, m, m1, n, n1, other})) << "all levels";
    EXPECT_EQ(TakeMessages(), (Messages{Expanded(root), Expanded(m), Expanded(m1), Expanded(n), Expanded(n1)}))
        << "1126 for every expanded item of the subtree";
    // Root O moves from row 1 to row 5 as four rows are inserted above it, and its column texts
    // move with it.
    EXPECT_EQ(m_tree.Item(other)->row, 5) << "a later root renumbered";
    EXPECT_EQ(CellText(5, 1), u"7") << "its texts kept";

    Collapse(m);
    EXPECT_EQ(RowItems(), (Rows{root, m, n, n1, other})) << "M's child gone";
    EXPECT_EQ(TakeMessages(), Messages{Collapsed(m)}) << "1127 for the collapsed item";
    Collapse(root);
    EXPECT_EQ(RowItems(), (Rows{root, other})) << "only the roots";
    ExpectRowsConsistent("after the collapses");
    Expand(root);
    // Collapsing R keeps its children's own expanded flags, so expanding R again brings back N's
    // child but not M's.
    EXPECT_EQ(RowItems(), (Rows{root, m, n, n1, other})) << "N stayed expanded below, M collapsed";
    ExpectRowsConsistent("after expanding again");
}

TEST_F(TreeListTest, ExpandingMenuInvisibleChildrenInsertsNothingYetSends1126)
{
    const int root = Add(u"R");
    // The helper's further arguments are icon code, type and menu visibility; false leaves the
    // child menu-invisible.
    Add(u"A", root, 0, 0, false);
    Add(u"B", root, 0, 0, false);
    Expand(root);
    EXPECT_EQ(RowItems(), Rows{root}) << "no rows for menu-invisible children";
    EXPECT_EQ(TakeMessages(), Messages{Expanded(root)}) << "still announced";
    // The parent still shows minus and sends 1126 even though none of its children got a row.
    EXPECT_EQ(StateImage(0), 2) << "shown expanded";
}

TEST_F(TreeListTest, CollapsingAroundASelectedDescendantSelectsTheItemFirst)
{
    const int root = Add(u"R");
    const int a = Add(u"A", root);
    const int a1 = Add(u"A1", a);
    Expand(root, true);
    // True in this call makes the host hear of the pick, as the 1125 checked next shows.
    ASSERT_TRUE(m_tree.SelectItem(a1, true)) << "the descendant selected";
    EXPECT_EQ(TakeMessages().back(), SelChanged(a1)) << "1125 for the user's pick";
    Collapse(root);
    // A row about to disappear while selected first moves the selection to the collapsing item, so
    // 1125 for the root comes before 1127.
    EXPECT_EQ(TakeMessages(), (Messages{SelChanged(root), Collapsed(root)})) << "the selection moves, then 1127";
    EXPECT_EQ(SelectedRow(), 0) << "the root's row selected";
    EXPECT_EQ(RowItems(), Rows{root}) << "the subtree's rows gone";
}

TEST_F(TreeListTest, HidingAndShowingRestoresTheRowsAndReannouncesTheParent)
{
    const int root = Add(u"R");
    const int a = Add(u"A", root);
    const int a1 = Add(u"A1", a);
    const int a2 = Add(u"A2", a);
    const int b = Add(u"B", root);
    Expand(root, true);
    TakeMessages();
    // SetValidity(false) removes the whole subtree's rows without notifying the parent.
    m_tree.SetValidity(a, false);
    EXPECT_EQ(RowItems(), (Rows{root, b})) << "the hidden subtree's rows gone";
    EXPECT_EQ(m_tree.Item(b)->row, 1) << "B renumbered";
    EXPECT_TRUE(TakeMessages().empty()) << "hiding announces nothing";
    m_tree.SetDisplayValidity(a, false);
    EXPECT_TRUE(m_tree.Item(a)->valid == false && m_tree.Item(a)->displayValid == false) << "both flags kept";
    m_tree.SetValidity(a, true);
    // An item needs both valid and displayValid to be true before its subtree's rows come back.
    EXPECT_EQ(RowItems(), (Rows{root, b})) << "still display invalid";
    m_tree.SetDisplayValidity(a, true);
    EXPECT_EQ(RowItems(), (Rows{root, a, a1, a2, b})) << "restored in their places";
    // Showing the subtree again re-announces the parent as collapsed and then expanded.
    EXPECT_EQ(TakeMessages(), (Messages{Collapsed(root), Expanded(root)})) << "the parent re-announced";
    ExpectRowsConsistent("after showing again");
}

TEST_F(TreeListTest, SelectItemExpandsUpToNineLevelsThenTakesTheNearestVisibleItem)
{
    const struct {
        const char* label;
        int levels;
        int selectedLevel;
    } cases[] = {{"three collapsed levels", 3, 3}, {"ten levels give up after nine", 10, 9}};
    // Each case builds a chain of levels + 1 items, each the child of the one before, so an item's
    // handle equals its level and, once expanded, its row.
    for (const auto& c : cases) {
        CTreeListCtrl tree;
        ASSERT_TRUE(tree.Create(m_parent, RECT{0, 0, 400, 300}, 103)) << c.label;
        display::STreeListItemSpec spec;
        spec.id = u"L";
        tree.InsertItem(spec);
        for (int level = 1; level <= c.levels; ++level) {
            spec.parent = level - 1;
            tree.InsertItem(spec);
        }
        TakeMessages();
        EXPECT_TRUE(tree.SelectItem(c.levels, false)) << c.label;
        int expansions = 0;
        for (const SParentMessage& message : TakeMessages())
            expansions += message.message == CTreeListCtrl::kItemExpanded ? 1 : 0;
        // SelectItem makes at most nine expansion attempts; with ten levels the deepest item gets
        // no row and its nearest visible ancestor, at level 9, is selected.
        EXPECT_EQ(expansions, std::min(c.levels, 9)) << c.label << ": one expansion per attempt";
        // LVM_GETNEXTITEM from -1 with LVNI_SELECTED returns the first selected row, or -1 when
        // none is selected.
        const int row = static_cast<int>(SendMessageW(tree.Window(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        EXPECT_EQ(row, c.selectedLevel) << c.label << ": the selected row";
        EXPECT_EQ(tree.Item(c.selectedLevel)->row, row) << c.label;
    }
}

TEST_F(TreeListTest, SelectItemIgnoresHandlesThatNameNoItemAndClampsAtTheEnd)
{
    const int root = Add(u"R");
    const int child = Add(u"C", root, 0, 0, false);
    EXPECT_FALSE(m_tree.SelectItem(-1, true)) << "a negative handle";
    EXPECT_EQ(SelectedRow(), -1) << "nothing selected";
    // Handle 99 is clamped to the last item, the child; it has no row because it is
    // menu-invisible, so its parent's row 0 is selected instead.
    EXPECT_TRUE(m_tree.SelectItem(99, true)) << "past the end: the last item";
    EXPECT_EQ(SelectedRow(), 0) << "the menu-invisible last item gives the root before it";
    EXPECT_EQ(m_tree.Item(child)->row, -1) << "the hidden child got no row";
}

TEST_F(TreeListTest, SelectionNotificationsReportOnlyAPlainSelectedAndFocusedState)
{
    const int root = Add(u"R");
    const struct {
        const char* label;
        UINT newState;
        bool reported;
    } cases[] = {{"selected and focused", LVIS_SELECTED | LVIS_FOCUSED, true},
                 {"with a state image", LVIS_SELECTED | LVIS_FOCUSED | INDEXTOSTATEIMAGEMASK(2), true},
                 {"selected only", LVIS_SELECTED, false},
                 {"with another bit", LVIS_SELECTED | LVIS_FOCUSED | 0x0004, false},
                 {"losing the selection", 0, false}};
    for (const auto& c : cases) {
        NMLISTVIEW change;
        change.iItem = 0;
        change.uNewState = c.newState;
        // OnItemChanged returns 1 for every state, whether or not it tells the parent.
        EXPECT_EQ(m_tree.OnItemChanged(change), 1) << c.label << ": answered as handled";
        EXPECT_EQ(TakeMessages(), c.reported ? Messages{SelChanged(root)} : Messages{}) << c.label;
    }
    NMLISTVIEW nowhere;
    nowhere.iItem = 5;
    nowhere.uNewState = LVIS_SELECTED | LVIS_FOCUSED;
    // Row 5 does not exist, so no notification is sent.
    m_tree.OnItemChanged(nowhere);
    EXPECT_TRUE(TakeMessages().empty()) << "a row that does not exist";
}

TEST_F(TreeListTest, ExpandPathMatchesEverySegmentOrDoesNothing)
{
    const int r = Add(u"R");
    const int a = Add(u"A", r);
    const int a1 = Add(u"A1", a);
    const int b = Add(u"B", r);
    const int b1 = Add(u"B1", b);
    const int s = Add(u"S");
    // Segments are matched level by level starting at the roots, and a search stays inside the
    // subtree of the segment matched before. Empty segments are skipped, and text after '|' holds
    // options, where Jump=true reports only the last selection. If any segment fails to match,
    // nothing is expanded or selected.
    const struct {
        const char* label;
        const char16_t* path;
        Messages selections;
        Rows rows;
        int selected;
    } cases[] = {
        {"an unknown segment", u"R/X", {}, {r, s}, -1},
        {"a segment at the wrong level", u"A", {}, {r, s}, -1},
        {"every step reported", u"R/A/A1", {SelChanged(r), SelChanged(a), SelChanged(a1)}, {r, a, a1, b, s}, a1},
        {"jump reports the last", u"/R//A/A1|Jump=true|", {SelChanged(a1)}, {r, a, a1, b, s}, a1},
        {"no jump in the options", u"R/B|x|Jump=false", {SelChanged(r), SelChanged(b)}, {r, a, b, b1, s}, b},
        {"a segment of a deeper level", u"R/A1", {}, {r, s}, -1},
        {"a search stays inside its root", u"S/A", {}, {r, s}, -1},
    };
    for (const auto& c : cases) {
        // Every case starts from a collapsed tree with nothing selected or focused on any row
        // (index -1 means all rows), so a case's rows and 1125 messages come only from ExpandPath.
        Collapse(r);
        Collapse(a);
        Collapse(b);
        LVITEMW none;
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(m_tree.Window(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        TakeMessages();
        m_tree.ExpandPath(c.path);
        Messages selections;
        for (const SParentMessage& message : TakeMessages())
            if (message.message == CTreeListCtrl::kSelChanged)
                selections.push_back(message);
        EXPECT_EQ(selections, c.selections) << c.label << ": 1125 from the walk only";
        EXPECT_EQ(RowItems(), c.rows) << c.label << ": rows";
        const int selectedRow = SelectedRow();
        EXPECT_EQ(selectedRow < 0 ? -1 : RowItems()[static_cast<std::size_t>(selectedRow)], c.selected)
            << c.label << ": the selected item";
    }
}

TEST_F(TreeListTest, ExpandRootAnnouncesTheRootsAndExpandsOnlyRootsWithMenusBelow)
{
    const int withMenu = Add(u"R1");
    const int menu = Add(u"M", withMenu);
    Add(u"V", menu);
    const int leaves = Add(u"R2");
    Add(u"V2", leaves);
    const int lone = Add(u"R3");
    const struct {
        const char* label;
        int level;
        Rows rows;
    } cases[] = {{"level 0 expands nothing", 0, {withMenu, leaves, lone}},
                 {"level 1: the root with a menu", 1, {withMenu, menu, leaves, lone}},
                 {"level 5 counts as level 1", 5, {withMenu, menu, leaves, lone}}};
    for (const auto& c : cases) {
        Collapse(withMenu);
        TakeMessages();
        m_tree.SetInitialExpandLevel(c.level);
        // Whatever the level, each root is announced to the given command window as expanded, with
        // code 3.
        m_tree.ExpandRoot(m_parent, 3);
        Messages announced;
        for (const SParentMessage& message : TakeMessages())
            if (message.code == 3)
                announced.push_back(message);
        EXPECT_EQ(announced, (Messages{{CTreeListCtrl::kItemExpanded, 3, withMenu},
                                       {CTreeListCtrl::kItemExpanded, 3, leaves},
                                       {CTreeListCtrl::kItemExpanded, 3, lone}}))
            << c.label << ": every root to the command window";
        EXPECT_EQ(RowItems(), c.rows) << c.label;
    }
    // Without a command window ExpandRoot sends nothing.
    m_tree.ExpandRoot(nullptr, 3);
    EXPECT_TRUE(TakeMessages().empty()) << "no command window: nothing";
}

TEST_F(TreeListTest, UpdateMenuShowsTheEntriesOfTheHostsMenu)
{
    const int root = Add(u"R");
    const int a = Add(u"A", root);
    const int b = Add(u"B", root);
    const int c = Add(u"C", root);
    const int d = Add(u"D", root, 0, CTreeListItem::kAlwaysShownType, false);
    const int e = Add(u"E", root);
    Expand(root);
    // A has flags 0 and stays shown. B's flag 4 hides it, C's kind is a 32-bit integer and hides
    // it, and E's 0x104 has 4 in its low byte and hides it. D is not listed but is always-shown,
    // so it stays visible. The last row has an empty name.
    const CVariant menu = CTableGuiModel::Table({MenuEntry(u"A", 0), MenuEntry(u"B", 4), MenuEntry(u"C", 1, CVariant(3)),
                                                 MenuEntry(u"E", 0x104), {CVariant(), CVariant(SHORT{0}), CVariant(SHORT{0})}});
    m_tree.UpdateMenu(root, menu);
    const struct {
        int item;
        bool visible;
        const char* label;
    } expected[] = {{a, true, "a listed entry"},
                    {b, false, "flag 4 hides"},
                    {c, false, "an entry kind that is no 16-bit integer"},
                    {d, true, "type 5 always"},
                    {e, false, "flag 4 in the low byte"}};
    for (const auto& x : expected)
        EXPECT_EQ(m_tree.Item(x.item)->menuVisible, x.visible) << x.label;
    // Rows follow the new flags at once: only A and D stay under the expanded root.
    EXPECT_EQ(RowItems(), (Rows{root, a, d})) << "rows follow the menu";
    ExpectRowsConsistent("after the menu update");

    SAFEARRAY* vector = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    const struct {
        const char* label;
        CVariant menu;
    } misshaped[] = {{"no array", CVariant(u"A")},
                     {"a one-dimensional array", CVariant::Array(VT_VARIANT, vector)},
                     {"two columns", CTableGuiModel::Table({{CVariant(u"B"), CVariant(SHORT{0})}})}};
    // A menu that is not a two-dimensional array with three columns leaves every flag and row as
    // it was.
    for (const auto& m : misshaped) {
        m_tree.UpdateMenu(root, m.menu);
        EXPECT_EQ(RowItems(), (Rows{root, a, d})) << m.label << ": nothing changes";
    }
    // An item handle that names no item is ignored.
    m_tree.UpdateMenu(99, menu);
    EXPECT_EQ(RowItems(), (Rows{root, a, d})) << "an unknown item";
}

TEST_F(TreeListTest, UpdateMenuOfIndexedChildrenOnlyShowsTheAlwaysShownOnes)
{
    const int root = Add(u"R");
    const int element = Add(u"__1", root, 0, 0, false);
    const int plain = Add(u"P", root, 0, 0, false);
    const int always = Add(u"T", root, 0, CTreeListItem::kAlwaysShownType, false);
    // Because the root has an indexed child, the listed entry P stays hidden; only the
    // always-shown child becomes visible.
    m_tree.UpdateMenu(root, CTableGuiModel::Table({MenuEntry(u"P", 0)}));
    EXPECT_FALSE(m_tree.Item(element)->menuVisible) << "the element unchanged";
    EXPECT_FALSE(m_tree.Item(plain)->menuVisible) << "a listed entry unchanged";
    EXPECT_TRUE(m_tree.Item(always)->menuVisible) << "type 5 shown";
}

TEST_F(TreeListTest, ConditionalLabelsChooseTheLabelAndAnEmptyReferenceRepeatsTheLast)
{
    const int root = Add(u"R");
    // Rows are key, label and a third column. An empty key is skipped, and a repeated key keeps
    // its earlier label when the new label is empty while taking the new third column.
    m_tree.SetConditionalLabels(root, CTableGuiModel::Table({{CVariant(u"a"), CVariant(u"Alpha"), CVariant(u"x")},
                                                             {CVariant(u"b"), CVariant(u"Beta"), CVariant(u"y")},
                                                             {CVariant(u"a"), CVariant(u""), CVariant(u"z")},
                                                             {CVariant(u""), CVariant(u"Nothing"), CVariant()}}));
    const auto& table = m_tree.Item(root)->conditionalLabels;
    EXPECT_EQ(table.size(), 2u) << "an empty key is left out";
    EXPECT_EQ(table.at(u"a"), std::make_pair(std::u16string(u"Alpha"), std::u16string(u"z")))
        << "a repeated key keeps a non-empty text and takes a new one";
    EXPECT_EQ(CellText(0, 0), u"Label R") << "setting the table changes no label";
    const struct {
        const char* label;
        CVariant reference;
        const char16_t* shown;
    } steps[] = {{"a reference", CVariant(u" b "), u"Beta"},
                 {"an unknown reference", CVariant(u"c"), u"Beta"},
                 {"back to a", CVariant(u"a"), u"Alpha"}};
    for (const auto& step : steps) {
        m_tree.UpdateLabelRef(root, step.reference);
        EXPECT_EQ(CellText(0, 0), step.shown) << step.label;
    }
    m_tree.SetColumnText(root, 0, u"Changed");
    // The empty reference re-applies the last one, "a", which replaces the text set directly just
    // before.
    m_tree.UpdateLabelRef(root, CVariant(u""));
    EXPECT_EQ(CellText(0, 0), u"Alpha") << "an empty reference re-applies the last";
    const int other = Add(u"O");
    m_tree.UpdateLabelRef(other, CVariant(u""));
    EXPECT_EQ(CellText(1, 0), u"Label O") << "no last reference: nothing";
}

TEST_F(TreeListTest, AnIconSetWhileCollapsedShowsAfterTheExpansion)
{
    const int root = Add(u"R");
    const int child = Add(u"C", root);
    // The code is stored while the child has no row and applied when the row is created; 0x1105 is
    // shown as image 5.
    m_tree.SetIcon(child, 0x1105);
    Expand(root);
    EXPECT_EQ(Image(1), 5) << "the icon kept without a row";
    m_tree.SetIcon(child, 3);
    EXPECT_EQ(Image(1), 3) << "a row changes at once";
    // Each call names an unknown item or column 3, past the three texts, and must be ignored
    // without any effect on the rows.
    m_tree.SetIcon(42, 1);
    m_tree.SetColumnText(42, 0, u"x");
    m_tree.SetColumnText(child, 3, u"x");
    m_tree.SetValidity(-1, false);
    m_tree.SetMenuVisibility(42, false);
    Expand(42);
    Collapse(-3);
    EXPECT_EQ(RowItems(), (Rows{root, child})) << "unknown handles and columns change nothing";
}

TEST_F(TreeListTest, RedrawIsSuspendedOnceForNestedBatchesAndAnUnbalancedResumeIsLogged)
{
    std::vector<std::string> lines;
    // Every logged line is captured in lines until the previous sink is put back at the end.
    const Logger::Sink before = Logger::SetSink([&](std::string_view line) { lines.emplace_back(line); });
    const int root = Add(u"R");
    Add(u"C", root);
    m_redraws.clear();
    Expand(root, true);
    // m_redraws records the redraw switches the list received: one off and one on around the whole
    // queue run, however many items it expanded.
    EXPECT_EQ(m_redraws, (std::vector<bool>{false, true})) << "one suspension around the queue run";
    EXPECT_EQ(CTreeListCtrl::StackedRedrawCount(), 0) << "balanced";
    // A true call counts the shared counter down and logs every value below zero; the two false
    // calls that follow count it back up to 0.
    m_tree.SetStackedRedraw(true);
    m_tree.SetStackedRedraw(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"CTreeListCtrl::SetStackedRedraw Error Counter is -1",
                                               "CTreeListCtrl::SetStackedRedraw Error Counter is -2"}))
        << "each negative count logged";
    m_tree.SetStackedRedraw(false);
    m_tree.SetStackedRedraw(false);
    EXPECT_EQ(CTreeListCtrl::StackedRedrawCount(), 0) << "not corrected, brought back by the test";
    Logger::SetSink(before);
}

TEST_F(TreeListTest, RequestsFromNotificationHandlersAreQueuedNotRecursed)
{
    const int root = Add(u"R");
    const int a = Add(u"A", root);
    const int a1 = Add(u"A1", a);
    const int b = Add(u"B", root);
    bool busyInHandler = false;
    bool rowsUntouchedInHandler = false;
    bool requested = false;
    // The handler acts once, on the root's 1126; std::exchange sets requested, so a's later 1126
    // passes through untouched.
    m_onMessage = [&](const SParentMessage& message) {
        if (message != Expanded(root) || std::exchange(requested, true))
            return;
        // The point 150, 150 lies over the list, where ShowBusyCursor is expected to show the wait
        // cursor while a run is in progress.
        SetCursorPos(150, 150);
        busyInHandler = m_tree.ShowBusyCursor() && GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
        m_tree.SetValidity(b, false);
        Expand(a);
        // Inside the handler the nested SetValidity and Expand are only queued, so the rows are
        // still those of the first expansion.
        rowsUntouchedInHandler = RowItems() == Rows{root, a, b};
    };
    Expand(root);
    EXPECT_TRUE(rowsUntouchedInHandler) << "the nested requests waited for the running one";
    EXPECT_TRUE(busyInHandler) << "the wait cursor during the run, over the list";
    // After the running request finishes, the queued ones run in order: B is hidden and A is
    // expanded, which gives root, A, A1.
    EXPECT_EQ(RowItems(), (Rows{root, a, a1})) << "then both were carried out, in order";
    EXPECT_EQ(TakeMessages(), (Messages{Expanded(root), Expanded(a)})) << "notifications in order";
    ExpectRowsConsistent("after the nested requests");
    SetCursorPos(150, 150);
    EXPECT_FALSE(m_tree.ShowBusyCursor()) << "no run: no wait cursor";
}

TEST_F(TreeListTest, TheWaitCursorShowsOnlyOverTheList)
{
    const int root = Add(u"R");
    Add(u"C", root);
    bool busy = true;
    m_onMessage = [&](const SParentMessage&) {
        // The point 5, 5 lies outside the list, so no wait cursor is shown even during a run.
        SetCursorPos(5, 5);
        busy = m_tree.ShowBusyCursor();
    };
    Expand(root);
    EXPECT_FALSE(busy) << "the cursor outside the list";
}

TEST_F(TreeListTest, ASelectionTheListMovesWhileRowsGoReturnsToTheItemOrItsAncestor)
{
    // The fixture's list then moves the selection itself while rows are deleted; the control must
    // still put the selection on the nearest visible item.
    m_moveSelectionOnDelete = true;
    const int root = Add(u"R");
    const int a = Add(u"A", root);
    const int a1 = Add(u"A1", a);
    Expand(root, true);
    ASSERT_TRUE(m_tree.SelectItem(a1, true)) << "the deepest item selected";
    TakeMessages();
    // Hiding A deletes A1's selected row, so the selection ends on the root with a single 1125.
    m_tree.SetValidity(a, false);
    EXPECT_EQ(RowItems(), Rows{root}) << "the hidden subtree's rows gone";
    EXPECT_EQ(SelectedRow(), 0) << "the selection went back to the nearest visible ancestor";
    EXPECT_EQ(TakeMessages(), Messages{SelChanged(root)}) << "and the host heard of that one only";

    const int b = Add(u"B");
    const int b1 = Add(u"B1", b);
    const int c = Add(u"C");
    Expand(b);
    m_tree.SelectItem(b1, true);
    TakeMessages();
    Collapse(b);
    EXPECT_EQ(RowItems(), (Rows{root, b, c})) << "collapsed";
    // Collapsing B moved the selection to B before its child's row was deleted, so no second 1125
    // follows the 1127.
    EXPECT_EQ(TakeMessages(), (Messages{SelChanged(b), Collapsed(b)})) << "the collapse moved it first: no re-selection";
}
