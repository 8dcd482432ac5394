// The panels' compare session over two Contexts of the sample device: its
// public face (the host's interface, dispatched by its ids, made by its ProgID),
// the kept members by index, and Compare's answers: equal and different
// data sets, menus of different lengths, the items it leaves out, items
// carrying a description, a variable one side does not list.
#include "panels/pages/tests/ComparePageFixture.h"

#include "platform/com/ClassTable.h"
#include "platform/base/CodePage.h"

namespace {

using hostpanels::clsDiagnosis;

class CompareSessionTest : public CComparePageTest {
protected:
    // Checks that `Compare` succeeds and turns its VARIANT_BOOL into a bool; a failed call leaves
    // `equal` false.
    bool Compare(clsDiagnosis& session)
    {
        VARIANT_BOOL equal = VARIANT_FALSE;
        EXPECT_EQ(session.Compare(&equal), S_OK);
        return equal != VARIANT_FALSE;
    }
};

TEST_F(CompareSessionTest, ServesTheHostsInterfaceUnderItsProgIdAndItsIndexesGiveTheirMembers)
{
    plat::CComPtr<_clsDiagnosis> made;
    // Made by ProgID with no session set up, so the object is still uninitialised.
    ASSERT_EQ(plat::CreateInstanceByName(clsDiagnosis::kProgId, _clsDiagnosis::kIid, made.OutVoid()), S_OK)
        << "creatable by its ProgID";
    const struct {
        const char16_t* name;
        DISPID dispid;
    } names[] = {{u"SystemTag", 0x68030002}, {u"Compare", 0x60030005}, {u"ReleaseCompare", 0x60030007},
                 {u"UploadMenu", 0x68030000}};
    for (const auto& c : names) {
        LPOLESTR name = const_cast<LPOLESTR>(c.name);
        DISPID dispid = 0;
        EXPECT_EQ(made->GetIDsOfNames(IID_NULL, &name, 1, 0, &dispid), S_OK);
        EXPECT_EQ(dispid, c.dispid) << plat::Utf16ToUtf8(c.name);
    }
    VARIANT_BOOL equal = VARIANT_TRUE;
    ASSERT_EQ(made->Compare(&equal), S_OK);
    // An object made this way has no contexts yet, so `Compare` succeeds but answers unequal.
    EXPECT_EQ(equal, VARIANT_FALSE) << "before InitCompare nothing compares";

    const plat::CComPtr<ICDDMenu> ownMenu = MenuOf(m_own.Get(), kUploadMenu);
    const plat::CComPtr<ICDDMenu> otherMenu = MenuOf(m_other.Get(), kUploadMenu);
    const plat::CComPtr<clsDiagnosis> session = MakeSession(ownMenu.Get(), otherMenu.Get());
    const struct {
        LONG index;
        IDDContext* model;
        ICDDMenu* menu;
    } indexes[] = {{-1, nullptr, nullptr},
                   {0, m_own.Get(), ownMenu.Get()},
                   {1, m_other.Get(), otherMenu.Get()},
                   {2, nullptr, nullptr}};
    for (const auto& c : indexes) {
        plat::CComPtr<IDDContext> model;
        plat::CComPtr<ICDDMenu> menu;
        EXPECT_EQ(session->get_ComponentModel(c.index, model.Out()), S_OK) << c.index;
        EXPECT_EQ(session->get_UploadMenu(c.index, menu.Out()), S_OK) << c.index;
        EXPECT_EQ(model.Get(), c.model) << c.index;
        EXPECT_EQ(menu.Get(), c.menu) << c.index;
    }
    plat::CBstr tag;
    ASSERT_EQ(session->get_SystemTag(tag.Out()), S_OK);
    // The tag comes from the sample device's contexts set up by the fixture.
    EXPECT_EQ(tag.Text(), u"PT-102");

    // Releasing drops both contexts and menus: `Compare` answers unequal again, index 0 gives null
    // and the tag reads empty.
    ASSERT_EQ(session->ReleaseCompare(), S_OK);
    EXPECT_FALSE(Compare(*session)) << "released";
    plat::CComPtr<IDDContext> model;
    ASSERT_EQ(session->get_ComponentModel(0, model.Out()), S_OK);
    EXPECT_FALSE(model) << "released";
    ASSERT_EQ(session->get_SystemTag(tag.Out()), S_OK);
    EXPECT_EQ(tag.Text(), u"");
}

TEST_F(CompareSessionTest, TwoDataSetsCompareByEveryVariableBothWays)
{
    const plat::CComPtr<clsDiagnosis> session =
        MakeSession(MenuOf(m_own.Get(), kUploadMenu).Get(), MenuOf(m_other.Get(), kUploadMenu).Get());
    // Both contexts start from the same fresh data sets, so every variable compares equal.
    EXPECT_TRUE(Compare(*session)) << "two fresh data sets";

    // A change written to either side is seen, and writing the same value on the other side makes
    // them equal again.
    WriteOffline(m_other.Get(), "DESCRIPTOR", CDDCommonVariant("changed"));
    EXPECT_FALSE(Compare(*session)) << "DESCRIPTOR differs";
    WriteOffline(m_own.Get(), "DESCRIPTOR", CDDCommonVariant("changed"));
    EXPECT_TRUE(Compare(*session)) << "equal again";

    WriteOffline(m_own.Get(), "AI_PV_FTIME", CDDCommonVariant(3.5f));
    EXPECT_FALSE(Compare(*session)) << "a number differs";
}

TEST_F(CompareSessionTest, MenusOfDifferentLengthsAreUnequalWithoutAnyRead)
{
    // The download menu lists the configuration only; the compared menu's
    // unknown names would fail any read.
    const plat::CComPtr<ICDDMenu> download = MenuOf(m_own.Get(), kDownloadMenu);
    const plat::CComPtr<ICDDMenu> unreadable = MakeMenu(m_other.Get(), {"NOT_IN_THE_STORE"});
    const plat::CComPtr<clsDiagnosis> session = MakeSession(download.Get(), unreadable.Get());
    // The lengths differ, so the answer is unequal without any item being read; the unreadable
    // name would otherwise make `Compare` fail.
    EXPECT_FALSE(Compare(*session));
}

TEST_F(CompareSessionTest, LeavesOutTagAndDeviceStatusAndFindsItemsWithDescriptions)
{
    // Both sides are given the same DESCRIPTOR so that only each case's other items decide the
    // answer.
    WriteOffline(m_own.Get(), "DESCRIPTOR", CDDCommonVariant("the same"));
    WriteOffline(m_other.Get(), "DESCRIPTOR", CDDCommonVariant("the same"));
    const struct {
        const char* label;
        std::vector<const char*> own;
        std::vector<const char*> other;
        bool ownDescribed;
        bool equal;
    } cases[] = {
        // Neither name is in the store: reading them would fail the compare.
        {"tag and device_status are not read", {"DESCRIPTOR", "tag"}, {"DESCRIPTOR", "device_status"}, false, true},
        {"an item with a description finds its plain counterpart", {"DESCRIPTOR", "AI_PV_FTIME"},
         {"AI_PV_FTIME", "DESCRIPTOR"}, true, true},
        {"a variable the other side does not list", {"DESCRIPTOR", "AI_PV_FTIME"}, {"DESCRIPTOR", "AI_HI_LIM"}, false,
         false},
        {"the other side's variable that this side lacks", {"DESCRIPTOR", "DESCRIPTOR"}, {"DESCRIPTOR", "AI_HI_LIM"},
         false, false},
    };
    for (const auto& c : cases) {
        // `ownDescribed` builds the own menu's items with descriptions. The second case shows that
        // such an item is still paired with the other side's plain item of the same name, even in
        // a different order.
        const plat::CComPtr<clsDiagnosis> session =
            MakeSession(MakeMenu(m_own.Get(), c.own, c.ownDescribed).Get(), MakeMenu(m_other.Get(), c.other).Get());
        VARIANT_BOOL equal = VARIANT_FALSE;
        EXPECT_EQ(session->Compare(&equal), S_OK) << c.label;
        EXPECT_EQ(equal != VARIANT_FALSE, c.equal) << c.label;
    }
}

TEST_F(CompareSessionTest, AVariableThatCannotBeReadEndsTheCompareWithItsError)
{
    const plat::CComPtr<clsDiagnosis> session = MakeSession(MakeMenu(m_own.Get(), {"NOT_IN_THE_STORE"}).Get(),
                                                            MakeMenu(m_other.Get(), {"NOT_IN_THE_STORE"}).Get());
    // `equal` starts true, so reading false afterwards proves that a failing `Compare` still
    // writes unequal.
    VARIANT_BOOL equal = VARIANT_TRUE;
    EXPECT_TRUE(FAILED(session->Compare(&equal)));
    EXPECT_EQ(equal, VARIANT_FALSE);
}

} // namespace
