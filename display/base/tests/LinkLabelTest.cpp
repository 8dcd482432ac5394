// The device help of a row: the help command the value item builds from
// the model's help data, the link label that replaces the row's static
// text, and what a click on it starts (recorded by a shell of the test's).
#include "display/base/LinkLabel.h"
#include "display/base/ModelItem.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/ui/FixedTextMetrics.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "testsupport/platform/RecordingShell.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using display::CLinkLabel;
using display::CLinkWindow;
using display::CModelItem;
using joinery::CScriptedSDKManager;

// The control id of the static item the link label replaces, and the context help id the link must
// take over from it.
constexpr int kItemId = 10;
constexpr DWORD kItemHelpId = 55;

// Each UTF-16 unit below 0x80 becomes its char, and every other unit becomes '?'. Expectations and
// results are compared this way as readable narrow strings.
std::string Narrow(std::u16string_view text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// A file that is missing or cannot be opened yields an empty string, which Recorded relies on
// after a timeout.
std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The help-page folders in a temporary folder.
std::vector<fs::path> HelpFolders(const fs::path& temp)
{
    // Only entries whose names start with "dtm-help-" are counted, so other files in the temporary
    // folder don't disturb the counts.
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp)) {
        if (entry.path().filename().string().starts_with("dtm-help-"))
            folders.push_back(entry.path());
    }
    return folders;
}

// The rules, as each case shows: kind 0 uses the file as given. Kind 1 appends '#' and the
// variable name up to its underscore, so PV_12 gives a.htm#PV. Kind 2 appends text 4, and with no
// text 4 it returns 1 and builds no command. A template replaces every [HELPFILEPATHNAME],
// [HELPTOPIC] and [HELPMENUID], but kind 0 replaces only the file. Text that a replacement inserts
// is not replaced again.
TEST(QueryHelp, TheHelpCommandFollowsKindAndTemplate)
{
    struct SCase {
        const char* what;
        LONG kind;
        std::u16string file;
        std::u16string helpTemplate;
        std::u16string variable;
        std::u16string text4;
        std::u16string command;
        LONG result;
    };
    const SCase cases[] = {
        {"kind 0, the file", 0, u"/h/dev.htm", u"", u"PV_12", u"", u"/h/dev.htm", 0},
        {"kind 1, the stripped variable", 1, u"a.htm", u"", u"PV_12", u"", u"a.htm#PV", 0},
        {"kind 2, text 4", 2, u"a.htm", u"", u"PV_12", u"Topic", u"a.htm#Topic", 0},
        {"kind 2, no text 4", 2, u"a.htm", u"", u"PV_12", u"", u"", 1},
        {"a template", 2, u"x.htm", u"viewer [HELPFILEPATHNAME]::/[HELPTOPIC].htm", u"V", u"T",
         u"viewer x.htm::/T.htm", 0},
        {"a placeholder twice", 1, u"x.htm", u"[HELPTOPIC] [HELPTOPIC] [HELPMENUID]", u"T_1", u"", u"T T menu7", 0},
        {"kind 0 replaces only the file", 0, u"x.htm", u"v [HELPFILEPATHNAME] [HELPTOPIC]", u"T", u"", u"v x.htm [HELPTOPIC]",
         0},
        {"an inserted placeholder stays", 1, u"[HELPTOPIC]", u"[HELPFILEPATHNAME]#[HELPTOPIC]", u"T", u"",
         u"[HELPTOPIC]#T", 0},
        {"a template with an empty topic", 2, u"x.htm", u"v [HELPTOPIC]", u"V", u"", u"v ", 0},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        // A new model for each case, so help settings never carry over from the case before.
        const auto model = plat::CreateComObject<guimodel::CTableGuiModel>();
        model->SetHelpSettings(test.file, test.kind);
        model->SetHelpLocations(u"viewer", test.helpTemplate);
        model->SetItemTexts(test.variable, {.text1 = u"", .text2 = u"", .labelReference = 0, .text3 = u"",
                                            .text4 = test.text4, .text5 = u""});
        CModelItem item;
        item.SetVariableName(test.variable);
        // "menu7" is what [HELPMENUID] becomes in the placeholder-twice case.
        item.SetObjectText(nullptr, u"menu7", 0);
        // Item texts, including text 4, are loaded from the model first, because QueryHelp builds
        // kind 2 commands from them.
        item.QueryItemTexts(test.variable, u"", u"", 1, static_cast<IGuiModel*>(model.Get()));
        EXPECT_EQ(item.QueryHelp(static_cast<IGuiModel*>(model.Get())), test.result) << "result";
        EXPECT_EQ(Narrow(item.GetHelpData().command), Narrow(test.command)) << "command";
        EXPECT_EQ(item.GetHelpData().kind, test.kind) << "kind";
    }
}

// With no help settings the item falls back to the default program and builds no command. A null
// model returns 1. An unknown kind (7) also returns 1, yet the program is still taken from the
// model's help locations.
TEST(QueryHelp, WithoutHelpDataTheDefaultProgramAndNoCommand)
{
    const auto model = plat::CreateComObject<guimodel::CTableGuiModel>();
    CModelItem item;
    item.SetVariableName(u"PV");
    item.QueryHelp(static_cast<IGuiModel*>(model.Get()));
    EXPECT_EQ(item.GetHelpData().program, CModelItem::kDefaultHelpProgram) << "the default program";
    EXPECT_TRUE(item.GetHelpData().command.empty()) << "no command";
    EXPECT_EQ(item.QueryHelp(nullptr), 1) << "no model";
    model->SetHelpSettings(u"a.htm", 7);
    model->SetHelpLocations(u"viewer", u"");
    EXPECT_EQ(item.QueryHelp(static_cast<IGuiModel*>(model.Get())), 1) << "another kind";
    EXPECT_EQ(item.GetHelpData().program, u"viewer") << "another kind still takes the program";
}

// Counts what is measured, with the fixed metrics' sizes.
class CCountingMetrics : public plat::CFixedTextMetrics {
public:
    int TextWidth(const plat::CFontSpec& font, std::u16string_view text) override
    {
        if (text == watched)
            ++count;
        return CFixedTextMetrics::TextWidth(font, text);
    }

    std::u16string watched;
    int count = 0;
};

// Each test gets its own temporary folder, with TMPDIR pointing at it, so forwarding pages land
// there and are removed afterwards. A dialog holds a static item with a known id, place, size,
// text and help id. SubclassDlgItem swaps in the link window, and the first test checks it took
// over each of these.
class LinkLabelTest : public ::testing::Test {
protected:
    LinkLabelTest()
    {
        std::string pattern = (fs::temp_directory_path() / "link-label-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it is given the string's own mutable
        // buffer.
        m_temp = mkdtemp(pattern.data());
        setenv("TMPDIR", m_temp.c_str(), 1);
        m_dialog = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr,
                                   nullptr, nullptr);
        m_item = CreateWindowExW(0, u"STATIC", u"-----------", WS_CHILD | WS_VISIBLE, 20, 10, 80, 16, m_dialog,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kItemId)), nullptr, nullptr);
        SetWindowContextHelpId(m_item, kItemHelpId);
        m_label.SubclassDlgItem(m_dialog, nullptr, kItemId, 0);
    }

    ~LinkLabelTest() override
    {
        // Destroying the dialog also destroys its child, the link window, before the folder its
        // pages may be in is removed.
        DestroyWindow(m_dialog);
        unsetenv("TMPDIR");
        fs::remove_all(m_temp);
    }

    // The scripted manager is handed over as IUnknown through its ISDKManager interface.
    IUnknown* Manager() const { return static_cast<ISDKManager*>(m_manager.Get()); }
    HWND Link() { return m_label.GetLinkWindow().GetWindow(); }

    void ClickLink()
    {
        RECT place;
        GetWindowRect(Link(), &place);
        // The click lands 2 pixels inside the link's top-left corner, so it always falls inside
        // the 80x16 link.
        m_input.Click(POINT{place.left + 2, place.top + 2});
    }

    // Enables the link and clicks it; what the shell was asked to open.
    std::vector<CRecordingShell::SOpened> ClickWith(std::u16string_view program, std::u16string_view target)
    {
        CRecordingShell shell;
        // While the scope lives, the starts a click makes go to the recording shell instead of
        // running programs.
        plat::CScopedShell scope(shell);
        m_label.EnableLink(program, target, 0, Manager());
        ClickLink();
        return shell.Opened();
    }

    // The page of the label's link window (its folder made at the first page).
    std::string PagePath() { return m_label.GetLinkWindow().WriteForwardingPage(u"x"); }

    std::string m_temp;
    HWND m_dialog = nullptr;
    HWND m_item = nullptr;
    CLinkLabel m_label;
    plat::CComPtr<CScriptedSDKManager> m_manager = plat::CreateComObject<CScriptedSDKManager>();
    plat::CInputSimulator m_input;
};

TEST_F(LinkLabelTest, TheLinkTakesTheItemsPlaceAndStaysDisabledUntilHelpIsThere)
{
    ASSERT_NE(Link(), nullptr);
    EXPECT_FALSE(IsWindow(m_item)) << "the item goes";
    EXPECT_EQ(GetDlgItem(m_dialog, kItemId), Link()) << "the link has the item's id";
    RECT place;
    GetWindowRect(Link(), &place);
    EXPECT_EQ((POINT{place.left, place.top}), (POINT{20, 10})) << "the item's place";
    EXPECT_EQ((POINT{place.right - place.left, place.bottom - place.top}), (POINT{80, 16})) << "the item's size";
    EXPECT_EQ(GetWindowContextHelpId(Link()), kItemHelpId) << "the item's help id";
    EXPECT_EQ(m_label.GetText(), u"-----------") << "the item's text";
    EXPECT_EQ(m_label.GetLinkWindow().GetCursor(), LoadCursorW(nullptr, IDC_HAND)) << "the hand cursor";

    struct SCase {
        const char* what;
        const char16_t* program;
        const char16_t* command;
        bool privateDialogs;
        bool enabled;
    };
    // The link is enabled only with a non-empty program, a non-empty command and private dialogs
    // allowed. An enabled link shows the default link colour, and a disabled one shows the window
    // text colour.
    const SCase cases[] = {
        {"as placed", nullptr, nullptr, true, false},
        {"an empty command", u"sh", u"", true, false},
        {"no program", u"", u"x.htm", true, false},
        {"no private dialogs", u"sh", u"x.htm", false, false},
        {"program, command and permission", u"sh", u"x.htm", true, true},
        {"disabled again", u"sh", u"", true, false},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        // This is set before EnableLink, because EnableLink asks the manager at that call.
        m_manager->AnswerPrivateDialogEnabled(test.privateDialogs);
        // The first case calls nothing and checks the state straight after SubclassDlgItem.
        if (test.program) {
            EXPECT_EQ(m_label.EnableLink(test.program, test.command, 0, Manager()), 0) << "result";
        }
        EXPECT_EQ(IsWindowEnabled(Link()) != FALSE, test.enabled) << "enabled";
        EXPECT_EQ(m_label.GetLinkWindow().GetLinkColor(),
                  test.enabled ? CLinkWindow::kDefaultLinkColor : GetSysColor(COLOR_WINDOWTEXT))
            << "the colour shown";
    }
    // The last case passed an empty command, yet the kept target is still "x.htm" from the case
    // before. An empty command disables the link without replacing the target.
    EXPECT_EQ(m_label.GetLinkWindow().GetFile(), u"sh") << "the program kept";
    EXPECT_EQ(m_label.GetLinkWindow().GetTarget(), u"x.htm") << "the command kept";
}

TEST_F(LinkLabelTest, TheTextIsMeasuredOncePerChangeAndTheLinkGrowsToIt)
{
    CCountingMetrics metrics;
    plat::CScopedTextMetrics scope(metrics);
    metrics.watched = u"-----------";
    LONG width = 0, height = 0;
    // The first call measures, and the second must reuse the cached size.
    m_label.GetTextSize(width, height);
    const int measures = metrics.count;
    m_label.GetTextSize(width, height);
    EXPECT_EQ(metrics.count, measures) << "a second call measures nothing";
    EXPECT_GT(width, 0) << "a width";
    EXPECT_GT(height, 0) << "a height";

    const std::u16string longer = u"A much longer label text than before";
    metrics.watched = longer;
    metrics.count = 0;
    // SetText returns 1 here, where a link window exists. The next test shows it returns 0 without
    // one.
    EXPECT_EQ(m_label.SetText(longer), 1) << "SetText";
    m_label.GetTextSize(width, height);
    EXPECT_GT(metrics.count, 0) << "a new text is measured";
    EXPECT_EQ(m_label.CalcTextSize(longer), width) << "CalcTextSize measures alike";
    // The link's width follows its text only when it paints, so a paint is forced before the width
    // is checked.
    InvalidateRect(Link(), nullptr, TRUE);
    UpdateWindow(Link());
    RECT place;
    GetWindowRect(Link(), &place);
    EXPECT_EQ(place.right - place.left, width) << "the link grew to its text at the paint";
    EXPECT_EQ(m_label.CalcTextSize(u""), 0) << "an empty text";
}

// A label that was never placed has no link window: SetText returns 0 and Move returns 1.
// Subclassing with no dialog still creates none. The fixture's placed label moves with a result of
// 0.
TEST_F(LinkLabelTest, BeforeItsWindowExistsALabelTakesNoText)
{
    CLinkLabel label;
    EXPECT_EQ(label.SetText(u"x"), 0) << "no link window";
    EXPECT_EQ(label.Move(RECT{0, 0, 5, 5}), 1) << "no link window to move";
    label.SubclassDlgItem(nullptr, nullptr, kItemId, 0);
    EXPECT_EQ(label.GetLinkWindow().GetWindow(), nullptr) << "no dialog, no link window";
    EXPECT_EQ(m_label.Move(RECT{1, 2, 50, 20}), 0) << "a link window moves";
    EXPECT_EQ(m_label.GetRect().left, 1) << "and keeps the rectangle";
}

TEST_F(LinkLabelTest, AClickStartsTheHelpProgramWithAWebAddressOrAForwardingPage)
{
    const std::string head = Narrow(CLinkWindow::kPageHead);
    const std::string tail = Narrow(CLinkWindow::kPageTail);
    const std::string page = PagePath();
    ASSERT_FALSE(page.empty()) << "a page can be written";
    // The page lies in a folder under the test's TMPDIR, named Forward2HelpFile.htm. The folder
    // has owner-only permissions.
    EXPECT_EQ(page.substr(0, m_temp.size() + 1), m_temp + "/") << "under the temporary folder";
    EXPECT_EQ(fs::path(page).filename(), "Forward2HelpFile.htm") << "the page's name";
    EXPECT_EQ(fs::status(fs::path(page).parent_path()).permissions(), fs::perms::owner_all) << "a private folder";

    struct SCase {
        const char* what;
        const char16_t* program;
        std::u16string target;
        CRecordingShell::SOpened opened;
        // The page's bytes where one is written.
        std::string pageBytes;
    };
    // Only a lowercase http or https address goes straight to the program, quoted, with '"' turned
    // into %22. Anything else, capitals included, is written into the page between head and tail.
    // There &, <, > and '"' become entities and ü becomes its UTF-8 escape %C3%BC. With
    // "IEXPLORE.exe" the shell opens the address or page itself, with no arguments.
    const SCase cases[] = {
        {"a web address", u"sh", u"https://a/b", {"sh", "\"https://a/b\""}, ""},
        {"a quote in a web address", u"sh", u"http://a/\"b", {"sh", "\"http://a/%22b\""}, ""},
        {"a web address in capitals", u"sh", u"HTTPS://a/b", {"sh", "\"" + page + "\""}, head + "HTTPS://a/b" + tail},
        {"a file and topic", u"sh", u"/h/a \"\xfc\".htm#<T>&", {"sh", "\"" + page + "\""},
         head + "/h/a &quot;%C3%BC&quot;.htm#&lt;T&gt;&amp;" + tail},
        {"a program that names nothing", u"IEXPLORE.exe", u"https://a/b", {"https://a/b", ""}, ""},
        {"a page for the opener", u"IEXPLORE.exe", u"a.htm#T", {page, ""}, head + "a.htm#T" + tail},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        const auto opened = ClickWith(test.program, test.target);
        // Each click must start exactly one program.
        ASSERT_EQ(opened.size(), 1U) << "one start";
        EXPECT_EQ(opened[0], test.opened) << "what was started";
        if (!test.pageBytes.empty()) {
            EXPECT_EQ(FileBytes(page), test.pageBytes) << "the page";
        }
        EXPECT_TRUE(m_label.GetLinkWindow().IsVisited()) << "visited";
    }
}

// Permission is asked again at the press, so a link enabled while private dialogs were allowed
// starts nothing once they are switched off. A press outside the link does nothing at all. A
// symbolic link planted at the page's path stops the start, and nothing is written where it
// points.
TEST_F(LinkLabelTest, APressThatMayNotStartOrCannotWriteItsPageStartsNothing)
{
    m_manager->AnswerPrivateDialogEnabled(true);
    m_label.EnableLink(u"sh", u"https://a/b", 0, Manager());
    m_manager->AnswerPrivateDialogEnabled(false);
    {
        CRecordingShell shell;
        plat::CScopedShell scope(shell);
        ClickLink();
        EXPECT_TRUE(shell.Opened().empty()) << "private dialogs switched off since";
        EXPECT_TRUE(m_label.GetLinkWindow().IsVisited()) << "the press still marks the link visited";
    }
    m_manager->AnswerPrivateDialogEnabled(true);
    // The visited mark is cleared so the next part can show that a press outside leaves it unset.
    m_label.GetLinkWindow().SetVisited(false);
    {
        CRecordingShell shell;
        plat::CScopedShell scope(shell);
        // The message is sent directly so its point (500, 500) can lie outside the 80x16 link.
        SendMessageW(Link(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 500));
        EXPECT_TRUE(shell.Opened().empty()) << "a press outside";
        EXPECT_FALSE(m_label.GetLinkWindow().IsVisited()) << "a press outside";
    }

    const std::string page = PagePath();
    const std::string planted = m_temp + "/planted.htm";
    // The real page is replaced by a symbolic link to a file that does not exist yet.
    fs::remove(page);
    fs::create_symlink(planted, page);
    const auto opened = ClickWith(u"sh", u"a.htm#T");
    EXPECT_TRUE(opened.empty()) << "a planted link instead of the page";
    EXPECT_FALSE(fs::exists(planted)) << "nothing written through the link";
}

TEST_F(LinkLabelTest, TheMouseOverTheLinkShowsItsCursorAndReachesTheParent)
{
    // These are static because a lambda turned into a WNDPROC cannot capture. The counter is reset
    // for each run.
    static int parentMoves = 0;
    parentMoves = 0;
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_dialog, GWLP_WNDPROC));
    static WNDPROC s_previous = nullptr;
    s_previous = previous;
    SetWindowLongPtrW(m_dialog, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
                          // Only kParentMouseMessage is counted, and every message still goes on
                          // to the dialog's own procedure.
                          if (message == CLinkWindow::kParentMouseMessage)
                              ++parentMoves;
                          return CallWindowProcW(s_previous, window, message, wParam, lParam);
                      }));
    m_label.EnableLink(u"sh", u"a.htm", 0, Manager());
    RECT place;
    GetWindowRect(Link(), &place);
    m_input.MoveMouse(POINT{place.left + 2, place.top + 2});
    // The mouse is captured while inside, so the link still gets the move that takes the pointer
    // out.
    EXPECT_EQ(GetCapture(), Link()) << "captured inside";
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND)) << "the link's cursor inside";
    m_input.MoveMouse(POINT{place.right + 20, place.bottom + 20});
    EXPECT_EQ(GetCapture(), nullptr) << "released outside";
    // Both moves reach the parent: the one inside and, through the capture, the one outside.
    EXPECT_EQ(parentMoves, 2) << "each move reaches the parent";
    // The dialog's own procedure is restored before the fixture destroys the dialog.
    SetWindowLongPtrW(m_dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

// Programs that record their arguments into "<program>.arguments": the
// desktop's opener, a help program on the path and one named like the
// model item's default.
class HelpProgramTest : public LinkLabelTest {
protected:
    // Each script prints its arguments one per line into a .part file and then renames it. The
    // .arguments file only appears once it is complete, so Recorded never reads half a file.
    HelpProgramTest()
    {
        fs::create_directories(Bin());
        for (const fs::path& program : {m_programs.File("opener"), Bin() / "viewer", Bin() / "IEXPLORE.exe"}) {
            std::ofstream(program) << "#!/bin/sh\n"
                                      "printf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.arguments\"\n";
            // owner_all makes the scripts executable.
            fs::permissions(program, fs::perms::owner_all);
        }
    }

    fs::path Bin() const { return m_programs.File("bin"); }

    // The arguments the program was started with, once it has run; empty
    // when it has not run within ten seconds.
    static std::string Recorded(const fs::path& program)
    {
        // The loop checks 2000 times at 5 ms, giving 10 seconds. The file is removed afterwards so
        // the next case waits for a fresh start.
        const fs::path recorded = program.string() + ".arguments";
        for (int attempt = 0; attempt < 2000 && !fs::exists(recorded); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string arguments = FileBytes(recorded.string());
        fs::remove(recorded);
        return arguments;
    }

    CTempFolder m_programs{"help-programs"};
    // Members are built in order of declaration, so m_programs exists before the opener and PATH
    // variables take their paths from it.
    CScopedEnvironmentVariable m_opener{plat::CShell::kOpenerVariable, m_programs.File("opener").string()};
    CScopedEnvironmentVariable m_path{"PATH", Bin().string() + ":/usr/bin:/bin"};
};

TEST_F(HelpProgramTest, WithoutAProgramOfItsOwnTheHelpOpensWithTheDesktopsOpener)
{
    const std::string page = PagePath();
    struct SCase {
        const char* what;
        std::u16string program;
        std::u16string target;
        fs::path started;
        std::string arguments;
    };
    // The default program and an unknown name ("hh.exe") both fall back to the desktop's opener. A
    // program found on PATH ("viewer") is started itself. A file target reaches each of them as
    // the page's path.
    const SCase cases[] = {
        {"the default program, a page", std::u16string(CModelItem::kDefaultHelpProgram), u"a.htm#T",
         m_programs.File("opener"), page + "\n"},
        {"the default program, a web address", std::u16string(CModelItem::kDefaultHelpProgram), u"https://a/b",
         m_programs.File("opener"), "https://a/b\n"},
        {"a program that names nothing here", u"hh.exe", u"a.htm#T", m_programs.File("opener"), page + "\n"},
        {"a program of its own", u"viewer", u"a.htm#T", Bin() / "viewer", page + "\n"},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        m_label.EnableLink(test.program, test.target, 0, Manager());
        ClickLink();
        EXPECT_EQ(Recorded(test.started), test.arguments) << "started with the page or address";
    }
    // The script named like the default sits first on PATH, yet it is never started.
    EXPECT_FALSE(fs::exists(Bin() / "IEXPLORE.exe.arguments")) << "a program of the default's name never starts";
    EXPECT_EQ(FileBytes(page), Narrow(CLinkWindow::kPageHead) + "a.htm#T" + Narrow(CLinkWindow::kPageTail))
        << "the page the opener got";
}

// All windows in a process share one dtm-help folder. It stays while any window that wrote a page
// exists and goes with the last one. It moves when TMPDIR changes, and it is removed when the
// process exits.
TEST(HelpPageFolder, TheFolderGoesWithItsLastWindowAndAtTheProcesssEnd)
{
    const CTempFolder temp("help-folders");
    const CScopedEnvironmentVariable tmpdir("TMPDIR", temp.Path().string());

    auto first = std::make_unique<CLinkWindow>();
    auto second = std::make_unique<CLinkWindow>();
    const std::string page = first->WriteForwardingPage(u"a.htm");
    ASSERT_FALSE(page.empty()) << "a page";
    EXPECT_EQ(fs::path(second->WriteForwardingPage(u"b.htm")).parent_path(), fs::path(page).parent_path())
        << "one folder for the process";
    first.reset();
    EXPECT_EQ(HelpFolders(temp.Path()).size(), 1U) << "kept while a window that wrote a page is there";
    second.reset();
    EXPECT_TRUE(HelpFolders(temp.Path()).empty()) << "gone with the last one";

    const CTempFolder moved("help-folders-moved");
    {
        CLinkWindow window;
        ASSERT_FALSE(window.WriteForwardingPage(u"a.htm").empty()) << "a page";
        const CScopedEnvironmentVariable changed("TMPDIR", moved.Path().string());
        ASSERT_FALSE(window.WriteForwardingPage(u"a.htm").empty()) << "a page in the new temporary folder";
        EXPECT_TRUE(HelpFolders(temp.Path()).empty()) << "the old folder goes when the temporary folder moves";
        EXPECT_EQ(HelpFolders(moved.Path()).size(), 1U) << "the new one";
    }
    EXPECT_TRUE(HelpFolders(moved.Path()).empty()) << "gone with its window";

    // The block runs in a child process. std::exit does not destroy the local window, so only
    // cleanup at process exit can remove the folder. The exit code is 0 only if the page was
    // written.
    EXPECT_EXIT(
        {
            CLinkWindow kept;
            std::exit(kept.WriteForwardingPage(u"a.htm").empty() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "a process that ends with a page held";
    EXPECT_TRUE(HelpFolders(temp.Path()).empty()) << "no folder left after the process ended";
}

} // namespace
