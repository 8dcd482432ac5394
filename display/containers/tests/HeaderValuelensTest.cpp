// The device header with Valuelens's static displays as its fields,
// registered in process as an installation registers Valuelens: the
// header presentation they are given, the row they observe by status, and
// a field whose text grows laying the header out again.
#include "display/containers/tests/HeaderTestSupport.h"

#include "display/controls/StaticDisplayCtrl.h"
#include "display/controls/StaticStatusCallback.h"
#include "display/controls/StaticUnitCallback.h"
#include "platform/ui/Windowing.h"

#include <string>
#include <vector>

using valuelens::CStaticDisplayCtrl;

namespace {

// Screen coordinates of the window; the rectangle stays zeroed if GetWindowRect fails.
RECT PlaceOf(HWND window)
{
    RECT place{};
    GetWindowRect(window, &place);
    return place;
}

class HeaderValuelensTest : public CHeaderTest {
protected:
    // Shown as plain text.
    static constexpr LONG kTextType = 30;

    // The static display and its two callback classes replace the recording doubles, so the
    // header's fields are real displays.
    std::vector<plat::SClassEntry> FieldClasses() const override
    {
        return {CStaticDisplayCtrl::ClassEntry(), valuelens::CStaticStatusCallback::ClassEntry(),
                valuelens::CStaticUnitCallback::ClassEntry()};
    }

    // The cast relies on FieldClasses above, where the static display is the only control class a
    // field can be.
    CStaticDisplayCtrl* Display(int row, int column) const
    {
        return static_cast<CStaticDisplayCtrl*>(m_header->Field(row, column).control.Get());
    }

    void AddVariables(std::initializer_list<const char16_t*> names)
    {
        // Ids start at 1 in the order given, so {NAME, STATUS} gives NAME 1 and STATUS 2.
        LONG id = 1;
        for (const char16_t* name : names)
            m_manager->AddVariable(name, id++);
    }
};

TEST_F(HeaderValuelensTest, TheDisplaysShowAsTheHeaderDoesAndObserveTheRowOfTheStatus)
{
    struct SCase {
        const char* name;
        LONG status;
        LONG observed;
        LONG other;
    };
    const SCase cases[] = {
        {"offline", 0, joinery::kOfflineAccess, joinery::kOnlineAccess},
        {"online", 1, joinery::kOnlineAccess, joinery::kOfflineAccess},
        {"status 2 is online", 2, joinery::kOnlineAccess, joinery::kOfflineAccess},
    };
    // Each case restarts the fixture with TearDown and SetUp so that the header is initialised
    // afresh with that status; the fixture's own TearDown still runs once after the last case.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AddVariables({u"NAME", u"STATUS"});
        Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
        // The test expects the field for key V2H0 at row 2, column 0, and reads it from there
        // below.
        Answer(CGuiHeaderBase::kCommonGroup, u"V2H0", u"STATUS");
        ASSERT_EQ(Initialize({.status = c.status}), S_OK);
        CStaticDisplayCtrl* name = Display(0, 0);
        CStaticDisplayCtrl* status = Display(2, 0);
        ASSERT_TRUE(name && status) << "two static displays";
        EXPECT_TRUE(name->IsInitialised()) << "bound";
        EXPECT_EQ(name->GetValueWindow(), GetDlgItem(name->hWnd(), CStaticDisplayCtrl::kHeaderValueId))
            << "the header's value window";
        // Status 0 must attach to the offline row only; any other status, 2 included, must attach
        // to the online row only.
        EXPECT_EQ(m_manager->EnabledSinks(u"NAME", c.observed, 1), 1u) << "the row of the status";
        EXPECT_EQ(m_manager->EnabledSinks(u"NAME", c.other, 1), 0u) << "not the other row";
        LONG mode = 0;
        status->GetStateIconMode(&mode);
        EXPECT_EQ(mode, 1) << "the status field shows its icon";
        EXPECT_EQ(status->GetStateIcon().GetState(), 13) << "state image 13";
        name->GetStateIconMode(&mode);
        EXPECT_EQ(mode, 0) << "a value field shows none";
    }
}

TEST_F(HeaderValuelensTest, AHostWindowDestroyedWithoutDisconnectLeavesNoCycle)
{
    AddVariables({u"NAME"});
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    ASSERT_EQ(Initialize(), S_OK);
    ASSERT_EQ(m_manager->AttachedSinks(u"NAME", joinery::kOnlineAccess, 1), 1u) << "the field observes";
    // Destroying the host without calling Disconnect must still detach the field's sink and leave
    // the test's reference as the header's only one.
    DestroyWindow(m_host);
    EXPECT_EQ(m_manager->AttachedSinks(u"NAME", joinery::kOnlineAccess, 1), 0u) << "the field let go";
    EXPECT_EQ(m_header->RefCount(), 1) << "the header holds no count on itself";
}

TEST_F(HeaderValuelensTest, AFieldWhoseTextGrowsLaysTheHeaderOutAgain)
{
    AddVariables({u"NAME", u"TAG"});
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETAG1", u"TAG");
    // A text type, so that the delivered text shows as it is.
    guimodel::SItemType text;
    text.dataType = kTextType;
    m_model->SetItemType(u"NAME", text);
    // Both the item type and the item information carry kTextType, so that the delivered string is
    // shown unchanged.
    m_model->SetItemInformation(u"NAME", {kTextType, 0});
    ASSERT_EQ(Initialize(), S_OK);
    // The tag's left edge is the reference: a longer name widens column 0, which must push column
    // 1 to the right.
    const LONG tagBefore = PlaceOf(m_header->Field(0, 1).window).left;
    m_manager->Deliver(u"NAME", joinery::kOnlineAccess, 1,
                       plat::CVariant(u"A device name far longer than the field's least width"));
    EXPECT_GT(PlaceOf(m_header->Field(0, 1).window).left, tagBefore) << "the next column moved right";
    EXPECT_GT(PlaceOf(m_header->Field(0, 0).window).right, tagBefore) << "the name's field grew";
}

TEST_F(HeaderValuelensTest, AFieldOfAnUnknownTypeIsMadeButNotBound)
{
    AddVariables({u"NAME"});
    // Field type 7 is passed as the field type; the display is still made, marked in use and
    // shown, but stays unbound, with control type 0.
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME", 7);
    ASSERT_EQ(Initialize(), S_OK);
    CStaticDisplayCtrl* name = Display(0, 0);
    ASSERT_NE(name, nullptr) << "a static display";
    EXPECT_TRUE(m_header->Field(0, 0).inUse) << "in use";
    EXPECT_FALSE(name->IsInitialised()) << "not bound";
    LONG parameterType = -1;
    LONG variableType = -1;
    LONG controlType = -1;
    name->GetType(&parameterType, &variableType, &controlType);
    EXPECT_EQ(controlType, 0) << "not typed";
    EXPECT_TRUE(IsWindowVisible(m_header->Field(0, 0).window)) << "its window shows";
}

} // namespace
