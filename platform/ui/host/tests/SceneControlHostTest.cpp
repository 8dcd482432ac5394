// A scene's hosted controls: the host makes the control of its ProgID at
// its place and the scene finds it again by the host's child id, as the
// class it knows it by, and nothing for another class or id.
#include "platform/ui/host/demo/SceneControlHost.h"

#include "platform/com/ClassTable.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/testing/TestControl.h"
#include "testsupport/platform/ComTest.h"

using plat::demo::CSceneControlHost;
using plat::testing::CTestX;

namespace {

// The child-window id the host is created under, and the one the scene looks the control up by.
constexpr int kHostId = 7;

class CSceneControlHostTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        m_cookie = CTestX::Register();
        // The scene is a visible borderless popup at the screen's origin, so the host's screen
        // rectangle equals its place in the scene.
        m_scene = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                  nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(m_scene);
        plat::CClassTable::RevokeInProcess(m_cookie);
        // Destroying the scene destroyed the host window, which must have released its control by
        // the time the class is revoked.
        EXPECT_EQ(CTestX::LiveInstances(), 0) << "the host let go of its control";
        CComTest::TearDown();
    }

    DWORD m_cookie = 0;
    HWND m_scene = nullptr;
};

// A user-control class of its own with an empty dispatch table, used only to ask for the hosted
// control as a class it is not.
class COtherControl final : public plat::CUserControl<COtherControl> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(GUID_NULL, u"IOtherControl", {});
        return table;
    }
};

} // namespace

TEST_F(CSceneControlHostTest, TheControlIsFoundByItsHostsIdAsItsClass)
{
    // The rectangle is left, top, right and bottom in scene pixels, so the host is 100 pixels wide
    // and 50 high.
    HWND host = CSceneControlHost::Add(m_scene, CTestX::kProgId, RECT{10, 20, 110, 70}, kHostId);
    ASSERT_NE(host, nullptr) << "the host";
    EXPECT_EQ(GetDlgItem(m_scene, kHostId), host) << "by its child id";
    RECT place{};
    GetWindowRect(host, &place);
    EXPECT_EQ(place.left, 10) << "left";
    EXPECT_EQ(place.top, 20) << "top";
    EXPECT_EQ(place.right - place.left, 100) << "width";
    EXPECT_EQ(place.bottom - place.top, 50) << "height";

    CTestX* control = CSceneControlHost::Control<CTestX>(m_scene, kHostId);
    ASSERT_NE(control, nullptr) << "the control";
    EXPECT_EQ(CSceneControlHost::ControlIn<CTestX>(host), control) << "the same through the host window";
    // The control was made as a Test.X, so asking for it as COtherControl gives null.
    EXPECT_EQ(CSceneControlHost::Control<COtherControl>(m_scene, kHostId), nullptr) << "not as another class";
    EXPECT_EQ(CSceneControlHost::Control<CTestX>(m_scene, kHostId + 1), nullptr) << "no host of that id";
    EXPECT_EQ(CSceneControlHost::Control<CTestX>(nullptr, kHostId), nullptr) << "no scene";
}

TEST_F(CSceneControlHostTest, AHostOfAnUnknownProgIdHoldsNoControl)
{
    HWND host = CSceneControlHost::Add(m_scene, u"Test.Unknown", RECT{0, 0, 50, 50}, kHostId);
    // The host window is made even though no control could be created for the ProgID; asking for
    // its control gives null.
    EXPECT_EQ(CSceneControlHost::ControlIn<CTestX>(host), nullptr);
}
