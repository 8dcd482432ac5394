/*
 * Implements the fixture that the common control tests share. The constructor registers the parent
 * window class once per process, creates a visible 500 x 400 popup parent, and points g_running at
 * the fixture so ParentProc can route each WM_NOTIFY to OnNotify. OnNotify keeps a copy of the
 * notification made by Record, then returns whatever m_answer gives, or 0. The destructor destroys
 * the parent, pumps the loop and clears g_running, so only one fixture can receive notifications
 * at a time.
 */
#include "CommonControlsTestSupport.h"

#include "platform/loop/EventLoop.h"
#include "platform/ui/Painting.h"

namespace {

constexpr const char16_t* kParentClass = u"CommonControlsTestParent";

// Set by the constructor and cleared by the destructor. ParentProc drops WM_NOTIFY while it is
// null.
CommonControlsTest* g_running = nullptr;

SNotification Record(const NMHDR& header)
{
    SNotification notification;
    notification.from = header.hwndFrom;
    notification.code = header.code;
    // Only these codes fill in the extra fields; any other code keeps the defaults, such as item
    // -1. Each cast relies on the NMHDR being the first member of the larger structure.
    if (header.code == LVN_ITEMCHANGING || header.code == LVN_ITEMCHANGED || header.code == LVN_COLUMNCLICK) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        notification.item = change.iItem;
        notification.subItem = change.iSubItem;
        notification.oldState = change.uOldState;
        notification.newState = change.uNewState;
    } else if (header.code == HDN_ITEMCLICKW) {
        notification.item = reinterpret_cast<const NMHEADERW&>(header).iItem;
    } else if (header.code == NM_CLICK || header.code == NM_DBLCLK) {
        const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
        notification.item = activate.iItem;
        notification.point = activate.ptAction;
    }
    return notification;
}

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null lParam would have no header to read, so it goes to DefWindowProcW like any other
    // message.
    if (message == WM_NOTIFY && g_running && lParam)
        return g_running->OnNotify(*reinterpret_cast<NMHDR*>(lParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

LRESULT CommonControlsTest::OnNotify(NMHDR& header)
{
    m_notifications.push_back(Record(header));
    return m_answer ? m_answer(header) : 0;
}

CommonControlsTest::CommonControlsTest()
{
    InitCommonControls();
    // The function-local static runs the registration once per process, and later fixtures reuse
    // the class. Caching the result lets every test check that the registration worked.
    static const bool registered = [] {
        WNDCLASSEXW parentClass;
        parentClass.lpfnWndProc = &ParentProc;
        parentClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        parentClass.lpszClassName = kParentClass;
        return RegisterClassExW(&parentClass) != 0;
    }();
    EXPECT_TRUE(registered);
    g_running = this;
    m_parent = CreateWindowExW(0, kParentClass, u"", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400, nullptr, nullptr,
                               nullptr, nullptr);
}

CommonControlsTest::~CommonControlsTest()
{
    DestroyWindow(m_parent);
    // Pumped before g_running is cleared, so work queued while the parent is being destroyed still
    // runs and can reach this fixture.
    Pump();
    g_running = nullptr;
}

HWND CommonControlsTest::Create(const char16_t* className, DWORD style, RECT rect, int id)
{
    HWND hwnd = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, m_parent,
                                reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
}

std::vector<UINT> CommonControlsTest::Codes() const
{
    std::vector<UINT> codes;
    for (const SNotification& notification : m_notifications)
        codes.push_back(notification.code);
    return codes;
}

void CommonControlsTest::Pump()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    // Runs pending loop work until a pass finds nothing to run, for at most 100 passes, so work
    // that keeps queueing more work cannot hold the test forever.
    for (int pass = 0; pass < 100 && loop.RunPending() > 0; ++pass) {
    }
}
