#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/ListViewFace.h"
#include "platform/ui/host/tests/HostTestSupport.h"
#include "testsupport/platform/ScriptClient.h"

#include <string>

namespace {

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
        plat::CExtender* child = nullptr;
        ASSERT_EQ(Form().Controls().Add(plat::CListViewFace::kKind, u"lstEvents", nullptr, &child), S_OK);
        m_list = CScriptObject(plat::CComPtr<IDispatch>(child->Object()));
        m_window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(m_list.Get(u"hWnd").value.llVal));
    }

    CScriptObject m_list;
    HWND m_window = nullptr;
};

TEST_F(CListViewFaceTest, ColumnHeadersAddColumnsInTwipsToTheListViewWindow)
{
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(ClassOf(m_window), u"SysListView32");
    const CScriptObject columns = m_list.Get(u"ColumnHeaders").Object();
    const auto missing = plat::CVariant::Missing();
    const CScriptObject entry = columns.Call(u"Add", {missing, missing, u"Entry", 1500}).Object();
    columns.Call(u"Add", {missing, missing, u"Time", 3000});
    const SScriptResult first = columns.Call(u"Add", {1, missing, u"First", 300});
    EXPECT_EQ(first.hr, S_OK) << "inserted before the first";
    EXPECT_EQ(columns.Get(u"Count").value.lVal, 3);
    EXPECT_EQ(SendMessageW(m_window, LVM_GETCOLUMNWIDTH, 1, 0), 100) << "1500 twips";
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
        EXPECT_NE(row.Invoke(row.IdOf(u"SubItems"), DISPATCH_PROPERTYPUT, {0, u"x"}).hr, S_OK) << "sub-items count from 1";
    }
    EXPECT_EQ(items.Get(u"Count").value.lVal, 2);
    EXPECT_EQ(CellText(m_window, 0, 0), u"1");
    EXPECT_EQ(CellText(m_window, 1, 2), u"OFF");
    EXPECT_EQ(std::u16string(items.Get(u"Item", {1}).Object().Get(u"SubItems", {1}).value.bstrVal), u"10:00");
    items.Call(u"Clear");
    EXPECT_EQ(SendMessageW(m_window, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(m_window, LVM_GETCOLUMNWIDTH, 2, 0), 1000 / 15) << "the columns stay";
}
