/*
 * Checks the list-view control through its script dispatch and, alongside, through the Win32
 * list-view window it creates, so each script call can be compared with what the window holds. The
 * fixture adds one list view per test and keeps its extender, its script object and the window
 * handle read from its hWnd property. CellText and ClassOf read the window back by message and by
 * class name. AddLogbookRows builds a three-column, three-row sample, and RecordListViewEvents
 * logs raised events with the Index of their item or column. Script item and column positions
 * count from 1 while window rows and columns count from 0, and widths go in twips at 15 twips per
 * window pixel.
 */
#include "platform/ui/InputSimulator.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/ListViewFace.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/tests/HostTestSupport.h"
#include "testsupport/platform/ScriptClient.h"

#include <string>
#include <vector>

namespace {

// Reads one cell by sending LVM_GETITEMTEXTW with the row in wParam; that message uses only
// iSubItem, pszText and cchTextMax from the LVITEMW. The zeroed buffer makes a failed read return
// the empty string, and text is cut at 63 characters.
std::u16string CellText(HWND list, int row, int column)
{
    char16_t buffer[64] = {};
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// Returns the window's class name, or the empty string if GetClassNameW fails, since the buffer
// starts zeroed.
std::u16string ClassOf(HWND window)
{
    char16_t buffer[64] = {};
    GetClassNameW(window, buffer, 64);
    return buffer;
}

} // namespace

class CListViewFaceTest : public CHostTest {
protected:
    void SetUp() override
    {
        CHostTest::SetUp();
        ASSERT_EQ(Form().Controls().Add(plat::CListViewFace::kKind, u"lstEvents", nullptr, &m_child), S_OK);
        m_list = CScriptObject(plat::CComPtr<IDispatch>(m_child->Object()));
        // The hWnd property comes back as a 64-bit integer variant, converted through intptr_t to
        // a handle so the tests can message the window directly.
        m_window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(m_list.Get(u"hWnd").value.llVal));
    }

    // Three columns and the rows "1" to "3" under the keys "k1" to "k3".
    CScriptObject AddLogbookRows()
    {
        // Each column is added with index and key missing, so it is appended, and is 1500 twips
        // wide, which is 100 pixels in the window.
        const CScriptObject columns = m_list.Get(u"ColumnHeaders").Object();
        const auto missing = plat::CVariant::Missing();
        for (const char16_t* title : {u"Entry", u"Time", u"Status"})
            columns.Call(u"Add", {missing, missing, title, 1500});
        const CScriptObject items = m_list.Get(u"ListItems").Object();
        for (const char16_t* entry : {u"1", u"2", u"3"})
            EXPECT_EQ(items.Call(u"Add", {missing, plat::CVariant(std::u16string_view(std::u16string(u"k") + entry)), entry}).hr, S_OK);
        return items;
    }

    // The events the control raised, each with the Index of its one object parameter (0 without one).
    void RecordListViewEvents()
    {
        // Focus events are dropped so that a click records only the list's own events, such as
        // ItemClick then Click.
        m_child->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
            if (IsFocusEvent(event))
                return;
            LONG index = 0;
            // Only an event whose single parameter is an object reports an Index: ColumnClick on
            // the second header gives 2, and a plain Click gives 0.
            if (event.Count() == 1 && event.Parameter(0).vt == VT_DISPATCH)
                index = CScriptObject(plat::CComPtr<IDispatch>(event.Parameter(0).pdispVal)).Get(u"Index").value.lVal;
            m_listViewEvents.emplace_back(event.Name(), index);
        });
    }

    static std::u16string ListViewText(const SScriptResult& result)
    {
        // Any result that is not a non-null BSTR reads as the empty string.
        return result.value.vt == VT_BSTR && result.value.bstrVal ? result.value.bstrVal : u"";
    }

    plat::CExtender* m_child = nullptr;
    CScriptObject m_list;
    HWND m_window = nullptr;
    std::vector<std::pair<std::u16string, LONG>> m_listViewEvents;
};

TEST_F(CListViewFaceTest, ColumnHeadersAddColumnsInTwipsToTheListViewWindow)
{
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(ClassOf(m_window), u"SysListView32");
    const CScriptObject columns = m_list.Get(u"ColumnHeaders").Object();
    const auto missing = plat::CVariant::Missing();
    const CScriptObject entry = columns.Call(u"Add", {missing, missing, u"Entry", 1500}).Object();
    columns.Call(u"Add", {missing, missing, u"Time", 3000});
    // Index 1 inserts First before Entry, so the window's columns become First, Entry, Time, and
    // Entry is window column 1: 1500 twips / 15 = 100 pixels.
    const SScriptResult first = columns.Call(u"Add", {1, missing, u"First", 300});
    EXPECT_EQ(first.hr, S_OK) << "inserted before the first";
    EXPECT_EQ(columns.Get(u"Count").value.lVal, 3);
    EXPECT_EQ(SendMessageW(m_window, LVM_GETCOLUMNWIDTH, 1, 0), 100) << "1500 twips";
    // Script positions count from 1, so item 2 is Entry and item 3 is Time; with three columns,
    // both index 9 on Add and item 4 are refused.
    EXPECT_EQ(columns.Get(u"Item", {2}).Object().Get(u"Width").value.fltVal, 1500.0f);
    EXPECT_EQ(std::u16string(columns.Get(u"Item", {3}).Object().Get(u"Text").value.bstrVal), u"Time");
    EXPECT_NE(columns.Call(u"Add", {9, missing, u"Far", 300}).hr, S_OK) << "an index past the end";
    EXPECT_NE(columns.Get(u"Item", {4}).hr, S_OK);
}

TEST_F(CListViewFaceTest, ListItemsAddRowsWithSubItemsAndClearThem)
{
    const CScriptObject columns = m_list.Get(u"ColumnHeaders").Object();
    const auto missing = plat::CVariant::Missing();
    for (const char16_t* title : {u"Entry", u"Time", u"Status"})
        columns.Call(u"Add", {missing, missing, title, 1000});
    const CScriptObject items = m_list.Get(u"ListItems").Object();
    for (const char16_t* entry : {u"1", u"2"}) {
        const CScriptObject row = items.Call(u"Add", {missing, missing, entry}).Object();
        ASSERT_FALSE(row.IsEmpty());
        EXPECT_EQ(row.Invoke(row.IdOf(u"SubItems"), DISPATCH_PROPERTYPUT, {1, u"10:00"}).hr, S_OK);
        EXPECT_EQ(row.Invoke(row.IdOf(u"SubItems"), DISPATCH_PROPERTYPUT, {2, entry == std::u16string(u"1") ? u"ON" : u"OFF"}).hr, S_OK);
        // SubItems counts from 1 and refuses index 0.
        EXPECT_NE(row.Invoke(row.IdOf(u"SubItems"), DISPATCH_PROPERTYPUT, {0, u"x"}).hr, S_OK) << "sub-items count from 1";
    }
    EXPECT_EQ(items.Get(u"Count").value.lVal, 2);
    EXPECT_EQ(CellText(m_window, 0, 0), u"1");
    // Window row 1 is the row added as 2, whose sub-item 2 was set to OFF.
    EXPECT_EQ(CellText(m_window, 1, 2), u"OFF");
    EXPECT_EQ(std::u16string(items.Get(u"Item", {1}).Object().Get(u"SubItems", {1}).value.bstrVal), u"10:00");
    items.Call(u"Clear");
    EXPECT_EQ(SendMessageW(m_window, LVM_GETITEMCOUNT, 0, 0), 0);
    // Clear drops the rows but keeps the columns: 1000 twips is 66 pixels by integer division.
    EXPECT_EQ(SendMessageW(m_window, LVM_GETCOLUMNWIDTH, 2, 0), 1000 / 15) << "the columns stay";
}

TEST_F(CListViewFaceTest, AHeldItemStaysItsOwnRowWhileOthersAreRemovedAndFailsOnceRemovedItself)
{
    const CScriptObject items = AddLogbookRows();
    // These held objects are kept across the removals below to check that each stays bound to its
    // own row rather than to a position.
    const CScriptObject first = items.Get(u"Item", {1}).Object();
    const CScriptObject third = items.Get(u"Item", {u"k3"}).Object();
    EXPECT_EQ(third.Put(u"Tag", u"third"), S_OK);
    // k2 is taken, so the add fails and the count stays 3.
    EXPECT_NE(items.Call(u"Add", {plat::CVariant::Missing(), u"k2", u"again"}).hr, S_OK) << "a key in use";
    EXPECT_NE(items.Get(u"Item", {u"k9"}).hr, S_OK) << "an unknown key";
    EXPECT_EQ(items.Get(u"Count").value.lVal, 3) << "a refused add leaves nothing behind";

    ASSERT_EQ(items.Call(u"Remove", {u"k2"}).hr, S_OK);
    EXPECT_EQ(SendMessageW(m_window, LVM_GETITEMCOUNT, 0, 0), 2) << "the window follows";
    // Removing k2 moves k3 from position 3 to 2 and from window row 2 to 1, where the OFF written
    // through it lands; row 0, k1, keeps an empty Status.
    EXPECT_EQ(third.Get(u"Index").value.lVal, 2) << "moved up with the removal";
    EXPECT_EQ(ListViewText(third.Get(u"Text")), u"3") << "still its own row";
    EXPECT_EQ(ListViewText(third.Get(u"Key")), u"k3");
    EXPECT_EQ(ListViewText(third.Get(u"Tag")), u"third");
    EXPECT_EQ(third.Invoke(third.IdOf(u"SubItems"), DISPATCH_PROPERTYPUT, {2, u"OFF"}).hr, S_OK);
    EXPECT_EQ(CellText(m_window, 1, 2), u"OFF") << "written to its own row";
    EXPECT_EQ(CellText(m_window, 0, 2), u"");

    ASSERT_EQ(items.Call(u"Remove", {1}).hr, S_OK);
    // Once its row is gone, the held first item refuses reads, writes and being made the
    // selection. Meanwhile third moves up to 1, and position 2 is past the one row left.
    EXPECT_EQ(first.Get(u"Text").hr, VbError(plat::kVbSubscriptOutOfRange)) << "a removed row's object";
    EXPECT_EQ(first.Put(u"Tag", u"x"), VbError(plat::kVbSubscriptOutOfRange));
    EXPECT_NE(m_list.Put(u"SelectedItem", plat::CVariant(first.Get())), S_OK) << "a removed row cannot be selected";
    EXPECT_EQ(third.Get(u"Index").value.lVal, 1);
    EXPECT_NE(items.Call(u"Remove", {2}).hr, S_OK) << "past the last row";
}

TEST_F(CListViewFaceTest, SelectedItemFollowsClicksAndCodeAndClicksRaiseTheirEvents)
{
    const CScriptObject items = AddLogbookRows();
    RecordListViewEvents();
    EXPECT_EQ(m_list.Get(u"SelectedItem").value.pdispVal, nullptr) << "Nothing before a selection";
    m_child->SetVisible(true);
    ASSERT_EQ(m_child->Move(0, 0, 6000, 3000), S_OK);
    m_site.Show();

    // LVM_GETITEMRECT reads the wanted part from the rect's left member on input, so LVIR_LABEL
    // there asks for the label bounds of window row 1, the row keyed k2.
    RECT second{LVIR_LABEL, 0, 0, 0};
    SendMessageW(m_window, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    plat::CInputSimulator input;
    input.Click(plat::CInputSimulator::OnScreen(m_window, (second.left + second.right) / 2,
                                                (second.top + second.bottom) / 2));
    using SEvents = std::vector<std::pair<std::u16string, LONG>>;
    // The click raises ItemClick for item 2 and then Click with no parameter, and the clicked row
    // becomes SelectedItem.
    EXPECT_EQ(m_listViewEvents, (SEvents{{u"ItemClick", 2}, {u"Click", 0}})) << "a click on the second row";
    EXPECT_EQ(m_list.Get(u"SelectedItem").Object().Get(u"Index").value.lVal, 2);
    EXPECT_EQ(items.Get(u"Item", {u"k2"}).Object().Get(u"Selected").value.boolVal, VARIANT_TRUE);

    m_listViewEvents.clear();
    // Each column is 100 pixels wide, so x = 150 falls in the second column's header, and y = 3
    // lies within the header strip.
    input.Click(plat::CInputSimulator::OnScreen(m_window, 150, 3));
    EXPECT_EQ(m_listViewEvents, (SEvents{{u"ColumnClick", 2}})) << "a click on the second column's header";
    // With row height h = bottom - top, 2 * bottom - top is the bottom of the third row, so 10
    // pixels lower lies below all rows.
    input.Click(plat::CInputSimulator::OnScreen(m_window, 50, 2 * second.bottom - second.top + 10));
    EXPECT_EQ(m_listViewEvents.back(), (std::pair<std::u16string, LONG>{u"Click", 0})) << "below the rows";

    m_listViewEvents.clear();
    // Item 3 selected in code is window row 2, which LVM_GETNEXTITEM from -1 returns as the first
    // selected row.
    EXPECT_EQ(m_list.Put(u"SelectedItem", plat::CVariant(items.Get(u"Item", {3}).Object().Get())), S_OK);
    EXPECT_EQ(SendMessageW(m_window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    EXPECT_TRUE(m_listViewEvents.empty()) << "a choice in code raises nothing";
    // The list view's own dispatch is not a list item, so it cannot be the selection.
    EXPECT_NE(m_list.Put(u"SelectedItem", plat::CVariant(m_list.Get())), S_OK) << "not an item";
    items.Call(u"Clear");
    EXPECT_EQ(m_list.Get(u"SelectedItem").value.pdispVal, nullptr) << "Nothing once the rows are gone";
}

TEST_F(CListViewFaceTest, ColumnHeadersAreFoundByKeyAndAHeldHeaderStaysItsOwnColumn)
{
    AddLogbookRows();
    const CScriptObject columns = m_list.Get(u"ColumnHeaders").Object();
    const auto missing = plat::CVariant::Missing();
    // AddLogbookRows already added three columns, so colMessage is the fourth and has Index 4.
    ASSERT_EQ(columns.Call(u"Add", {missing, u"colMessage", u"Message", 3000}).hr, S_OK);
    EXPECT_NE(columns.Call(u"Add", {missing, u"colMessage", u"Again", 3000}).hr, S_OK) << "a key in use";
    EXPECT_EQ(columns.Get(u"Count").value.lVal, 4) << "a refused add leaves nothing behind";
    const CScriptObject message = columns.Get(u"Item", {u"colMessage"}).Object();
    const CScriptObject entry = columns.Get(u"Item", {1}).Object();
    EXPECT_EQ(message.Get(u"Index").value.lVal, 4);

    // Removing column 1 drops Entry, so colMessage becomes Index 3 and window column 2, 3000 / 15
    // = 200 pixels wide; setting its Width to 1500 twips then makes that column 100.
    ASSERT_EQ(columns.Call(u"Remove", {1}).hr, S_OK);
    EXPECT_EQ(SendMessageW(m_window, LVM_GETCOLUMNWIDTH, 2, 0), 3000 / 15) << "the window's columns follow";
    EXPECT_EQ(message.Get(u"Index").value.lVal, 3) << "moved up with the removal";
    EXPECT_EQ(ListViewText(message.Get(u"Key")), u"colMessage");
    EXPECT_EQ(message.Put(u"Width", 1500), S_OK);
    EXPECT_EQ(SendMessageW(m_window, LVM_GETCOLUMNWIDTH, 2, 0), 100) << "written to its own column";
    // The held Entry header refuses reads once its column is removed.
    EXPECT_EQ(entry.Get(u"Text").hr, VbError(plat::kVbSubscriptOutOfRange)) << "a removed column's header";
    EXPECT_NE(columns.Get(u"Item", {u"nothing"}).hr, S_OK) << "an unknown key";
}
