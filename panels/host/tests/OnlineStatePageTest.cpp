// The container's online-state box: the six candidates of the page in a
// temporary data and host folder, the page loaded once until unloaded, the
// built-in picture, a framed page whose windows drop the right button once
// the document is complete, and the box's resize.
#include "panels/host/OnlineStatePage.h"

#include "panels/host/tests/ContainerTestSite.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/webview/WebView.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// One lookup case: the files written to each folder, the language passed to Load, and the file
// expected on screen.
struct SFileCase {
    const char* name;
    const char16_t* language;
    std::vector<std::string> dataFiles;
    std::vector<std::string> hostFiles;
    // "data/…" or "host/…", nothing for the picture.
    std::optional<std::string> shown;
};

} // namespace

// Container fixture with separate temporary data and host folders, and a test clock starting at
// 1000 ms that measures the pause Load makes after navigating.
class OnlineStatePageTest : public CContainerTestSite {
protected:
    COnlineStatePage& Page() { return m_container->OnlineStatePage(); }
    plat::CWebView& Browser() { return *plat::ControlOf<plat::CWebView>(&Child(ctrlGUIContainer::kOnlineBrowser)); }
    plat::CExtender& Image() { return Child(ctrlGUIContainer::kOnlineImage); }
    plat::CExtender& Box() { return Child(ctrlGUIContainer::kOnlineState); }
    void Load(const char16_t* language) { Page().Load(PathUtf16(Data().Path()), PathUtf16(Host().Path()), language); }
    // Turns data/x or host/x into x's path in that folder. Both prefixes are five characters,
    // hence substr(5).
    std::u16string Shown(const std::string& where)
    {
        const CTempFolder& folder = where.starts_with("data/") ? Data() : Host();
        return PathUtf16(folder.File(where.substr(5)));
    }
    void ShowBox(double width, double height)
    {
        ASSERT_EQ(Box().Move(0, 0, width, height), S_OK) << "box placed";
        Box().SetVisible(true);
    }
    // Walks the browser's windows under the box: embedding, then view, then server for the page
    // itself. Each embedding window under that server is a frame, and the server beneath its own
    // view is appended, so a two-frame page gives three entries.
    std::vector<HWND> ServerWindows()
    {
        std::vector<HWND> servers;
        HWND embedding = FindWindowExW(Box().hWnd(), nullptr, plat::CWebView::kEmbeddingClass, nullptr);
        HWND view = FindWindowExW(embedding, nullptr, plat::CWebView::kViewClass, nullptr);
        servers.push_back(FindWindowExW(view, nullptr, plat::CWebView::kServerClass, nullptr));
        for (HWND frame = FindWindowExW(servers[0], nullptr, plat::CWebView::kEmbeddingClass, nullptr); frame;
             frame = FindWindowExW(servers[0], frame, plat::CWebView::kEmbeddingClass, nullptr))
            servers.push_back(FindWindowExW(FindWindowExW(frame, nullptr, plat::CWebView::kViewClass, nullptr),
                                            nullptr, plat::CWebView::kServerClass, nullptr));
        return servers;
    }

    CTempFolder& Data() { return *m_dataFolder; }
    CTempFolder& Host() { return *m_hostFolder; }
    // emplace destroys the old folder before making the new one, so each case starts from empty
    // folders.
    void FreshFolders()
    {
        m_dataFolder.emplace("onlinedata");
        m_hostFolder.emplace("onlinehost");
    }

    CTestClock<> m_clock{1000};
    // Held in std::optional so FreshFolders can replace them between cases.
    std::optional<CTempFolder> m_dataFolder{"onlinedata"};
    std::optional<CTempFolder> m_hostFolder{"onlinehost"};

};

// The data folder's language file and plain file come first, then the same two in the host folder,
// then each folder's _EN file. Any casing of en drops the two _EN entries, and an empty data
// folder drops that folder's candidates.
TEST(OnlineStatePageCandidates, LanguageThenPlainInEachFolderThenEnglishUnlessTheLanguageIsEnglish)
{
    const std::vector<std::u16string> german = COnlineStatePage::Candidates(u"/data", u"/host", u"de");
    EXPECT_EQ(german, (std::vector<std::u16string>{u"/data/OnlineStatus_de.html", u"/data/OnlineStatus.html",
                                                   u"/host/OnlineStatus_de.html", u"/host/OnlineStatus.html",
                                                   u"/data/OnlineStatus_EN.html", u"/host/OnlineStatus_EN.html"}))
        << "six candidates";
    for (const char16_t* english : {u"EN", u"en", u"En"})
        EXPECT_EQ(COnlineStatePage::Candidates(u"/data", u"/host", english).size(), 4u) << "no English fallback";
    EXPECT_EQ(COnlineStatePage::Candidates(u"", u"/host", u"de"),
              (std::vector<std::u16string>{u"/host/OnlineStatus_de.html", u"/host/OnlineStatus.html",
                                           u"/host/OnlineStatus_EN.html"}))
        << "no data folder, no relative names";
}

TEST_F(OnlineStatePageTest, TheFirstFileThatExistsIsShownElseThePicture)
{
    const SFileCase cases[] = {
        {"de falls to the data folder's English file", u"de", {"OnlineStatus_EN.html"}, {}, "data/OnlineStatus_EN.html"},
        {"the host folder's English file last", u"de", {}, {"OnlineStatus_EN.html"}, "host/OnlineStatus_EN.html"},
        {"the host's plain file before English", u"de", {"OnlineStatus_EN.html"}, {"OnlineStatus.html"},
         "host/OnlineStatus.html"},
        {"the language's file first", u"de", {"OnlineStatus.html", "OnlineStatus_de.html"}, {},
         "data/OnlineStatus_de.html"},
        {"only in the host folder", u"fr", {}, {"OnlineStatus_fr.html"}, "host/OnlineStatus_fr.html"},
        {"en skips the English fallbacks", u"en", {"OnlineStatus_EN.html"}, {"OnlineStatus_EN.html"}, std::nullopt},
        {"no file", u"EN", {}, {}, std::nullopt},
    };
    // Each case unloads first, because a loaded page is not looked up again. It also makes the
    // browser and the picture visible, so the checks reveal which one Load hid.
    for (const SFileCase& test : cases) {
        FreshFolders();
        for (const std::string& file : test.dataFiles)
            Data().Write(file, "<p>online</p>");
        for (const std::string& file : test.hostFiles)
            Host().Write(file, "<p>online</p>");
        Page().Unload();
        Child(ctrlGUIContainer::kOnlineBrowser).SetVisible(true);
        Image().SetVisible(true);
        const std::uint64_t before = m_clock.NowMs();
        Load(test.language);
        EXPECT_TRUE(Page().PageLoaded()) << test.name;
        EXPECT_EQ(Browser().AddressBar(), false) << test.name;
        EXPECT_EQ(Browser().Silent(), true) << test.name;
        if (test.shown) {
            EXPECT_EQ(Browser().Page().Path(), Shown(*test.shown)) << test.name;
            EXPECT_FALSE(Image().Visible()) << test.name << ": picture hidden";
            // Navigating to a found file costs exactly a 10 ms pause on the test clock.
            EXPECT_EQ(m_clock.NowMs() - before, 10u) << test.name << ": the pause after the navigation";
        } else {
            EXPECT_FALSE(Child(ctrlGUIContainer::kOnlineBrowser).Visible()) << test.name << ": browser hidden";
            EXPECT_TRUE(Image().Visible()) << test.name << ": picture shown";
        }
        RunLoop();
    }
}

// The first Load finds nothing and shows the picture. The file written afterwards is ignored until
// Unload clears PageLoaded.
TEST_F(OnlineStatePageTest, ThePageIsLookedUpOnceUntilUnloaded)
{
    Load(u"de");
    EXPECT_TRUE(Image().Visible()) << "nothing found";
    Data().Write("OnlineStatus_de.html", "<p>online</p>");
    Load(u"de");
    EXPECT_TRUE(Browser().Page().Path().empty()) << "a second load looks no further";
    Page().Unload();
    EXPECT_FALSE(Page().PageLoaded()) << "unloaded";
    Load(u"de");
    EXPECT_EQ(Browser().Page().Path(), PathUtf16(Data().File("OnlineStatus_de.html"))) << "found after the unload";
}

// The frameset loads three documents, and BrowserShown turns true only after RunLoop lets the
// document complete. Each server window then swallows WM_RBUTTONUP. After Unload all three open
// context menus again, while BrowserShown stays true.
TEST_F(OnlineStatePageTest, ACompletedFramedPageIsShownWithoutContextMenus)
{
    ShowBox(500, 300);
    Data().Write("OnlineStatus_de.html", "<frameset><frame src=a.html><frame src=b.html></frameset>");
    Load(u"de");
    EXPECT_FALSE(Page().BrowserShown()) << "not before the document is complete";
    RunLoop();
    EXPECT_TRUE(Page().BrowserShown()) << "shown once complete";
    EXPECT_FALSE(Image().Visible()) << "picture hidden";
    EXPECT_TRUE(Child(ctrlGUIContainer::kOnlineBrowser).Visible()) << "browser shown";

    const std::vector<HWND> servers = ServerWindows();
    ASSERT_EQ(servers.size(), 3u) << "the page and its two frames";
    for (HWND server : servers)
        SendMessageW(server, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(Browser().ContextMenusOpened(), 0) << "the right button dropped everywhere";

    Page().Unload();
    for (HWND server : servers)
        SendMessageW(server, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(Browser().ContextMenusOpened(), 3) << "the unload gives the windows back";
    EXPECT_TRUE(Page().BrowserShown()) << "never reset";
}

// The browser takes the box's full size. The expected offsets fit a picture 320 wide and 200 high:
// a 500 by 300 box gives left (500-320)/2 = 90 and top 50. At 200 by 150, left goes to -60 while
// top stays 0 instead of -25.
TEST_F(OnlineStatePageTest, TheBrowserFillsTheBoxAndThePictureIsCentredOrAtTheTop)
{
    const struct {
        double width, height;
        double left, top;
    } cases[] = {{500, 300, 90, 50}, {320, 200, 0, 0}, {200, 150, -60, 0}};
    for (const auto& test : cases) {
        ShowBox(test.width, test.height);
        plat::CExtender& browser = Child(ctrlGUIContainer::kOnlineBrowser);
        EXPECT_EQ(browser.Width(), test.width) << "browser width";
        EXPECT_EQ(browser.Height(), test.height) << "browser height";
        EXPECT_EQ(Image().Left(), test.left) << test.width << " x " << test.height;
        EXPECT_EQ(Image().Top(), test.top) << test.width << " x " << test.height;
        EXPECT_EQ(Image().Width(), COnlineStatePage::kPictureWidth) << "the picture's size";
        EXPECT_EQ(Image().Height(), COnlineStatePage::kPictureHeight) << "the picture's size";
    }
}
