// The navigation control in a host window, with the table GUI model and a
// command window that records the messages it gets.
#include "display/containers/NavigationCtrl.h"
#include "platform/com/Bstr.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/commctrl/ImageList.h"
#include "platform/com/ClassTable.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using display::CNavigationCtrl;
using display::CTreeListCtrl;
using guimodel::CTableGuiModel;
using plat::CBstr;
using plat::CVariant;

namespace {

// One message received by the command window: the message, the module number from wParam and the
// item handle from lParam.
struct SCommand {
    UINT message = 0;
    WPARAM module = 0;
    LPARAM item = 0;
    bool operator==(const SCommand&) const = default;
};
using Commands = std::vector<SCommand>;

std::ostream& operator<<(std::ostream& out, const SCommand& command)
{
    return out << "{" << command.message << ", " << command.module << ", " << command.item << "}";
}

// These globals point into the running fixture; SetUp sets them and TearDown clears them, and
// while they are null, messages fall through to the default procedure.
constexpr const char16_t* kCommandClass = u"NavigationTestCommandWindow";
std::vector<SCommand>* g_commands = nullptr;
std::function<void(const SCommand&)>* g_onCommand = nullptr;

LRESULT CommandProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only messages from WM_SELCHANGED through WM_DISPLAYVALIDITYRESET are recorded, and the hook
    // runs inside the sent message, so it sees the tree as it is at the moment the control
    // notifies.
    if (message >= routelens::WM_SELCHANGED && message <= routelens::WM_DISPLAYVALIDITYRESET && g_commands) {
        g_commands->push_back({message, wParam, lParam});
        if (g_onCommand && *g_onCommand)
            (*g_onCommand)(g_commands->back());
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The control's interface takes window handles as a LONG, so the pointer value is narrowed.
LONG NumberOf(HWND window)
{
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(window));
}

class NavigationCtrlTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // The control builds its tab strip and lists from common controls, so they are initialised
        // before any window is made.
        InitCommonControls();
        // A function-local static registers the command class once per process, however many tests
        // run SetUp.
        static const bool registered = [] {
            WNDCLASSEXW windowClass;
            windowClass.lpfnWndProc = &CommandProc;
            windowClass.lpszClassName = kCommandClass;
            return RegisterClassExW(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered) << "the command window's class";
        g_commands = &m_commands;
        g_onCommand = &m_onCommand;
        m_command = CreateWindowExW(0, kCommandClass, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // A plain STATIC popup hosts the control, while its commands go to the separate hidden
        // command window.
        m_host = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 100, 100, 600, 450, nullptr, nullptr,
                                 nullptr, nullptr);
        // The three column heads are put in the model before Initialize; a later test reads
        // "Value" back from the list's second column.
        for (int column = 0; column < 3; ++column)
            m_model->SetText(kHeads[column], kHeadTexts[column]);
        ASSERT_EQ(m_control->Initialize(m_model.As<IUnknown>().Get(), nullptr), S_OK) << "initialised";
        ASSERT_EQ(m_control->CreateControlWindow(m_host, RECT{0, 0, 600, 450}, TRUE, &m_window), S_OK) << "window";
        // The command window is set after the control window exists; set before, the call answers
        // S_FALSE and selections do not reach it, as a later test shows.
        ASSERT_EQ(m_control->SetCmdHandlerWnd(NumberOf(m_command)), S_OK) << "the command window";
    }
    void TearDown() override
    {
        // The control is closed before its host and the command window are destroyed, and the
        // globals are cleared last so the window procedure stops recording only after every window
        // is gone.
        m_control->Close();
        m_control.Reset();
        m_model.Reset();
        DestroyWindow(m_host);
        DestroyWindow(m_command);
        g_commands = nullptr;
        g_onCommand = nullptr;
        CComTest::TearDown();
    }

    LONG AddModule(const std::u16string& moduleId, const std::u16string& icon = u"")
    {
        LONG number = -1;
        // The tab text is "Tab " plus the id and the language is always en; the result stays -1 if
        // the control gives no number back.
        EXPECT_EQ(m_control->AddModule(CBstr(icon).Get(), CBstr(u"Tab " + moduleId).Get(), 0, CBstr(u"en").Get(),
                                       CBstr(moduleId).Get(), &number),
                  S_OK)
            << "module " << std::string(moduleId.begin(), moduleId.end());
        return number;
    }
    LONG AddItem(LONG module, LONG parent, const std::u16string& id)
    {
        LONG handle = -1;
        const CBstr idText(id);
        const CBstr label(u"Label " + id);
        // A negative parent adds a root item to the module; any other value inserts the item under
        // that handle.
        const HRESULT hr = parent < 0 ? m_control->AddRootMenu(module, idText.Get(), label.Get(), 0, 0, &handle)
                                      : m_control->InsertTreeItem(module, parent, idText.Get(), label.Get(), 0, 0, &handle);
        EXPECT_EQ(hr, S_OK) << "item taken";
        return handle;
    }
    CTreeListCtrl& Tree(int module) { return *m_control->TabStrip().Module(module); }
    HWND Tabs() { return m_control->TabStrip().Window(); }
    LONG Active()
    {
        // Starts at -7 so that a call which leaves its output alone shows up, as the first test
        // checks.
        LONG module = -7;
        m_control->GetActiveModule(&module);
        return module;
    }
    // Hands back the commands so far and empties the list, so each check sees only what happened
    // since the last Take.
    Commands Take() { return std::exchange(m_commands, {}); }

    static constexpr const char16_t* kHeads[] = {u"naviColumnHeadLabel", u"naviColumnHeadValue", u"naviColumnHeadUnit"};
    static constexpr const char16_t* kHeadTexts[] = {u"Label", u"Value", u"Unit"};

    // Members are made in declaration order, so the virtual clock, starting at 1000, is installed
    // through the scope before the model and the control are created, and stays for the fixture's
    // lifetime.
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    plat::CComPtr<CTableGuiModel> m_model = plat::CreateComObject<CTableGuiModel>();
    plat::CComPtr<CNavigationCtrl> m_control = plat::CreateComObject<CNavigationCtrl>();
    HWND m_host = nullptr;
    HWND m_command = nullptr;
    HWND m_window = nullptr;
    Commands m_commands;
    std::function<void(const SCommand&)> m_onCommand;
};

} // namespace

TEST_F(NavigationCtrlTest, TheFirstModuleBecomesCurrentLaterOnesStayHidden)
{
    // Before any module, GetActiveModule leaves its output untouched and GetControlWindow gives 0.
    EXPECT_EQ(Active(), -7) << "no module: the output is left alone";
    LONG window = -1;
    m_control->GetControlWindow(&window);
    EXPECT_EQ(window, 0) << "no module: no control window";
    EXPECT_EQ(AddModule(u"M0"), 0) << "the first module's number";
    EXPECT_EQ(AddModule(u"M1"), 1) << "the second module's number";
    EXPECT_EQ(Active(), 0) << "the first module is current";
    EXPECT_TRUE(IsWindowVisible(Tree(0).Window())) << "its list shows";
    EXPECT_FALSE(IsWindowVisible(Tree(1).Window())) << "the later list stays hidden";
    // List ids are 101 plus the module number, so module 1 has 102.
    EXPECT_EQ(GetDlgCtrlID(Tree(1).Window()), 102) << "list ids 101 + module number";
    m_control->GetControlWindow(&window);
    EXPECT_EQ(window, NumberOf(Tree(0).Window())) << "the current module's list";
    EXPECT_EQ(SendMessageW(Tabs(), TCM_GETITEMCOUNT, 0, 0), 2) << "two tabs";

    RECT client;
    RECT firstTab;
    GetClientRect(Tabs(), &client);
    SendMessageW(Tabs(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&firstTab));
    RECT list;
    GetWindowRect(Tree(0).Window(), &list);
    MapWindowPoints(nullptr, Tabs(), reinterpret_cast<POINT*>(&list), 2);
    // The list sits inside the tab strip's client area with 4 pixels on the left and top and 5 on
    // the right and above the first tab; for example a client 600 wide gives a list from 4 to 595.
    EXPECT_EQ(list, (RECT{client.left + 4, client.top + 4, client.right - 5, firstTab.top - 5}))
        << "the list area above the tabs";
    EXPECT_GT(firstTab.top, client.bottom / 2) << "the tabs along the bottom";

    m_control->SetActiveModule(1);
    EXPECT_EQ(Active(), 1) << "module 1 chosen";
    EXPECT_FALSE(IsWindowVisible(Tree(0).Window())) << "the previous list hidden";
    // Module 7 does not exist, so module 1 stays current.
    m_control->SetActiveModule(7);
    EXPECT_EQ(Active(), 1) << "an unknown module changes nothing";
}

TEST_F(NavigationCtrlTest, AddModuleNeedsAModelAndReturnsItsErrors)
{
    auto bare = plat::CreateComObject<CNavigationCtrl>();
    HWND window = nullptr;
    ASSERT_EQ(bare->CreateControlWindow(m_host, RECT{0, 0, 300, 200}, TRUE, &window), S_OK);
    LONG number = -1;
    // Without a model AddModule answers E_POINTER and leaves the number at -1.
    EXPECT_EQ(bare->AddModule(nullptr, nullptr, 0, nullptr, nullptr, &number), E_POINTER) << "no model";
    EXPECT_EQ(number, -1) << "nothing given back";
    // Initialize takes objects that lack the model's interface, yet AddModule still finds no
    // model.
    EXPECT_EQ(bare->Initialize(bare.As<IUnknown>().Get(), bare.As<IUnknown>().Get()), S_OK)
        << "objects without the interfaces are accepted";
    EXPECT_EQ(bare->AddModule(nullptr, nullptr, 0, nullptr, nullptr, &number), E_POINTER) << "still no model";
    bare->Close();

    // The model answers setting queries with E_ACCESSDENIED; AddModule passes that error on and
    // the tab strip gains no module.
    m_model->AnswerWith(guimodel::EGuiModelOperation::Setting, E_ACCESSDENIED);
    number = -1;
    EXPECT_EQ(m_control->AddModule(nullptr, CBstr(u"T").Get(), 0, nullptr, CBstr(u"M").Get(), &number),
              E_ACCESSDENIED)
        << "the model's error";
    EXPECT_EQ(m_control->TabStrip().ModuleCount(), 0) << "no module added";
}

TEST_F(NavigationCtrlTest, SettingsGiveColumnWidthsAndChooseTheColumns)
{
    // Each answer sets a new module's label column width: empty or twelve digits keep the default
    // 250, a leading blank before 42 gives 42, letters alone give 0, and digits before letters
    // give the digits' value, 120.
    const struct {
        const char* label;
        const char16_t* answer;
        int width;
    } widths[] = {{"no answer: the default", u"", 250},
                  {"twelve digits are ignored", u"123456789012", 250},
                  {"a blank and 42", u" 42", 42},
                  {"letters give 0", u"abc", 0},
                  {"digits up to a letter", u"120px", 120}};
    int module = 0;
    for (const auto& w : widths) {
        // Ids run W0, W1 and so on so each module has its own setting, and since modules are
        // numbered from 0 in the order added, the loop index is the module number.
        const std::u16string id = u"W" + std::u16string(1, static_cast<char16_t>(u'0' + module));
        m_model->SetSetting(id, u"InitialTreeColumnLabelWidth", w.answer);
        AddModule(id);
        EXPECT_EQ(SendMessageW(Tree(module).Window(), LVM_GETCOLUMNWIDTH, 0, 0), w.width) << w.label;
        ++module;
    }
    EXPECT_EQ(SendMessageW(Tree(0).Window(), LVM_GETCOLUMNWIDTH, 1, 0), 100) << "the value column's default";
    EXPECT_EQ(SendMessageW(Tree(0).Window(), LVM_GETCOLUMNWIDTH, 2, 0), 80) << "the unit column's default";
    char16_t head[32] = {};
    LVCOLUMNW column;
    column.mask = LVCF_TEXT;
    column.pszText = head;
    column.cchTextMax = 32;
    SendMessageW(Tree(0).Window(), LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    EXPECT_EQ(std::u16string(head), u"Value") << "the model's column head";

    // With TreeValueUnitColumnsShow set to "Disabled" the list has only the label column, yet a
    // value sent to an item is still stored, with its blanks trimmed.
    m_model->SetSetting(u"D", u"TreeValueUnitColumnsShow", u"Disabled");
    m_model->SetSetting(u"D", u"InitialTreeMenuItemsShow", u"Disabled");
    const LONG disabled = AddModule(u"D");
    HWND header = reinterpret_cast<HWND>(SendMessageW(Tree(disabled).Window(), LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 1) << "the label column only";
    const LONG root = AddItem(disabled, -1, u"R");
    m_control->UpdateVariable(disabled, root, CBstr(u"  7.5 ").Get());
    EXPECT_EQ(Tree(disabled).Item(root)->texts[1], u"7.5") << "the value is still stored, trimmed";
    EXPECT_FALSE(Tree(disabled).Item(root)->menuVisible) << "\"Disabled\": new items start menu-invisible";
    // The setting is compared exactly, so lower-case "disabled" leaves new items menu-visible.
    m_model->SetSetting(u"E", u"InitialTreeMenuItemsShow", u"disabled");
    const LONG other = AddModule(u"E");
    EXPECT_TRUE(Tree(other).Item(AddItem(other, -1, u"R"))->menuVisible) << "compared exactly";
}

TEST_F(NavigationCtrlTest, TabImagesComeFromTheIconFileOrAreTheBlankImage)
{
    // The tab image list starts with a blank image: a tab whose icon cannot be loaded uses index
    // 0, and a loaded icon is appended at index 1.
    AddModule(u"A", u"/no/such/icon.ico");
    AddModule(u"B", ROUTELENS_TEST_ICON);
    TCITEMW tab;
    tab.mask = TCIF_IMAGE;
    SendMessageW(Tabs(), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tab));
    EXPECT_EQ(tab.iImage, 0) << "an unloadable icon: the blank image";
    SendMessageW(Tabs(), TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&tab));
    EXPECT_EQ(tab.iImage, 1) << "the icon after the blank image";
    EXPECT_EQ(ImageList_GetImageCount(m_control->TabStrip().TabImages()), 2) << "blank and the icon";
}

TEST_F(NavigationCtrlTest, UnknownModulesAndItemsChangeNothing)
{
    LONG handle = -9;
    // Without module 3, both ways of adding an item answer S_FALSE and leave the handle at -9.
    EXPECT_EQ(m_control->AddRootMenu(3, CBstr(u"R").Get(), CBstr(u"R").Get(), 0, 0, &handle), S_FALSE)
        << "AddRootMenu without the module";
    EXPECT_EQ(m_control->InsertTreeItem(3, 0, CBstr(u"R").Get(), CBstr(u"R").Get(), 0, 0, &handle), S_FALSE)
        << "InsertTreeItem without the module";
    EXPECT_EQ(handle, -9) << "the output untouched";
    AddModule(u"M");
    AddItem(0, -1, u"R");
    EXPECT_EQ(m_control->InsertTreeItem(0, 5, CBstr(u"X").Get(), CBstr(u"X").Get(), 0, 0, &handle), S_FALSE)
        << "an unknown parent";
    // An unknown module's language change answers E_FAIL, while value, icon and selection calls
    // for unknown modules or items answer S_OK and add nothing.
    EXPECT_EQ(m_control->OnLanguageIDChangeModuleItem(4, CBstr(u"T").Get(), CBstr(u"de").Get()), E_FAIL)
        << "an unknown module's language";
    EXPECT_EQ(m_control->UpdateVariable(4, 0, CBstr(u"1").Get()), S_OK) << "updates answer S_OK";
    EXPECT_EQ(m_control->UpdateIcon(0, 77, 5), S_OK) << "an unknown item";
    EXPECT_EQ(m_control->SelectTreeItem(9, 0, 1), S_OK) << "selecting in an unknown module";
    EXPECT_EQ(Tree(0).ItemCount(), 1) << "nothing added";
    EXPECT_EQ(m_control->OnLanguageIDChangeModuleItem(0, CBstr(u"Tab").Get(), CBstr(u"de").Get()), S_OK)
        << "a module's language";
    EXPECT_EQ(Tree(0).GetLanguage(), u"de") << "the module's language changed";
    // Both of the control's own messages, sent to its window, are answered with 1.
    EXPECT_EQ(SendMessageW(m_window, CNavigationCtrl::kDisplayFocusChange, 0, 0), 1) << "1229 answered 1";
    EXPECT_EQ(SendMessageW(m_window, CNavigationCtrl::kHostQuery, 0, 0), 1) << "1237 answered 1";
}

TEST_F(NavigationCtrlTest, ExpandTreePathShowsTheModuleAndWalksThePath)
{
    AddModule(u"M0");
    AddModule(u"M1");
    const LONG a = AddItem(1, -1, u"A");
    const LONG b = AddItem(1, a, u"B");
    const LONG c = AddItem(1, b, u"C");
    // A path is a module id followed by item ids, separated by slashes: no slash, a leading slash
    // or an unknown module changes nothing, while M1/A/B makes module 1 current and expands A and
    // B.
    const struct {
        const char* label;
        const char16_t* path;
        LONG active;
        bool expanded;
    } cases[] = {{"no slash", u"M1", 0, false},
                 {"a leading slash", u"/A", 0, false},
                 {"an unknown module", u"M9/A", 0, false},
                 {"M1, then A, then B", u"M1/A/B", 1, true}};
    for (const auto& c : cases) {
        // Each case starts from an empty command list, so after the loop Take returns only the
        // last case's commands.
        Take();
        m_control->ExpandTreePath(CBstr(c.path).Get());
        EXPECT_EQ(Active(), c.active) << c.label;
        EXPECT_EQ(!Tree(1).Item(a)->collapsed && !Tree(1).Item(b)->collapsed, c.expanded) << c.label;
    }
    // C shows because A and B above it are expanded; a row of -1 means an item is hidden.
    EXPECT_GE(Tree(1).Item(c)->row, 0) << "the path's end shows";
    const Commands commands = Take();
    EXPECT_TRUE(std::find(commands.begin(), commands.end(), SCommand{routelens::WM_SELCHANGED, 1, b})
                != commands.end())
        << "the walk's last step reported for module 1";
}

TEST_F(NavigationCtrlTest, NotificationsNameTheModuleOfTheListThatSentThem)
{
    AddModule(u"M0");
    AddModule(u"M1");
    const LONG r = AddItem(1, -1, u"R");
    const LONG a = AddItem(1, r, u"A");
    const LONG a1 = AddItem(1, a, u"A1");
    const LONG b = AddItem(1, r, u"B");
    m_control->ExpandTreePath(CBstr(u"M1/R/A").Get());
    // Module 0 is made current, so the notifications below come from a module that is not current
    // and must still name module 1.
    m_control->SetActiveModule(0);
    Take();
    // Turning validity off and then on re-announces the children under R, including A's expanded
    // child A1: first every one as collapsed, then every one as expanded.
    m_control->UpdateValidity(1, a, 0);
    m_control->UpdateValidity(1, a, 1);
    EXPECT_EQ(Take(), (Commands{{routelens::WM_ITEMCOLLAPSED, 1, a},
                                {routelens::WM_ITEMCOLLAPSED, 1, a1},
                                {routelens::WM_ITEMCOLLAPSED, 1, b},
                                {routelens::WM_ITEMEXPANDED, 1, a},
                                {routelens::WM_ITEMEXPANDED, 1, a1},
                                {routelens::WM_ITEMEXPANDED, 1, b}}))
        << "the parent's children re-announced for module 1, expanded children's children too";
    // ExpandRoot announces only the root R of module 1.
    m_control->ExpandRoot(1);
    EXPECT_EQ(Take(), (Commands{{routelens::WM_ITEMEXPANDED, 1, r}})) << "ExpandRoot announces the roots";
}

TEST_F(NavigationCtrlTest, TheUsersClicksKeysAndTabsReachTheTreeAndTheHost)
{
    AddModule(u"M0");
    AddModule(u"M1");
    const LONG r = AddItem(0, -1, u"R");
    const LONG a = AddItem(0, r, u"A");
    HWND list = Tree(0).Window();
    // LVM_GETITEMRECT reads the kind of rectangle from left; LVIR_LABEL asks for the label part of
    // item 0.
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label));
    plat::CInputSimulator input;
    // A click 5 pixels into R's label selects it and must report the change exactly once.
    input.Click(plat::CInputSimulator::OnScreen(list, label.left + 5, (label.top + label.bottom) / 2));
    EXPECT_EQ(Take(), (Commands{{routelens::WM_SELCHANGED, 0, r}}))
        << "the user's selection happens and is reported once, on the change";
    // Characters sent to the tab strip act on the current tree: k expands the selected item,
    // giving A row 1, and m collapses it again, each announcing the change.
    SendMessageW(Tabs(), WM_CHAR, u'k', 0);
    EXPECT_EQ(Tree(0).Item(a)->row, 1) << "k expands";
    EXPECT_EQ(Take(), (Commands{{routelens::WM_ITEMEXPANDED, 0, a}})) << "the children announced";
    SendMessageW(Tabs(), WM_CHAR, u'm', 0);
    EXPECT_EQ(Tree(0).Item(a)->row, -1) << "m collapses";
    EXPECT_EQ(Take(), (Commands{{routelens::WM_ITEMCOLLAPSED, 0, a}})) << "the children announced";
    // WM_SETFOCUS sent to the tab strip is answered 1, and WM_SETCURSOR answers FALSE while no
    // tree change is under way.
    EXPECT_EQ(SendMessageW(Tabs(), WM_SETFOCUS, 0, 0), 1) << "focus changes swallowed";
    EXPECT_EQ(SendMessageW(Tabs(), WM_SETCURSOR, reinterpret_cast<WPARAM>(list), HTCLIENT), FALSE)
        << "no tree update: no wait cursor";

    RECT secondTab;
    SendMessageW(Tabs(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&secondTab));
    // Clicking the middle of the second tab changes the current module and sends the host nothing.
    input.Click(plat::CInputSimulator::OnScreen(Tabs(), (secondTab.left + secondTab.right) / 2,
                                                (secondTab.top + secondTab.bottom) / 2));
    EXPECT_EQ(Active(), 1) << "the chosen tab is the current module";
    EXPECT_TRUE(Take().empty()) << "the host hears nothing of it";
}

TEST_F(NavigationCtrlTest, ACommandWindowSetBeforeTheWindowExistsGetsNoSelectionUntilSetAgain)
{
    // A control set up without a window first, to show the order SetCmdHandlerWnd needs.
    auto early = plat::CreateComObject<CNavigationCtrl>();
    early->Initialize(m_model.As<IUnknown>().Get(), nullptr);
    // With no window yet, setting the command window answers S_FALSE.
    EXPECT_EQ(early->SetCmdHandlerWnd(NumberOf(m_command)), S_FALSE) << "no window yet";
    HWND window = nullptr;
    ASSERT_EQ(early->CreateControlWindow(m_host, RECT{0, 0, 400, 300}, TRUE, &window), S_OK);
    LONG module = -1;
    early->AddModule(nullptr, CBstr(u"T").Get(), 0, nullptr, CBstr(u"M").Get(), &module);
    LONG root = -1;
    LONG other = -1;
    early->AddRootMenu(0, CBstr(u"R").Get(), CBstr(u"R").Get(), 0, 0, &root);
    early->AddRootMenu(0, CBstr(u"S").Get(), CBstr(u"S").Get(), 0, 0, &other);
    early->SelectTreeItem(0, root, 1);
    // The selection change is not sent, while the menu update below is, because it goes through
    // the control's own copy of the command window.
    EXPECT_TRUE(Take().empty()) << "no 1125 without the tab strip's copy";
    early->UpdateMenu(0, root, CVariant(u"x"));
    EXPECT_EQ(Take(), (Commands{{routelens::WM_ITEMGOTMENU, 0, root}})) << "the control's own copy serves 1130";
    EXPECT_EQ(early->SetCmdHandlerWnd(NumberOf(m_command)), S_OK) << "now with the window";
    // A negative handle selects nothing and sends nothing.
    early->SelectTreeItem(0, -5, 1);
    EXPECT_TRUE(Take().empty()) << "a negative handle selects nothing";
    early->SelectTreeItem(0, other, 0);
    const Commands commands = Take();
    EXPECT_TRUE(!commands.empty() && commands.back() == (SCommand{routelens::WM_SELCHANGED, 0, other}))
        << "now 1125 reaches the host";
    // The control is closed here because TearDown only closes the fixture's control.
    early->Close();
}

TEST_F(NavigationCtrlTest, MenusAndDisplayValidityReachTheHostInTheirOrder)
{
    AddModule(u"M");
    const LONG r = AddItem(0, -1, u"R");
    const LONG a = AddItem(0, r, u"A");
    VARIANT last;
    VariantInit(&last);
    m_control->GetLastMenu(&last);
    EXPECT_EQ(last.vt, VT_EMPTY) << "no menu kept yet";
    // A one-row table of a text and two shorts serves as the menu; UpdateMenu keeps a copy that
    // GetLastMenu returns as an array of variants.
    const CVariant menu = CTableGuiModel::Table({{CVariant(u"A"), CVariant(SHORT{0}), CVariant(SHORT{0})}});
    m_control->UpdateMenu(0, r, menu);
    EXPECT_EQ(Take(), (Commands{{routelens::WM_ITEMGOTMENU, 0, r}})) << "1130 after the update";
    m_control->GetLastMenu(&last);
    EXPECT_EQ(last.vt, VT_ARRAY | VT_VARIANT) << "a copy kept";
    VariantClear(&last);

    bool oldStateSeen = false;
    // The hook reads A's flag while the reset message is being handled, so it can show the message
    // goes out before the tree changes.
    m_onCommand = [&](const SCommand& command) {
        if (command.message == routelens::WM_DISPLAYVALIDITYRESET)
            oldStateSeen = Tree(0).Item(a)->displayValid;
    };
    m_control->UpdateDisplayValidity(0, a, 0);
    EXPECT_TRUE(oldStateSeen) << "the host's handler sees the old state";
    EXPECT_FALSE(Tree(0).Item(a)->displayValid) << "then the tree changes";
    m_control->UpdateDisplayValidity(0, a, 1);
    EXPECT_EQ(Take(), (Commands{{routelens::WM_DISPLAYVALIDITYRESET, 0, a}, {routelens::WM_DISPLAYVALIDITYSET, 0, a}}))
        << "reset, then set";

    // With the command window cleared, the new menu is not kept and GetLastMenu still gives the
    // earlier copy.
    m_control->SetCmdHandlerWnd(0);
    m_control->UpdateMenu(0, r, CVariant(u"other"));
    m_control->GetLastMenu(&last);
    EXPECT_EQ(last.vt, VT_ARRAY | VT_VARIANT) << "without a command window the last copy stays";
    VariantClear(&last);
}

TEST_F(NavigationCtrlTest, ImageListsComeFromResourcesAndFiles)
{
    // This module's instance handle, narrowed to a LONG as the interface takes it.
    const auto instance = static_cast<LONG>(reinterpret_cast<std::intptr_t>(plat::ThisModuleInstance()));
    const LONG red = static_cast<LONG>(RGB(255, 0, 0));
    // Instance 0 and an unknown bitmap id both answer E_FAIL; the standard list loads from this
    // module's state image bitmap.
    EXPECT_EQ(m_control->LoadStdImageList(0, CTreeListCtrl::kStateImageBitmap, red), E_FAIL) << "no module";
    EXPECT_EQ(m_control->LoadStdImageList(instance, 999, red), E_FAIL) << "no such bitmap";
    EXPECT_EQ(m_control->LoadStdImageList(instance, CTreeListCtrl::kStateImageBitmap, red), S_OK) << "the buttons";
    LONG id = 5;
    EXPECT_EQ(m_control->LoadUserImageList(0, CTreeListCtrl::kStateImageBitmap, red, &id), E_FAIL) << "no module";
    // A failed load sets the id to -1 before returning.
    EXPECT_EQ(id, -1) << "-1 first";
    EXPECT_EQ(m_control->LoadUserImageList(instance, CTreeListCtrl::kStateImageBitmap, red, &id), S_OK)
        << "a list of its own";
    // User lists are numbered after the standard list, so the first resource list is 1 and the
    // file's list 2.
    EXPECT_EQ(id, 1) << "after the standard list";
    EXPECT_EQ(m_control->LoadUserImageListFromFile(CBstr(u"/no/such.bmp").Get(), red, &id), S_FALSE)
        << "an unreadable file";
    EXPECT_EQ(id, -1) << "no list";
    EXPECT_EQ(m_control->LoadUserImageListFromFile(CBstr(ROUTELENS_TEST_BITMAP).Get(), red, &id), S_OK)
        << "a bitmap file";
    EXPECT_EQ(id, 2) << "the next list";
    LONG number = -1;
    // Image list 2, the file's, is passed for the new module, whose small image list then holds
    // the file's 3 images.
    m_control->AddModule(nullptr, CBstr(u"T").Get(), 2, nullptr, CBstr(u"M").Get(), &number);
    auto small = reinterpret_cast<HIMAGELIST>(SendMessageW(Tree(0).Window(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    EXPECT_EQ(ImageList_GetImageCount(small), 3) << "the module's list is the file's";
}

TEST_F(NavigationCtrlTest, SizeChangesLayTheTabStripAndTheListOutAgain)
{
    AddModule(u"M");
    // Resizing the control window to 400 by 250 makes the tab strip fill it, with the list 400 - 4
    // - 5 = 391 wide.
    MoveWindow(m_window, 0, 0, 400, 250, TRUE);
    RECT tabs;
    GetWindowRect(Tabs(), &tabs);
    EXPECT_EQ(tabs.right - tabs.left, 400) << "the tab strip fills the width";
    EXPECT_EQ(tabs.bottom - tabs.top, 250) << "and the height";
    RECT list;
    GetWindowRect(Tree(0).Window(), &list);
    EXPECT_EQ(list.right - list.left, 400 - 4 - 5) << "the list follows";
}

TEST_F(NavigationCtrlTest, TheWaitCursorShowsOverTheListWhileTheTreeChanges)
{
    AddModule(u"M");
    const LONG r = AddItem(0, -1, u"R");
    AddItem(0, r, u"A");
    HWND list = Tree(0).Window();
    RECT client;
    GetClientRect(list, &client);
    const POINT inside = plat::CInputSimulator::OnScreen(list, client.right / 2, client.bottom / 2);
    LRESULT during = FALSE;
    // The hook runs while the expansion is announced: it moves the cursor into the list and asks
    // the tab strip for the cursor, which must answer TRUE and leave the wait cursor set.
    m_onCommand = [&](const SCommand& command) {
        if (command.message != routelens::WM_ITEMEXPANDED)
            return;
        SetCursorPos(inside.x, inside.y);
        during = SendMessageW(Tabs(), WM_SETCURSOR, reinterpret_cast<WPARAM>(list), HTCLIENT);
    };
    m_control->ExpandTreePath(CBstr(u"M/R").Get());
    EXPECT_EQ(during, TRUE) << "during the expansion";
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT)) << "the wait cursor";
    // Once the expansion is done, the same query answers FALSE.
    EXPECT_EQ(SendMessageW(Tabs(), WM_SETCURSOR, reinterpret_cast<WPARAM>(list), HTCLIENT), FALSE) << "after it";
}

TEST_F(NavigationCtrlTest, UnitsAreShownInTheModulesLanguage)
{
    LONG number = -1;
    m_control->AddModule(nullptr, CBstr(u"T").Get(), 0, CBstr(u"de").Get(), CBstr(u"M").Get(), &number);
    const LONG r = AddItem(0, -1, u"R");
    // After its first part, a unit text alternates language and text; the module's language picks
    // the text when it is stored, so de gives Meter.
    m_control->UpdateVariableUnit(0, r, CBstr(u"m|de|Meter|en|metre").Get());
    EXPECT_EQ(Tree(0).Item(r)->texts[2], u"Meter") << "filtered when stored";
    // After the module's language changes to en, the same unit sent again is stored as metre.
    m_control->OnLanguageIDChangeModuleItem(0, CBstr(u"T").Get(), CBstr(u"en").Get());
    m_control->UpdateVariableUnit(0, r, CBstr(u"m|de|Meter|en|metre").Get());
    EXPECT_EQ(Tree(0).Item(r)->texts[2], u"metre") << "in the new language";
}

TEST(NavigationCtrlRegistration, TheClassRegistersAsAnInsertableControlOfItsTypeLibrary)
{
    // Registration writes into a test registry, with the module path given here used in the server
    // and toolbox entries.
    CTestRegistry registry;
    ASSERT_EQ(plat::RegisterClassEntry(CNavigationCtrl::ClassEntry(), "/modules/Routelens.so"), S_OK);
    const std::u16string clsidKey = u"SOFTWARE\\Classes\\CLSID\\{862FBE1A-4759-4432-9062-1F3E18B7A34A}";
    const struct {
        const char* label;
        std::u16string key;
        std::u16string text;
    } values[] = {{"the name", clsidKey, u"X27DTM.NavigationCtrl Class"},
                  {"the versioned ProgID", clsidKey + u"\\ProgID", u"X27Gui.NavigationCtrl.1"},
                  {"the current version", u"SOFTWARE\\Classes\\X27Gui.NavigationCtrl\\CurVer", u"X27Gui.NavigationCtrl.1"},
                  {"the type library", clsidKey + u"\\TypeLib", u"{0011A9CB-58BD-41A2-9C20-658AD05ECBD9}"},
                  {"its version", clsidKey + u"\\Version", u"1.0"},
                  {"the toolbox bitmap", clsidKey + u"\\ToolboxBitmap32", u"/modules/Routelens.so, 101"},
                  {"MiscStatus of aspect 1", clsidKey + u"\\MiscStatus\\1", u"131473"}};
    // Each value is read as its key's default value; a key that is missing stops the test at that
    // label.
    for (const auto& v : values) {
        plat::CRegistryValue value;
        ASSERT_EQ(registry.GetValue(v.key, u"", value), plat::ERegistryResult::Ok) << v.label;
        EXPECT_EQ(value.Text(), v.text) << v.label;
    }
    plat::CRegistryValue threading;
    registry.GetValue(clsidKey + u"\\InprocServer32", u"ThreadingModel", threading);
    EXPECT_EQ(threading.Text(), u"Apartment") << "apartment threaded";
    const struct {
        const char* label;
        const char16_t* key;
    } keys[] = {{"Programmable", u"\\Programmable"}, {"Control", u"\\Control"}, {"Insertable", u"\\Insertable"}};
    // Programmable, Control and Insertable are checked only for the keys' existence.
    for (const auto& k : keys)
        EXPECT_TRUE(registry.KeyExists(clsidKey + k.key)) << k.label;
}
