/*
 * Tests the host window class against three in-process controls: Test.X, a composite panel built
 * from a 100 x 50 dialog-unit template, and a variant of that panel that holds a reference on
 * itself until OnWindowClosing. The fixture registers the classes and creates a popup parent for
 * the hosts. On teardown it destroys the parent before revoking the classes and checking that no
 * Test.X instance is left. The tests cover siting and resizing, ambient properties, empty and
 * unknown ProgIDs, template sizing, and the release order when the host, the parent or the last
 * reference ends the control's window.
 */
#include "platform/ui/host/AxHostWindow.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/CompositeControl.h"
#include "platform/ui/host/testing/TestControl.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <utility>

using plat::testing::CTestX;

namespace {

constexpr int kPanelUnitsWide = 100;
constexpr int kPanelUnitsHigh = 50;

plat::CDialogTemplate PanelTemplate()
{
    plat::CDialogTemplate panel;
    panel.place = RECT{0, 0, kPanelUnitsWide, kPanelUnitsHigh};
    panel.Add({.className = u"STATIC", .id = 10, .text = u"Inside", .style = WS_VISIBLE, .place = RECT{4, 4, 60, 14}});
    return panel;
}

class CTestPanel final : public plat::CCompositeControl<CTestPanel> {
public:
    CTestPanel() : CCompositeControl(PanelTemplate()) { }
    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(GUID_NULL, u"ITestPanel", {});
        return table;
    }
};

// A panel that holds a count on itself, as a control does through the
// objects it observes, until its window goes.
class CCyclePanel final : public plat::CCompositeControl<CCyclePanel> {
public:
    // s_live counts live panels across the whole process; the tests read it to see when the
    // self-reference has been dropped.
    CCyclePanel() : CCompositeControl(PanelTemplate()) { ++s_live; }
    ~CCyclePanel() override { --s_live; }
    static const plat::CDispatchTable& DispatchTable() { return CTestPanel::DispatchTable(); }

    void HoldItself()
    {
        // The extra reference makes a cycle: without OnWindowClosing the object would stay alive
        // after every outside reference is gone.
        AddRef();
        m_holding = true;
    }

    static inline int s_live = 0;
    static inline int s_closings = 0;

protected:
    void OnWindowClosing() override
    {
        ++s_closings;
        // std::exchange clears the flag, so the self-reference is released at most once even if
        // OnWindowClosing runs again.
        if (std::exchange(m_holding, false))
            Release();
    }

private:
    bool m_holding = false;
};

class CAxHostWindowTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // The host class must exist before any Host call. The cookies are kept so TearDown can
        // revoke each registration.
        ASSERT_TRUE(AtlAxWinInit());
        m_cookies.push_back(CTestX::Register());
        plat::SClassEntry panel;
        panel.clsid = plat::MakeGuid("6E0F3A72-2C4B-4D8E-9A17-3B5C7D9E0F21");
        panel.progId = u"Test.Panel";
        panel.create = &plat::CreateInstanceOf<CTestPanel>;
        m_cookies.push_back(plat::CClassTable::RegisterInProcess(panel));
        // The same entry is reused with a second CLSID and ProgID for the cycle panel.
        panel.clsid = plat::MakeGuid("6E0F3A72-2C4B-4D8E-9A17-3B5C7D9E0F22");
        panel.progId = u"Test.CyclePanel";
        panel.create = &plat::CreateInstanceOf<CCyclePanel>;
        m_cookies.push_back(plat::CClassTable::RegisterInProcess(panel));
        // Only s_closings is reset per test. A panel left alive by one test still shows up in
        // s_live in the next.
        CCyclePanel::s_closings = 0;
        m_parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                   nullptr);
    }
    void TearDown() override
    {
        // Destroying the parent first destroys any host still open, so their controls are closed
        // before the classes are revoked and the instance count is checked.
        DestroyWindow(m_parent);
        for (DWORD cookie : m_cookies)
            plat::CClassTable::RevokeInProcess(cookie);
        EXPECT_EQ(CTestX::LiveInstances(), 0);
        CComTest::TearDown();
    }

    HWND Host(const char16_t* progId, int width, int height)
    {
        // Every host sits at (10, 10) in the parent, and its window text is the ProgID of the
        // control to make.
        return CreateWindowExW(0, u"AtlAxWin", progId, WS_CHILD | WS_VISIBLE, 10, 10, width, height, m_parent, nullptr,
                               nullptr, nullptr);
    }

    CTestRegistry m_registry;
    plat::CLoopVirtualClock m_clock{1000};
    // Members are built in declaration order, so the virtual clock exists before this scope
    // installs it for the fixture's lifetime.
    plat::CScopedClock m_clockScope{m_clock};
    std::vector<DWORD> m_cookies;
    HWND m_parent = nullptr;
};

} // namespace

TEST_F(CAxHostWindowTest, TheHostHandsOutItsControlAndDropsTheLastReferenceWhenDestroyed)
{
    CTestX::Journal().clear();
    HWND host = Host(CTestX::kProgId, 120, 40);
    ASSERT_NE(host, nullptr);
    plat::CComPtr<IUnknown> control;
    ASSERT_EQ(AtlAxGetControl(host, control.Out()), S_OK);
    plat::CComPtr<IHostedControl> hosted;
    ASSERT_EQ(control.QueryInterface(hosted), S_OK);
    HWND window = hosted->ControlWindow();
    EXPECT_EQ(GetParent(window), host) << "sited over the host";
    RECT client;
    // The control's window fills the host's client area when created and follows a later
    // MoveWindow of the host.
    GetClientRect(window, &client);
    EXPECT_EQ(client, (RECT{0, 0, 120, 40}));
    MoveWindow(host, 10, 10, 200, 60, TRUE);
    GetClientRect(window, &client);
    EXPECT_EQ(client, (RECT{0, 0, 200, 60})) << "and kept over it";

    auto& testX = *dynamic_cast<CTestX*>(hosted.Get());
    EXPECT_EQ(testX.BackColor(), plat::SystemOleColor(COLOR_BTNFACE)) << "the host's ambient back colour";
    EXPECT_EQ(testX.ForeColor(), plat::SystemOleColor(COLOR_WINDOWTEXT));
    EXPECT_TRUE(testX.AmbientUserMode());
    EXPECT_TRUE(std::find(CTestX::Journal().begin(), CTestX::Journal().end(), u"Show") != CTestX::Journal().end());

    // Dropping hosted first leaves control as the only outside reference. Destroying the host must
    // then close the control (Terminate) without freeing it.
    hosted = nullptr;
    DestroyWindow(host);
    EXPECT_EQ(CTestX::LiveInstances(), 1) << "our reference keeps it";
    EXPECT_EQ(CTestX::Journal().back(), u"Terminate") << "closed with the window";
    // Detach hands the reference over so the CComPtr does not release it again; Release returning
    // 0 shows the host kept none.
    EXPECT_EQ(control.Detach()->Release(), 0u) << "ours was the last reference";
    EXPECT_EQ(CTestX::LiveInstances(), 0);
}

TEST_F(CAxHostWindowTest, AnEmptyNameHostsNothingAndAnUnknownOneMakesNoWindow)
{
    // An empty ProgID still creates a host, but with no control and no child window. An unknown
    // ProgID makes window creation fail outright.
    HWND empty = Host(u"", 50, 50);
    ASSERT_NE(empty, nullptr);
    plat::CComPtr<IUnknown> control;
    EXPECT_EQ(AtlAxGetControl(empty, control.Out()), E_FAIL);
    EXPECT_EQ(GetWindow(empty, GW_CHILD), nullptr);
    EXPECT_EQ(Host(u"No.Such.Control", 50, 50), nullptr);
    EXPECT_EQ(AtlAxGetControl(m_parent, control.Out()), E_FAIL) << "not a host";
}

TEST_F(CAxHostWindowTest, ACompositeControlIsADialogSizedFromItsTemplate)
{
    HWND host = Host(u"Test.Panel", 0, 0);
    ASSERT_NE(host, nullptr);
    plat::CComPtr<IUnknown> control;
    ASSERT_EQ(AtlAxGetControl(host, control.Out()), S_OK);
    plat::CComPtr<IHostedControl> hosted;
    ASSERT_EQ(control.QueryInterface(hosted), S_OK);
    HWND dialog = hosted->ControlWindow();
    RECT expected{0, 0, kPanelUnitsWide, kPanelUnitsHigh};
    // MapDialogRect converts the template's dialog units with the dialog's own font; the test
    // expects 150 x 81 pixels here.
    MapDialogRect(dialog, &expected);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client, expected);
    EXPECT_EQ(client, (RECT{0, 0, 150, 81})) << "100 x 50 dialog units";
    GetClientRect(host, &client);
    EXPECT_EQ(client, expected) << "the 0 x 0 host took the control's size";
    EXPECT_NE(GetDlgItem(dialog, 10), nullptr) << "the template's control";
    EXPECT_TRUE(GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD);
    DestroyWindow(host);
}

TEST_F(CAxHostWindowTest, AClosingWindowLetsTheControlBreakItsCyclesWhoeverDestroysIt)
{
    // Fetches the panel through IHostedControl and makes it hold itself. The caller's reference is
    // dropped at the end of its scope.
    const auto holdingPanel = [](IUnknown* control) {
        plat::CComPtr<IHostedControl> hosted;
        EXPECT_EQ(control->QueryInterface(IHostedControl::kIid, hosted.OutVoid()), S_OK);
        static_cast<CCyclePanel*>(hosted.Get())->HoldItself();
    };

    HWND host = Host(u"Test.CyclePanel", 0, 0);
    ASSERT_NE(host, nullptr);
    {
        plat::CComPtr<IUnknown> control;
        ASSERT_EQ(AtlAxGetControl(host, control.Out()), S_OK);
        holdingPanel(control.Get());
    }
    // Case one: destroying the host closes the panel, which drops its self-reference, and the
    // host's own reference goes with the host.
    DestroyWindow(host);
    EXPECT_EQ(CCyclePanel::s_closings, 1) << "the host closes it";
    EXPECT_EQ(CCyclePanel::s_live, 0) << "and its cycle is gone with the host's count";

    HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                  nullptr);
    {
        // Case two: a panel made directly rather than through a host, with its window as a child
        // of a separate parent. After the scope, only the self-reference remains.
        auto panel = plat::CreateComObject<CCyclePanel>();
        HWND window = nullptr;
        ASSERT_EQ(panel->CreateControlWindow(parent, RECT{0, 0, 150, 80}, TRUE, &window), S_OK);
        holdingPanel(static_cast<IHostedControl*>(panel.Get()));
    }
    EXPECT_EQ(CCyclePanel::s_live, 1) << "only its own count holds it";
    // Destroying the parent destroys the panel's window, so OnWindowClosing runs and releases the
    // last reference.
    DestroyWindow(parent);
    EXPECT_EQ(CCyclePanel::s_closings, 2) << "destroyed with its parent";
    EXPECT_EQ(CCyclePanel::s_live, 0) << "the last count went after the window's message";

    {
        // Case three: no self-reference, so the scope's release is the last one and destroys the
        // window itself. s_closings staying at 2 shows OnWindowClosing is not called on that path.
        auto panel = plat::CreateComObject<CCyclePanel>();
        HWND window = nullptr;
        ASSERT_EQ(panel->CreateControlWindow(m_parent, RECT{0, 0, 150, 80}, TRUE, &window), S_OK);
    }
    EXPECT_EQ(CCyclePanel::s_live, 0) << "the last release closes the window";
    EXPECT_EQ(CCyclePanel::s_closings, 2) << "without the hook";
}
