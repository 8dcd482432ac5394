/*
 * Tests the web view control hosted in a top-level site, along with CWebPage's frame counting.
 * Each fixture test registers the kind, creates and shows the control, and records the URL of
 * every DocumentComplete event. Pages are written into a temporary folder, and one LoopTurn pumps
 * a single loop turn so that posted events can arrive. The server windows are found by class name
 * through ServerWindows. DropRightButton, installed on a server window as a subclass, shows that
 * the control's context-menu count only moves for messages that reach its own procedure.
 */
#include "platform/ui/webview/WebView.h"
#include "platform/base/CodePage.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using plat::CVariant;
using plat::CWebView;

namespace {

std::u16string WidePath(const std::filesystem::path& path)
{
    return plat::Utf8ToUtf16(path.string());
}

std::vector<HWND> ChildrenOfClass(HWND parent, const char16_t* className)
{
    std::vector<HWND> children;
    // Passing the previous child makes FindWindowExW resume after it. Only direct children of
    // `parent` are listed, and the loop ends at the first null.
    for (HWND child = FindWindowExW(parent, nullptr, className, nullptr); child;
         child = FindWindowExW(parent, child, className, nullptr))
        children.push_back(child);
    return children;
}

// The server windows as the online-state page finds them: the first one
// under the embedding's view, then one under each frame's embedding and view.
std::vector<HWND> ServerWindows(HWND parent)
{
    std::vector<HWND> servers;
    HWND embedding = FindWindowExW(parent, nullptr, CWebView::kEmbeddingClass, nullptr);
    HWND view = FindWindowExW(embedding, nullptr, CWebView::kViewClass, nullptr);
    HWND first = FindWindowExW(view, nullptr, CWebView::kServerClass, nullptr);
    // With no first server window the list is empty, so a size check of 0 stands for no server
    // window at all.
    if (!first)
        return servers;
    servers.push_back(first);
    // Frame embeddings are looked for only directly under the first server. A frame lacking a view
    // or server pushes a null, which the tests check with all_of.
    for (HWND frame : ChildrenOfClass(first, CWebView::kEmbeddingClass)) {
        HWND frameView = FindWindowExW(frame, nullptr, CWebView::kViewClass, nullptr);
        servers.push_back(FindWindowExW(frameView, nullptr, CWebView::kServerClass, nullptr));
    }
    return servers;
}

// Holds the procedure that the subclass replaced so that DropRightButton can forward to it. This
// single global serves one subclassed window at a time.
WNDPROC g_previousServerProc = nullptr;

// What the online-state page puts on a server window: right-button messages go nowhere.
LRESULT DropRightButton(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_RBUTTONDOWN, WM_RBUTTONUP and WM_RBUTTONDBLCLK are consecutive message values, so this
    // one range catches all three.
    if (message >= WM_RBUTTONDOWN && message <= WM_RBUTTONDBLCLK)
        return 0;
    return CallWindowProcW(g_previousServerProc, hwnd, message, wParam, lParam);
}

} // namespace

class CWebViewTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        CWebView::RegisterKind();
        ASSERT_EQ(m_site.Create(CWebView::kKind, 4500, 3000), S_OK);
        m_site.Show();
        m_view = dynamic_cast<CWebView*>(m_site.Control());
        ASSERT_NE(m_view, nullptr);
        // Every event passes through here, but only DocumentComplete's URL is kept, so m_completed
        // follows the order of arrival.
        m_site.OnAnyEvent([this](plat::CEventInfo& event) {
            if (event.Name() == u"DocumentComplete")
                m_completed.emplace_back(event.Parameter(u"URL")->bstrVal);
        });
    }
    void TearDown() override
    {
        m_site.Destroy();
        CComTest::TearDown();
    }
    std::u16string Page(const std::string& name, std::string_view html) { return WidePath(m_folder.Write(name, html)); }
    static void LoopTurn() { plat::CEventLoop::Current().PumpOnce(); }

    // Members are built in declaration order and destroyed in reverse, so the registry and clock
    // scope are in place before the site exists and outlast it.
    CTestRegistry m_registry;
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    CTempFolder m_folder{"webview"};
    plat::CTopLevelSite m_site;
    CWebView* m_view = nullptr;
    std::vector<std::u16string> m_completed;
};

TEST(WebPage, FramesAreFrameAndIframeTagsInAnyCase)
{
    // The cases cover tags in any case, a frame tag left unclosed at the very end ("<frame" counts
    // as 1), and longer names like "iframes" and "framed", which do not count.
    const struct {
        const char* html;
        int frames;
    } cases[] = {
        {"<html><body>no frames</body></html>", 0},
        {"<frameset cols=\"50%,50%\"><FRAME src=a.html><frame\nsrc=b.html></frameset>", 2},
        {"<p><IFrame src=x></iframe><iframes><framed>", 1},
        {"<frame", 1},
        {"<", 0},
    };
    for (const auto& page : cases)
        EXPECT_EQ(plat::CWebPage::CountFrames(page.html), page.frames) << page.html;
    std::string many;
    for (int frame = 0; frame < 1000; ++frame)
        many += "<iframe>";
    // A thousand iframes give kMaxFrames rather than 1000, because the count is capped.
    EXPECT_EQ(plat::CWebPage::CountFrames(many), plat::CWebPage::kMaxFrames) << "bounded";
}

TEST_F(CWebViewTest, APageWithTwoFramesGivesThreeServerWindows)
{
    // The page holds one frame and one iframe, so the first server plus one per frame makes three.
    ASSERT_EQ(m_view->Navigate(Page("framed.html", "<frameset><frame src=a><iframe src=b></frameset>")), S_OK);
    const auto servers = ServerWindows(m_site.Window());
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_TRUE(std::all_of(servers.begin(), servers.end(), [](HWND server) { return server != nullptr; }));
    EXPECT_EQ(m_view->ControlWindow(), FindWindowExW(m_site.Window(), nullptr, CWebView::kEmbeddingClass, nullptr))
        << "the control's own window is the embedding";

    // The second page has no frames: its frames go away, while the first server window keeps its
    // handle.
    ASSERT_EQ(m_view->Navigate(Page("plain.html", "<p>none</p>")), S_OK);
    EXPECT_EQ(ServerWindows(m_site.Window()).size(), 1u) << "the frames go with the next page";
    EXPECT_EQ(ServerWindows(m_site.Window()).front(), servers.front()) << "the first server window stays";
}

TEST_F(CWebViewTest, NavigateRaisesDocumentCompleteOnceOnTheNextLoopTurn)
{
    const std::u16string path = Page("OnlineStatus.html", "<p>online</p>");
    ASSERT_EQ(m_view->Navigate(path), S_OK);
    // The completion is posted, so right after Navigate nothing has arrived; one turn delivers it
    // and a second turn adds nothing.
    EXPECT_TRUE(m_completed.empty()) << "never inside Navigate";
    LoopTurn();
    EXPECT_EQ(m_completed, std::vector<std::u16string>{path});
    LoopTurn();
    EXPECT_EQ(m_completed.size(), 1u) << "once";

    ASSERT_EQ(m_view->Refresh(), S_OK);
    LoopTurn();
    EXPECT_EQ(m_completed.size(), 2u) << "Refresh navigates again";
}

TEST_F(CWebViewTest, AMissingFileIsAPageWithoutFramesThatStillCompletesAndShowsItsName)
{
    // The file is never written; Navigate still answers S_OK and the page simply has no frames.
    const std::u16string path = WidePath(m_folder.File("missing.html"));
    ASSERT_EQ(m_view->Navigate(path), S_OK);
    LoopTurn();
    EXPECT_EQ(m_completed.size(), 1u);
    const auto servers = ServerWindows(m_site.Window());
    ASSERT_EQ(servers.size(), 1u);
    // UpdateWindow forces the pending paint, so a paint record exists to inspect.
    UpdateWindow(servers.front());
    const auto record = plat::GetPaintRecord(servers.front());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Texts(), std::vector<std::u16string>{u"missing.html"});
    RECT client;
    GetClientRect(servers.front(), &client);
    const auto fills = record->OfKind(plat::EDrawOp::Fill);
    const int inset = CWebView::kPlaceholderInset;
    // The frame's top edge is a fill inset on the left, top and right, for example spanning 4 to
    // 296 in a client 300 pixels wide.
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [&](const plat::CDrawOp& fill) {
        return fill.rect.left == inset && fill.rect.top == inset && fill.rect.right == client.right - inset
               && fill.sysColor == COLOR_BTNSHADOW;
    })) << "the placeholder frame's top edge";
}

TEST_F(CWebViewTest, AClosedViewRaisesNothingForANavigationStillPending)
{
    ASSERT_EQ(m_view->Navigate(Page("a.html", "")), S_OK);
    // Destroying the site before the loop turn means the pending completion must be dropped rather
    // than delivered.
    m_site.Destroy();
    LoopTurn();
    EXPECT_TRUE(m_completed.empty());
}

TEST_F(CWebViewTest, ServerWindowsOpenTheContextMenuAndViewsCarryOutCommandsUnlessSubclassed)
{
    ASSERT_EQ(m_view->Navigate(Page("framed.html", "<iframe src=a>")), S_OK);
    const auto servers = ServerWindows(m_site.Window());
    ASSERT_EQ(servers.size(), 2u);
    for (HWND server : servers)
        SendMessageW(server, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(m_view->ContextMenusOpened(), 2) << "left alone, every server opens it";
    // The last server's parent is its frame's view; the command id 42 goes in the low word and the
    // notification code 0 in the high word.
    SendMessageW(GetParent(servers.back()), WM_COMMAND, MAKEWPARAM(42, 0), 0);
    EXPECT_EQ(m_view->CommandsCarriedOut(), std::vector<WORD>{42});

    // SetWindowLongPtrW returns the procedure it replaced, which the subclass then forwards to.
    g_previousServerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(servers.back(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DropRightButton)));
    SendMessageW(servers.back(), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(m_view->ContextMenusOpened(), 2) << "dropped by the subclass";
    // A left-button message passes through the subclass to the original procedure.
    SendMessageW(servers.back(), WM_LBUTTONUP, 0, 0);
    // The original procedure is put back before TearDown destroys the windows.
    SetWindowLongPtrW(servers.back(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previousServerProc));
}

TEST_F(CWebViewTest, ScriptsSetItsModesAndNavigateWithTheURLAlone)
{
    plat::CComPtr<IDispatch> object = m_site.Object();
    const auto idOf = [&](const char16_t* name) {
        auto* member = const_cast<LPOLESTR>(name);
        DISPID id = DISPID_UNKNOWN;
        // The result of GetIDsOfNames is ignored, so a name that is not found yields
        // DISPID_UNKNOWN.
        object->GetIDsOfNames(GUID_NULL, &member, 1, 0, &id);
        return id;
    };
    for (const char16_t* mode : {u"AddressBar", u"Silent"}) {
        CVariant value(true);
        DISPID named = DISPID_PROPERTYPUT;
        // A property put needs one argument named DISPID_PROPERTYPUT, hence one argument and one
        // named argument.
        DISPPARAMS put{&value, &named, 1, 1};
        EXPECT_EQ(object->Invoke(idOf(mode), GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
                  S_OK);
    }
    EXPECT_TRUE(m_view->AddressBar());
    EXPECT_TRUE(m_view->Silent());

    const std::u16string path = Page("page.html", "<p/>");
    CVariant url{std::u16string_view(path)};
    // Navigate is called with the URL as its only positional argument and no named ones.
    DISPPARAMS call{&url, nullptr, 1, 0};
    EXPECT_EQ(object->Invoke(idOf(u"Navigate"), GUID_NULL, 0, DISPATCH_METHOD, &call, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(m_view->Page().Path(), path);
}
