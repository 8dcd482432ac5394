// MSubclass over plain windows of a recording class: handlers per message,
// the bookkeeping properties, its errors and the procedure given back; and
// clsIESubclass over a web view whose page has two frames.
#include "panels/host/IESubclass.h"
#include "panels/host/MSubclass.h"

#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/TopLevelSite.h"
#include "platform/ui/webview/WebView.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// All the recording windows share this class name, including the extra windows the error test
// creates.
constexpr char16_t kRecordingClass[] = u"HostpanelsSubclassTestWindow";
// Handlers are attached for the first message only, and the second always falls through to the
// class procedure.
constexpr UINT kTestMessage = WM_USER + 7;
constexpr UINT kOtherMessage = WM_USER + 8;

// This holds every message of WM_USER or above that reaches the class procedure, so a message a
// handler consumed never shows up here.
std::vector<UINT> g_classMessages;

// The class procedure answers 100 for user messages, which tells it apart from the handlers'
// answers of 1 and 2. Lower messages go to DefWindowProcW so that creating and destroying a window
// still works.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER)
        g_classMessages.push_back(message);
    return message >= WM_USER ? 100 : DefWindowProcW(hwnd, message, wParam, lParam);
}

// A handler that logs its calls under its name and answers its number.
class CLoggingHandler final : public ISubclass {
public:
    // The log is held by reference and must outlive the handler. In the fixture, m_log is declared
    // before m_first and m_second, so it is built first and destroyed last.
    CLoggingHandler(std::string name, LRESULT answer, std::vector<std::string>& log)
        : m_name(std::move(name)), m_answer(answer), m_log(log)
    {
    }
    LRESULT WindowProc(HWND, UINT, WPARAM, LPARAM) override
    {
        m_log.push_back(m_name);
        return m_answer;
    }

private:
    std::string m_name;
    LRESULT m_answer;
    std::vector<std::string>& m_log;
};

// Property names are made of decimal numbers. For example, a window handle of 0x1A2B gives "6699",
// and WM_USER + 7 gives "1031".
std::u16string Decimal(std::uintmax_t number)
{
    return plat::Utf8ToUtf16(std::to_string(number));
}

// A property's value is read back as an integer, so counts and procedure addresses can be
// compared. A property that does not exist reads as 0.
std::intptr_t PropertyNumber(HWND window, const std::u16string& name)
{
    return reinterpret_cast<std::intptr_t>(GetPropW(window, name.c_str()));
}

// The automation error of a step; 0 when it raises none.
HRESULT ErrorOf(const std::function<void()>& step, std::u16string* description = nullptr,
                std::u16string* source = nullptr)
{
    try {
        step();
    } catch (const plat::EAutomationError& error) {
        if (description)
            *description = error.Description();
        if (source)
            *source = error.Source();
        return error.Code();
    }
    return S_OK;
}

} // namespace

class MSubclassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXW windowClass;
        windowClass.lpfnWndProc = &RecordingProc;
        windowClass.lpszClassName = kRecordingClass;
        RegisterClassExW(&windowClass);
        m_window = CreateWindowExW(0, kRecordingClass, u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(m_window, nullptr) << "test window";
        // The class procedure is saved before any subclassing, so tests can check it comes back
        // after the last detach.
        m_classProc = GetWindowLongPtrW(m_window, GWLP_WNDPROC);
        // The list is cleared per test; it is filled only by windows of this class.
        g_classMessages.clear();
    }
    void TearDown() override
    {
        if (IsWindow(m_window))
            DestroyWindow(m_window);
    }
    LRESULT Send(UINT message) { return SendMessageW(m_window, message, 0, 0); }
    // The window handle in decimal starts every bookkeeping property name. With a key of "6699",
    // the second handler of message 1031 is stored under "6699#1031#2".
    std::u16string Key() const { return Decimal(reinterpret_cast<std::uintptr_t>(m_window)); }

    HWND m_window = nullptr;
    LONG_PTR m_classProc = 0;
    std::vector<std::string> m_log;
    CLoggingHandler m_first{"first", 1, m_log};
    CLoggingHandler m_second{"second", 2, m_log};
};

TEST_F(MSubclassTest, HandlersTakeTheirMessageAndOthersReachThePreviousProcedure)
{
    MSubclass_AttachMessage(&m_first, m_window, kTestMessage);
    MSubclass_AttachMessage(&m_second, m_window, kTestMessage);
    // Both handlers run in the order they were attached, and the message returns what the last one
    // answers.
    EXPECT_EQ(Send(kTestMessage), 2) << "the last handler's answer";
    EXPECT_EQ(m_log, (std::vector<std::string>{"first", "second"})) << "handlers in order";
    EXPECT_TRUE(g_classMessages.empty()) << "a handled message is consumed";
    EXPECT_EQ(Send(kOtherMessage), 100) << "no handler: the previous procedure's answer";
    EXPECT_EQ(g_classMessages, std::vector<UINT>{kOtherMessage}) << "passed on unchanged";

    // The counts and handler slots are numbered from 1, and one property per slot holds the
    // handler pointer.
    EXPECT_EQ(PropertyNumber(m_window, Key()), m_classProc) << "h: the previous procedure";
    EXPECT_EQ(PropertyNumber(m_window, u"C" + Key()), 2) << "Ch: registrations";
    const std::u16string message = Key() + u"#" + Decimal(kTestMessage);
    EXPECT_EQ(PropertyNumber(m_window, message + u"C"), 2) << "h#mC: handlers of the message";
    EXPECT_EQ(GetPropW(m_window, (message + u"#1").c_str()), static_cast<ISubclass*>(&m_first)) << "h#m#1";
    EXPECT_EQ(GetPropW(m_window, (message + u"#2").c_str()), static_cast<ISubclass*>(&m_second)) << "h#m#2";

    // Removing the first handler shifts the second into slot 1. The window stays subclassed while
    // a registration remains.
    MSubclass_DetachMessage(&m_first, m_window, kTestMessage);
    EXPECT_EQ(GetPropW(m_window, (message + u"#1").c_str()), static_cast<ISubclass*>(&m_second))
        << "the later handler moves down";
    EXPECT_EQ(GetPropW(m_window, (message + u"#2").c_str()), nullptr) << "the last number goes";
    EXPECT_NE(GetWindowLongPtrW(m_window, GWLP_WNDPROC), m_classProc) << "still subclassed";

    // Detaching the last registration puts back the saved procedure and removes every bookkeeping
    // property.
    MSubclass_DetachMessage(&m_second, m_window, kTestMessage);
    EXPECT_EQ(GetWindowLongPtrW(m_window, GWLP_WNDPROC), m_classProc) << "the last registration gives it back";
    for (const std::u16string& name : {Key(), u"C" + Key(), message + u"C", message + u"#1"})
        EXPECT_EQ(GetPropW(m_window, name.c_str()), nullptr) << "no property left";
    m_log.clear();
    EXPECT_EQ(Send(kTestMessage), 100) << "straight to the class procedure";
    EXPECT_TRUE(m_log.empty()) << "no handler called";
}

TEST_F(MSubclassTest, ErrorsCarryTheirNumberSourceAndText)
{
    // The handle is taken from a window that is already destroyed, so it names no window when the
    // attach is tried.
    HWND gone = CreateWindowExW(0, kRecordingClass, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    DestroyWindow(gone);
    HWND foreign = CreateWindowExW(0, kRecordingClass, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
    // The test hook makes this window report another process as its owner.
    plat::SetWindowProcessIdForTesting(foreign, GetCurrentProcessId() + 1);
    MSubclass_AttachMessage(&m_first, m_window, kTestMessage);
    const struct {
        const char* name;
        HWND window;
        std::uint32_t number;
        const char16_t* text;
    } cases[] = {
        {"no window", nullptr, 13083, u"Invalid window"},
        {"destroyed window", gone, 13083, u"Invalid window"},
        {"another process's window", foreign, 13084, u"Can't modify external window"},
        {"handler already there", m_window, 13082, u"Message already handled by another class"},
    };
    for (const auto& test : cases) {
        std::u16string description;
        std::u16string source;
        // The expected code is the error number offset by 0x80040000, and every case reports the
        // same source.
        EXPECT_EQ(ErrorOf([&] { MSubclass_AttachMessage(&m_first, test.window, kTestMessage); }, &description,
                          &source),
                  MakeHResult(0x80040000u + test.number))
            << test.name;
        EXPECT_EQ(description, test.text) << test.name;
        EXPECT_EQ(source, u"Hostpanels.WindowProc") << test.name;
    }
    EXPECT_EQ(GetWindowLongPtrW(foreign, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc))
        << "the other process's window untouched";
    // Attaching the same handler twice for one message is refused, so the count stays at 1 from
    // the first attach.
    EXPECT_EQ(PropertyNumber(m_window, u"C" + Key()), 1) << "a refused registration counts nothing";
    MSubclass_DetachMessage(&m_first, m_window, kTestMessage);
    EXPECT_EQ(GetWindowLongPtrW(m_window, GWLP_WNDPROC), m_classProc) << "so one detach gives the procedure back";
    DestroyWindow(foreign);
}

TEST_F(MSubclassTest, DetachingAHandlerNotRegisteredThereChangesNothing)
{
    MSubclass_AttachMessage(&m_first, m_window, kTestMessage);
    // A handler that is not registered, a message without handlers and a null window are all
    // passed over without raising. An exception here would fail the test.
    MSubclass_DetachMessage(&m_second, m_window, kTestMessage);
    MSubclass_DetachMessage(&m_first, m_window, kOtherMessage);
    MSubclass_DetachMessage(&m_first, nullptr, kTestMessage);
    EXPECT_EQ(PropertyNumber(m_window, u"C" + Key()), 1) << "registrations kept";
    EXPECT_EQ(Send(kTestMessage), 1) << "the registered handler still answers";
    MSubclass_DetachMessage(&m_first, m_window, kTestMessage);
    EXPECT_EQ(GetWindowLongPtrW(m_window, GWLP_WNDPROC), m_classProc) << "its own detach still restores";
}

class IESubclassTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        plat::CWebView::RegisterKind();
        ASSERT_EQ(m_site.Create(plat::CWebView::kKind, 4500, 3000), S_OK);
        m_site.Show();
        m_view = dynamic_cast<plat::CWebView*>(m_site.Control());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override
    {
        m_site.Destroy();
        RunLoop();
        CComTest::TearDown();
    }
    void ShowFramedPage()
    {
        // The page holds a frame and an iframe. The loop runs after navigating so that the frames'
        // windows exist before they are searched for.
        const auto page = m_folder.Write("framed.html", "<frameset><frame src=a><iframe src=b></frameset>");
        ASSERT_EQ(m_view->Navigate(PathUtf16(page)), S_OK);
        RunLoop();
    }
    // The server windows and their views: the page's, then one per frame.
    void FindWindows()
    {
        // The page's own server window comes first. The frames' embedding windows are found as
        // children of that server, and each one holds a view that holds its own server.
        HWND embedding = FindWindowExW(m_site.Window(), nullptr, plat::CWebView::kEmbeddingClass, nullptr);
        AddFrame(embedding);
        for (HWND frame = FindWindowExW(m_servers[0], nullptr, plat::CWebView::kEmbeddingClass, nullptr); frame;
             frame = FindWindowExW(m_servers[0], frame, plat::CWebView::kEmbeddingClass, nullptr))
            AddFrame(frame);
    }
    void AddFrame(HWND embedding)
    {
        m_views.push_back(FindWindowExW(embedding, nullptr, plat::CWebView::kViewClass, nullptr));
        m_servers.push_back(FindWindowExW(m_views.back(), nullptr, plat::CWebView::kServerClass, nullptr));
    }
    // Each server gets a right-button down, up and double-click, and each view gets a WM_COMMAND
    // with id 42.
    void ClickEverywhere()
    {
        for (HWND server : m_servers)
            for (UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK})
                SendMessageW(server, message, 0, 0);
        for (HWND view : m_views)
            SendMessageW(view, WM_COMMAND, 42, 0);
    }

    CTempFolder m_folder{"iesubclass"};
    plat::CTopLevelSite m_site;
    plat::CWebView* m_view = nullptr;
    std::vector<HWND> m_servers;
    std::vector<HWND> m_views;
};

TEST_F(IESubclassTest, EveryFramesServerDropsTheRightButtonAndTheViewsTheirCommands)
{
    ShowFramedPage();
    FindWindows();
    ASSERT_EQ(m_servers.size(), 3u) << "a page with two frames has three server windows";
    // The original procedures are saved so that after the detach each server can be checked for
    // getting its own back.
    std::vector<LONG_PTR> procedures;
    for (HWND server : m_servers)
        procedures.push_back(GetWindowLongPtrW(server, GWLP_WNDPROC));

    clsIESubclass subclass;
    // Passing true blocks the views' commands as well as the right button on every server, frames
    // included.
    EXPECT_TRUE(subclass.AttachBrowser(m_site.Window(), true)) << "attached";
    ClickEverywhere();
    EXPECT_EQ(m_view->ContextMenusOpened(), 0) << "no context menu anywhere in the page";
    EXPECT_TRUE(m_view->CommandsCarriedOut().empty()) << "no command carried out";

    // Attaching again with false lets each of the three views carry out its command, while the
    // right button stays blocked.
    EXPECT_TRUE(subclass.AttachBrowser(m_site.Window(), false)) << "attached again, command keys allowed";
    ClickEverywhere();
    EXPECT_EQ(m_view->ContextMenusOpened(), 0) << "still no context menu";
    EXPECT_EQ(m_view->CommandsCarriedOut().size(), 3u) << "the views' commands are their own again";

    EXPECT_TRUE(subclass.DetachBrowser()) << "detached";
    EXPECT_FALSE(subclass.DetachBrowser()) << "nothing left to detach";
    ClickEverywhere();
    // One menu opens per server, three in all, from the right-button messages of this one pass.
    EXPECT_EQ(m_view->ContextMenusOpened(), 3) << "each server opens its menu again";
    for (std::size_t index = 0; index < m_servers.size(); ++index)
        EXPECT_EQ(GetWindowLongPtrW(m_servers[index], GWLP_WNDPROC), procedures[index]) << "procedure back";
}

TEST_F(IESubclassTest, NoBrowserBelowTheWindowIsAFailedAttach)
{
    ShowFramedPage();
    FindWindows();
    clsIESubclass subclass;
    // A frame's server window has no browser window below it, so this attach, like the null one,
    // finds nothing to subclass.
    EXPECT_FALSE(subclass.AttachBrowser(m_servers[1], true)) << "a frame's server holds no browser";
    EXPECT_FALSE(subclass.AttachBrowser(nullptr, true)) << "no window";
    ClickEverywhere();
    EXPECT_EQ(m_view->ContextMenusOpened(), 3) << "nothing subclassed";
    EXPECT_TRUE(subclass.Attached()) << "attached all the same, as the failed steps are passed over";
}
