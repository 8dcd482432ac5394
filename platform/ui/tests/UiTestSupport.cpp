/*
 * Support for window tests: one window class whose procedure logs every message into a shared log
 * before default handling, and names for windows so a log can be printed as "name:MESSAGE". A
 * fixture creates named windows and destroys its top-level ones. The log and the names are
 * function-local statics shared by all tests. The fixture's constructor clears the log; its
 * destructor destroys the windows, runs pending events, then clears both, so each test sees only
 * its own messages.
 */
#include "UiTestSupport.h"

#include <map>

namespace uitest {

namespace {

// A function-local static, built on first use.
std::map<HWND, std::string>& Names()
{
    static std::map<HWND, std::string> names;
    return names;
}

LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before DefWindowProcW, so any message the default handling sends is logged after the
    // one that caused it.
    Log().push_back(LoggedMessage{hwnd, message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string MessageName(UINT message)
{
    static const std::map<UINT, std::string> names = {
        {WM_CREATE, "WM_CREATE"},         {WM_DESTROY, "WM_DESTROY"},     {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_SETFOCUS, "WM_SETFOCUS"},     {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_PAINT, "WM_PAINT"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_TIMER, "WM_TIMER"},         {WM_SIZE, "WM_SIZE"},
        {WM_MOVE, "WM_MOVE"},             {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_ENABLE, "WM_ENABLE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_KEYDOWN, "WM_KEYDOWN"},       {WM_KEYUP, "WM_KEYUP"},         {WM_CHAR, "WM_CHAR"},
        {WM_COMMAND, "WM_COMMAND"},       {WM_CLOSE, "WM_CLOSE"},         {WM_USER + 22, "WM_USER+22"},
    };
    auto it = names.find(message);
    // A message with no name in the table is shown as its decimal number.
    return it == names.end() ? std::to_string(message) : it->second;
}

} // namespace

std::vector<LoggedMessage>& Log()
{
    static std::vector<LoggedMessage> log;
    return log;
}

std::vector<std::string> Trace(const std::vector<UINT>& messages)
{
    std::vector<std::string> trace;
    // The trace keeps the log's order, not the order of the wanted list; a message listed twice is
    // reported twice.
    for (const LoggedMessage& entry : Log())
        for (UINT wanted : messages)
            if (entry.message == wanted)
                trace.push_back(NameOf(entry.hwnd) + ":" + MessageName(entry.message));
    return trace;
}

void Name(HWND hwnd, const std::string& name)
{
    Names()[hwnd] = name;
}

std::string NameOf(HWND hwnd)
{
    auto it = Names().find(hwnd);
    // Windows never named show as "?".
    return it == Names().end() ? "?" : it->second;
}

UiTest::UiTest()
{
    // The class is registered once per process, on the first fixture; later fixtures reuse the
    // stored result.
    static const bool registered = [] {
        WNDCLASSEXW wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &LoggingProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(16)); // COLOR_BTNFACE + 1
        wc.lpszClassName = kLoggingClass;
        return RegisterClassExW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    // Drops any messages left from before this test.
    Log().clear();
}

UiTest::~UiTest()
{
    // Only top-level windows are destroyed here, since child windows go with their parents.
    // IsWindow skips roots a test already destroyed.
    for (HWND root : m_roots)
        if (IsWindow(root))
            DestroyWindow(root);
    // Events queued by the destruction run before the log is cleared, so they can't reach the next
    // test.
    Pump();
    Log().clear();
    Names().clear();
}

HWND UiTest::Create(const std::string& name, HWND parent, RECT rect, DWORD style, int id)
{
    // Child windows get WS_CHILD and top-level ones WS_POPUP; every window is visible.
    const DWORD fullStyle = style | WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP);
    HWND hwnd = CreateWindowExW(0, kLoggingClass, nullptr, fullStyle, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                                nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr) << name;
    Name(hwnd, name);
    // Only top-level windows are kept for the destructor.
    if (!parent)
        m_roots.push_back(hwnd);
    return hwnd;
}

void UiTest::Pump()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    // Runs until nothing is pending, for at most 100 passes, so an event that keeps queuing more
    // cannot hang the test. One last RunPending follows the loop.
    for (int pass = 0; pass < 100 && loop.RunPending() > 0; ++pass) {
    }
    loop.RunPending();
}

} // namespace uitest
