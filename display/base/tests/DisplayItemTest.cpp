// Display items connect an attribute of a variable to a control's callback
// in an offline and an online row, one row enabled at a time.
#include "display/base/DisplayItem.h"
#include "display/base/QRStatus.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"

#include <gtest/gtest.h>

namespace {

using display::CDisplayItem;
using joinery::CRecordingObserverCallback;
using joinery::CScriptedSDKManager;
using joinery::kOfflineAccess;
using joinery::kOnlineAccess;

// Each test gets a new scripted manager holding the variable TEMP, a recording callback, and an
// item built with kind kObserveStatus. The helpers ask the manager how many sinks sit on TEMP for
// one access row and kind.
class DisplayItemTest : public ::testing::Test {
protected:
    // TEMP must exist before any connect, because connecting to a variable the manager does not
    // know fails with E_FAIL, as the NONE case below shows.
    void SetUp() override { m_manager->AddVariable(u"TEMP", 7); }

    // Row index 0 connects the offline row and any other index the online row. The manager and
    // callback are always the fixture's own.
    HRESULT Connect(CDisplayItem& item, LONG index, std::u16string_view name = u"TEMP")
    {
        return item.ConnectObserver(name, m_manager.Get(), m_callback.Get(), index);
    }
    // Counts sinks attached at the manager, whether enabled or not. Comparing this with Enabled
    // tells connecting apart from selecting.
    std::size_t Attached(LONG access, LONG kind = joinery::kObserveStatus) const
    {
        return m_manager->AttachedSinks(u"TEMP", access, kind);
    }
    // Counts only enabled sinks. A connected row that was never selected shows 1 in Attached and 0
    // here.
    std::size_t Enabled(LONG access, LONG kind = joinery::kObserveStatus) const
    {
        return m_manager->EnabledSinks(u"TEMP", access, kind);
    }
    // Pushes a status value for TEMP as if the manager saw a change. Only an enabled sink passes
    // it on to the callback.
    void Deliver(LONG access, LONG status) { m_manager->Deliver(u"TEMP", access, joinery::kObserveStatus, plat::CVariant(status)); }

    plat::CComPtr<CScriptedSDKManager> m_manager = plat::CreateComObject<CScriptedSDKManager>();
    plat::CComPtr<CRecordingObserverCallback> m_callback = plat::CreateComObject<CRecordingObserverCallback>();
    // The item's kind is set at construction and used when it connects. SetKind can change it
    // afterwards, as the failing-connect test shows.
    CDisplayItem m_item{joinery::kObserveStatus};
};

// The first manager given is kept even when that call answers 1 for lack of a callback. So the
// later connect attaches at the first manager, not at the one it passes. A successful connect
// attaches a sink that starts disabled.
TEST_F(DisplayItemTest, ConnectingNeedsAManagerAndACallbackAndKeepsTheFirstGiven)
{
    EXPECT_EQ(m_item.ConnectObserver(u"TEMP", m_manager.Get(), nullptr, 0), 1) << "no callback yet";
    EXPECT_EQ(m_item.GetSDKManager(), m_manager.Get()) << "the manager is kept";
    EXPECT_EQ(Attached(kOfflineAccess), 0u) << "nothing connected";

    const plat::CComPtr<CScriptedSDKManager> other = plat::CreateComObject<CScriptedSDKManager>();
    EXPECT_EQ(m_item.ConnectObserver(u"TEMP", other.Get(), m_callback.Get(), 0), 0) << "the callback comes";
    EXPECT_EQ(m_item.GetSDKManager(), m_manager.Get()) << "a manager given later is ignored";
    EXPECT_EQ(Attached(kOfflineAccess), 1u) << "attached at the first manager";
    EXPECT_EQ(Enabled(kOfflineAccess), 0u) << "attached disabled";
}

// ConnectCallbackObject needs the object to offer the observer callback interface. A null object,
// or one without that interface, gives E_NOINTERFACE and attaches nothing.
TEST_F(DisplayItemTest, ACallbackObjectConnectsThroughItsObserverCallbackFace)
{
    EXPECT_EQ(m_item.ConnectCallbackObject(u"TEMP", m_manager.Get(), nullptr, 0), E_NOINTERFACE) << "no object";
    // The manager seen through ISDKManager serves as an IUnknown that lacks the callback
    // interface.
    IUnknown* const withoutFace = static_cast<ISDKManager*>(m_manager.Get());
    EXPECT_EQ(m_item.ConnectCallbackObject(u"TEMP", m_manager.Get(), withoutFace, 0), E_NOINTERFACE)
        << "an object without the face";
    EXPECT_EQ(Attached(kOfflineAccess), 0u) << "nothing connected";
    EXPECT_EQ(m_item.ConnectCallbackObject(u"TEMP", m_manager.Get(), m_callback.Get(), 0), 0) << "a callback";
    EXPECT_EQ(Attached(kOfflineAccess), 1u) << "attached";
}

// Whether the manager refuses the kind or the variable, Connect answers E_FAIL and the row keeps
// no handle. EnableRow then answers 1, SelectRow still answers 0, and the row stays off.
TEST_F(DisplayItemTest, AFailingConnectLeavesTheRowEmpty)
{
    struct SCase {
        const char* what;
        LONG kind;
        const char16_t* variable;
    };
    const SCase cases[] = {
        {"a kind the manager refuses", 30, u"TEMP"},
        {"an unknown variable", joinery::kObserveStatus, u"NONE"},
    };
    for (const SCase& c : cases) {
        CDisplayItem item(c.kind);
        EXPECT_EQ(Connect(item, 0, c.variable), E_FAIL) << c.what;
        EXPECT_EQ(item.EnableRow(0), 1) << c.what << ": nothing to enable";
        EXPECT_EQ(item.SelectRow(0), 0) << c.what;
        EXPECT_FALSE(item.IsRowEnabled(0)) << c.what;
    }

    // A failed connect leaves the item usable: once the same item has a kind the manager accepts,
    // it connects.
    CDisplayItem status(30);
    EXPECT_EQ(Connect(status, 0), E_FAIL) << "kind 30";
    status.SetKind(joinery::kObserveStatus);
    EXPECT_EQ(Connect(status, 0), 0) << "falling back to kind 4";
}

// SetAttachMode sets the id that each row's deliveries carry to the callback. Selecting a row
// enables it and disables the other row. Selecting twice enables only once. EnableRow and
// DisableRow answer 1 when the row is already in that state.
TEST_F(DisplayItemTest, RowsAreEnabledOneAtATime)
{
    m_item.SetAttachMode(0, 10);
    m_item.SetAttachMode(1, 11);
    ASSERT_EQ(Connect(m_item, 0), 0);
    ASSERT_EQ(Connect(m_item, 1), 0);

    EXPECT_EQ(m_item.SelectRow(0), 0) << "select offline";
    EXPECT_EQ(m_item.SelectRow(0), 0) << "select offline again";
    EXPECT_EQ(Enabled(kOfflineAccess), 1u) << "enabled once";
    // Both rows get a value, but only the enabled offline row forwards it, so a single id, 10, is
    // recorded.
    Deliver(kOfflineAccess, 3);
    Deliver(kOnlineAccess, 4);
    EXPECT_EQ(m_callback->CallbackIds(), std::vector<LONG>{10}) << "only the offline row's value, with its mode";

    m_item.SelectRow(1);
    // Multiplying by 10 packs both counts into one number. A result of 1 means offline 0 and
    // online 1; 10 would mean the reverse.
    EXPECT_EQ(Enabled(kOfflineAccess) * 10 + Enabled(kOnlineAccess), 1u) << "online alone";
    Deliver(kOnlineAccess, 4);
    EXPECT_EQ(m_callback->CallbackIds(), (std::vector<LONG>{10, 11})) << "the online row's value";

    EXPECT_EQ(m_item.DisableRow(1), 0) << "disable online";
    EXPECT_EQ(m_item.DisableRow(1), 1) << "already disabled";
    EXPECT_EQ(m_item.EnableRow(0), 0) << "enable offline";
    EXPECT_EQ(m_item.EnableRow(0), 1) << "already enabled";
    EXPECT_EQ(m_item.DisableAllRows(), 0) << "disable all";
    EXPECT_EQ(Enabled(kOfflineAccess) + Enabled(kOnlineAccess), 0u) << "both off";
}

// Selecting row 1, which has no handle, still disables row 0, so both rows end up off.
TEST_F(DisplayItemTest, SelectingAnUnconnectedRowLeavesBothRowsOff)
{
    ASSERT_EQ(Connect(m_item, 0), 0);
    m_item.SelectRow(0);
    m_item.SelectRow(1);
    EXPECT_FALSE(m_item.IsRowEnabled(0)) << "row 0 disabled";
    EXPECT_FALSE(m_item.IsRowEnabled(1)) << "row 1 never connected";
    EXPECT_EQ(Enabled(kOfflineAccess), 0u) << "nothing enabled at the manager";
}

// Any nonzero index means the online row. SetAttachMode(2, 5) answers 2 yet sets row 1's mode,
// Connect with 2 attaches under kOnlineAccess, and SelectRow(2) enables row 1.
TEST_F(DisplayItemTest, AnIndexOtherThanZeroIsTheOnlineRow)
{
    EXPECT_EQ(m_item.SetAttachMode(2, 5), 2) << "the index comes back";
    ASSERT_EQ(Connect(m_item, 2), 0) << "index 2";
    EXPECT_EQ(Attached(kOnlineAccess), 1u) << "connected online";
    m_item.SelectRow(2);
    EXPECT_TRUE(m_item.IsRowEnabled(1)) << "status 2 selects row 1";
    Deliver(kOnlineAccess, 1);
    EXPECT_EQ(m_callback->CallbackIds(), std::vector<LONG>{5}) << "with row 1's attach mode";
}

// Connecting a row again detaches its earlier handle first, so the manager holds one sink and a
// delivery reaches the callback once. The new handle starts disabled even though the old one had
// been selected.
TEST_F(DisplayItemTest, ConnectingAgainDetachesTheEarlierHandle)
{
    ASSERT_EQ(Connect(m_item, 0), 0);
    m_item.SelectRow(0);
    ASSERT_EQ(Connect(m_item, 0), 0) << "connected again";
    EXPECT_EQ(Attached(kOfflineAccess), 1u) << "one attached handle";
    EXPECT_FALSE(m_item.IsRowEnabled(0)) << "the new handle starts disabled";
    m_item.SelectRow(0);
    Deliver(kOfflineAccess, 2);
    EXPECT_EQ(m_callback->Updates().size(), 1u) << "the callback is called once";
}

// DisconnectObservers answers 0 even when nothing was connected. It detaches both rows and
// releases the manager, so the next connect takes the manager anew.
TEST_F(DisplayItemTest, DisconnectingDetachesEverythingAndAConnectedAgainRowShowsValuesAgain)
{
    CDisplayItem never(joinery::kObserveStatus);
    EXPECT_EQ(never.DisconnectObservers(), 0) << "an item that never connected";
    EXPECT_EQ(never.GetSDKManager(), nullptr) << "no manager";

    ASSERT_EQ(Connect(m_item, 0), 0);
    ASSERT_EQ(Connect(m_item, 1), 0);
    m_item.SelectRow(0);
    Deliver(kOfflineAccess, 1);
    EXPECT_EQ(m_item.DisconnectObservers(), 0) << "disconnect";
    EXPECT_EQ(Attached(kOfflineAccess) + Attached(kOnlineAccess), 0u) << "both rows detached";
    EXPECT_EQ(m_item.GetSDKManager(), nullptr) << "the manager is released";

    ASSERT_EQ(Connect(m_item, 0), 0) << "connected again";
    m_item.SelectRow(0);
    Deliver(kOfflineAccess, 2);
    // The count of 2 includes the delivery of value 1 made before the disconnect.
    EXPECT_EQ(m_callback->Updates().size(), 2u) << "values arrive again";
}

// QRStatus starts at kOfflineStatus and keeps what SetStatus stores; kOnlineStatus reads back as
// 1. The three names are stored and returned unchanged.
TEST_F(DisplayItemTest, TheStatusIndexAndTheNamesAreKeptAsGiven)
{
    struct CControl : display::QRStatus {};
    CControl control;
    EXPECT_EQ(control.GetStatus(), display::kOfflineStatus) << "offline at start";
    control.SetStatus(display::kOnlineStatus);
    EXPECT_EQ(control.GetStatus(), 1) << "online";

    m_item.SetVariableName(u"TEMP");
    m_item.SetName2(u"two");
    m_item.SetName3(u"three");
    EXPECT_EQ(m_item.GetVariableName() + m_item.GetName2() + m_item.GetName3(), u"TEMPtwothree") << "names";
}

// ConnectObjectObserver keeps the manager from its first call and the callback from its second, so
// the third call needs only the id. A later connect with another id still attaches at MENU, after
// detaching the earlier handle.
TEST_F(DisplayItemTest, AnObjectIsConnectedByItsIdAndKeepsTheFirstIdGiven)
{
    m_manager->AddMenuObject(u"MENU", 900);
    const auto menu = CScriptedSDKManager::MakeObjectID(kOnlineAccess, 900);
    const auto other = CScriptedSDKManager::MakeObjectID(kOnlineAccess, 901);
    CDisplayItem items{joinery::kObserveMenuItemsExt};
    EXPECT_EQ(items.ConnectObjectObserver(menu.Get(), m_manager.Get(), nullptr, 1), 1) << "no callback yet";
    EXPECT_EQ(items.ConnectObjectObserver(nullptr, nullptr, m_callback.Get(), 1), 1) << "no object id";
    EXPECT_EQ(items.ConnectObjectObserver(menu.Get(), nullptr, nullptr, 1), S_OK) << "connected";
    EXPECT_EQ(m_manager->AttachedSinks(u"MENU", kOnlineAccess, joinery::kObserveMenuItemsExt), 1u) << "attached";
    EXPECT_EQ(items.ConnectObjectObserver(other.Get(), nullptr, nullptr, 1), S_OK) << "connected again";
    EXPECT_EQ(m_manager->AttachedSinks(u"MENU", kOnlineAccess, joinery::kObserveMenuItemsExt), 1u)
        << "the first id kept, its earlier handle detached";
    items.SelectRow(1);
    m_manager->Deliver(u"MENU", kOnlineAccess, joinery::kObserveMenuItemsExt, plat::CVariant(LONG{5}));
    EXPECT_EQ(m_callback->Updates().size(), 1u) << "the enabled row delivers";

    // A new item with kind kObserveStatus gets E_FAIL because the MENU object does not offer that
    // kind.
    CDisplayItem refused{joinery::kObserveStatus};
    EXPECT_EQ(refused.ConnectObjectObserver(menu.Get(), m_manager.Get(), m_callback.Get(), 1), E_FAIL)
        << "a kind the object does not offer";
    items.DisconnectObservers();
    EXPECT_EQ(m_manager->AttachedSinks(u"MENU", kOnlineAccess, joinery::kObserveMenuItemsExt), 0u) << "detached";
}

} // namespace
