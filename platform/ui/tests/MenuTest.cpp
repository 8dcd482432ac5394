/*
 * Tests the menu API of the platform UI layer: item state and ids, attaching a bar to a window and
 * its effect on the client area and drawing, opening drop-downs with the mouse or Alt keys, and
 * TrackPopupMenu. No drop-down is really shown. MenuTestChooser installs a callback through
 * plat::SetMenuChooser that records each drop-down opened and answers a queued choice. Each test
 * builds its menus with MenuTestBar and checks return values, WM_COMMAND messages in the log and
 * the bar's draw record.
 */
#include "UiTestSupport.h"

#include "platform/ui/InputSimulator.h"
#include "platform/ui/InputState.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Painting.h"

#include <optional>
#include <string>
#include <vector>

using namespace uitest;

namespace {

constexpr UINT kOpenId = 101;
constexpr UINT kSaveId = 102;
constexpr UINT kCopyId = 201;
constexpr UINT kHelpId = 301;

// File (Open, separator, Save) | Edit (Copy) | Help as a command on the bar.
struct MenuTestBar {
    // The handles are created in declaration order, before the constructor body appends the items.
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU edit = CreatePopupMenu();

    MenuTestBar()
    {
        AppendMenuW(file, MF_STRING, kOpenId, u"&Open");
        AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(file, MF_STRING, kSaveId, u"&Save");
        AppendMenuW(edit, MF_STRING, kCopyId, u"&Copy");
        // An MF_POPUP item takes the drop-down's handle as its id. Bar positions are File 0, Edit
        // 1 and Help 2.
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), u"&Edit");
        AppendMenuW(bar, MF_STRING, kHelpId, u"&Help");
    }
};

// A chooser for the test's drop-downs: answers the queued choice and notes the drop-downs it saw.
class MenuTestChooser {
public:
    MenuTestChooser()
        : m_previous(plat::SetMenuChooser([this](HMENU dropDown) {
              opened.push_back(dropDown);
              return std::exchange(choice, std::nullopt);
          }))
    {
    }
    // Restores whatever chooser was installed before, so nested choosers unwind correctly.
    ~MenuTestChooser() { plat::SetMenuChooser(std::move(m_previous)); }
    // The installed callback captures this, so a copy would leave it pointing at the original
    // object; copying is deleted.
    MenuTestChooser(const MenuTestChooser&) = delete;
    MenuTestChooser& operator=(const MenuTestChooser&) = delete;

    std::optional<UINT> choice;
    std::vector<HMENU> opened;

private:
    plat::MenuChooser m_previous;
};

// Collects the command ids, the low word of wParam, of every logged WM_COMMAND sent to hwnd.
std::vector<UINT> CommandsTo(HWND hwnd)
{
    std::vector<UINT> ids;
    for (const LoggedMessage& entry : Log())
        if (entry.hwnd == hwnd && entry.message == WM_COMMAND)
            ids.push_back(LOWORD(entry.wParam));
    return ids;
}

} // namespace

class MenuTest : public UiTest {
protected:
    // The fixture resets key state because the Alt-key cases hold VK_MENU.
    ~MenuTest() override { plat::CInputState::Reset(); }

    // The caption and border style gives the frame the non-client area a bar needs.
    HWND CreateFrame() { return Create("frame", nullptr, RECT{100, 100, 400, 300}, WS_CAPTION | WS_BORDER); }

    // The screen point in the middle of the bar's item.
    static POINT OnBarItem(HWND frame, std::size_t item)
    {
        // at() throws for an item past the bar's end. The rectangle's y is measured from the bar's
        // top, which lies kMenuBar above the client origin, hence the subtraction below.
        const RECT place = plat::MenuBarItemRects(frame).at(item);
        POINT client{0, 0};
        ClientToScreen(frame, &client);
        return POINT{client.x + (place.left + place.right) / 2,
                     client.y - plat::CNonClientMetrics::kMenuBar + (place.top + place.bottom) / 2};
    }
};

TEST_F(MenuTest, ItemsKeepTheirStatesAndIds)
{
    MenuTestBar menus;
    // EnableMenuItem and CheckMenuItem both answer the item's previous state.
    EXPECT_EQ(EnableMenuItem(menus.bar, kSaveId, MF_GRAYED), MF_ENABLED) << "enable answers the previous state";
    EXPECT_EQ(CheckMenuItem(menus.bar, kOpenId, MF_CHECKED), MF_UNCHECKED) << "check answers the previous state";
    struct Case {
        const char* label;
        UINT actual;
        UINT expected;
    };
    const Case cases[] = {
        {"bar items", static_cast<UINT>(GetMenuItemCount(menus.bar)), 3},
        {"drop-down items", static_cast<UINT>(GetMenuItemCount(menus.file)), 3},
        {"id of a drop-down on the bar", GetMenuItemID(menus.bar, 0), static_cast<UINT>(-1)},
        {"id of a command on the bar", GetMenuItemID(menus.bar, 2), kHelpId},
        {"id of a separator", GetMenuItemID(menus.file, 1), 0},
        {"grayed through the bar by command", GetMenuState(menus.bar, kSaveId, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED},
        {"checked by command", GetMenuState(menus.file, kOpenId, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED},
        {"separator by position", GetMenuState(menus.file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR},
        {"state of no such item", GetMenuState(menus.file, 999, MF_BYCOMMAND), static_cast<UINT>(-1)},
        {"enable of no such item", static_cast<UINT>(EnableMenuItem(menus.file, 999, MF_GRAYED)),
         static_cast<UINT>(-1)},
        {"a drop-down cannot hold itself",
         static_cast<UINT>(AppendMenuW(menus.file, MF_POPUP, reinterpret_cast<UINT_PTR>(menus.file), u"x")), FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.label;

    char16_t text[16];
    // The returned length counts the & as well, 5 for "&Edit".
    EXPECT_EQ(GetMenuStringW(menus.bar, 1, text, 16, MF_BYPOSITION), 5) << "caption length with its &";
    EXPECT_EQ(std::u16string(text), u"&Edit") << "caption text";
    EXPECT_EQ(GetSubMenu(menus.bar, 1), menus.edit) << "drop-down by position";

    // RemoveMenu detaches Edit without destroying it, whereas DestroyMenu on the bar destroys the
    // drop-downs it still holds.
    EXPECT_TRUE(RemoveMenu(menus.bar, 1, MF_BYPOSITION)) << "remove Edit";
    EXPECT_EQ(GetMenuItemCount(menus.bar), 2) << "bar items after the removal";
    EXPECT_TRUE(IsMenu(menus.edit)) << "a removed drop-down lives on";
    EXPECT_TRUE(DestroyMenu(menus.bar)) << "destroy the bar";
    EXPECT_FALSE(IsMenu(menus.file)) << "the drop-downs it held go with it";
    EXPECT_TRUE(DestroyMenu(menus.edit)) << "destroy the removed drop-down";
    // The handle is already gone, so destroying it again fails.
    EXPECT_FALSE(DestroyMenu(menus.edit)) << "a second destroy fails";
}

TEST_F(MenuTest, TheBarTakesItsRowFromTheClientArea)
{
    HWND frame = CreateFrame();
    HWND child = Create("child", frame, RECT{0, 0, 50, 20});
    RECT before{};
    GetClientRect(frame, &before);
    MenuTestBar menus;
    Log().clear();

    // Attaching the bar shrinks the client area by kMenuBar at the top and sends WM_SIZE.
    EXPECT_TRUE(SetMenu(frame, menus.bar)) << "attach to a top-level window";
    RECT with{};
    GetClientRect(frame, &with);
    EXPECT_EQ(GetMenu(frame), menus.bar) << "GetMenu answers the bar";
    EXPECT_EQ(before.bottom - with.bottom, plat::CNonClientMetrics::kMenuBar) << "client area shrinks by the bar";
    EXPECT_EQ(with.right, before.right) << "width stays";
    EXPECT_EQ(Trace({WM_SIZE}), std::vector<std::string>{"frame:WM_SIZE"}) << "the window hears of its new size";
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), plat::CNonClientMetrics::kMenuBar) << "bar height metric";

    RECT withBar{0, 0, 100, 100};
    RECT withoutBar = withBar;
    // A TRUE menu argument adds the bar's height above the client rectangle.
    AdjustWindowRectEx(&withBar, WS_CAPTION | WS_BORDER, TRUE, 0);
    AdjustWindowRectEx(&withoutBar, WS_CAPTION | WS_BORDER, FALSE, 0);
    EXPECT_EQ(withoutBar.top - withBar.top, plat::CNonClientMetrics::kMenuBar) << "AdjustWindowRectEx counts the bar";

    const HMENU other = CreateMenu();
    // A child cannot take a bar; the refused menu stays the caller's to destroy.
    EXPECT_FALSE(SetMenu(child, other)) << "a child window has no bar";
    EXPECT_TRUE(DestroyMenu(other)) << "the refused menu is the caller's";

    // Detaching the bar restores the client area and leaves the bar alive.
    EXPECT_TRUE(SetMenu(frame, nullptr)) << "take the bar away";
    RECT after{};
    GetClientRect(frame, &after);
    EXPECT_EQ(after.bottom, before.bottom) << "client area grows back";
    EXPECT_TRUE(DestroyMenu(menus.bar)) << "a bar taken away stays the caller's";
}

TEST_F(MenuTest, TheBarDrawsCaptionsWithTheirAccessKeyUnderlined)
{
    HWND frame = CreateFrame();
    MenuTestBar menus;
    // Edit is grayed by position, giving the bar one caption in COLOR_GRAYTEXT.
    EnableMenuItem(menus.bar, 1, MF_BYPOSITION | MF_GRAYED);
    SetMenu(frame, menus.bar);

    const auto record = plat::GetMenuBarRecord(frame);
    ASSERT_NE(record, nullptr) << "a bar draws";
    EXPECT_EQ(record->Texts(), (std::vector<std::u16string>{u"File", u"Edit", u"Help"})) << "captions without &";
    const auto texts = record->OfKind(plat::EDrawOp::Text);
    ASSERT_EQ(texts.size(), 3u) << "one run per caption";
    EXPECT_EQ(texts[0].color, GetSysColor(COLOR_MENUTEXT)) << "enabled caption colour";
    EXPECT_EQ(texts[1].color, GetSysColor(COLOR_GRAYTEXT)) << "grayed caption colour";

    const auto rects = plat::MenuBarItemRects(frame);
    const auto lines = record->OfKind(plat::EDrawOp::Line);
    ASSERT_EQ(lines.size(), 3u) << "one underline per caption";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each access key is its caption's first letter, so the underline starts where the text
        // begins, 6 pixels into the item.
        EXPECT_EQ(lines[i].from.x, rects[i].left + 6) << "underline starts under the first letter, item " << i;
        EXPECT_GT(lines[i].to.x, lines[i].from.x) << "underline has the letter's width, item " << i;
        EXPECT_LT(lines[i].from.y, plat::CNonClientMetrics::kMenuBar) << "underline lies in the bar, item " << i;
    }
    EXPECT_EQ(rects[1].left, rects[0].right) << "captions follow each other";
}

TEST_F(MenuTest, OpeningTheBarSendsTheChosenCommand)
{
    struct Case {
        const char* label;
        bool byKey;
        std::size_t item;
        char16_t letter;
        std::optional<UINT> choice;
        int openedDropDown; // position on the bar; -1 for none
        std::vector<UINT> commands;
    };
    // A grayed item or an id from a different drop-down sends no command. Help, a command on the
    // bar, sends its id without opening any drop-down. Alt+X matches no access key and opens
    // nothing, so its queued choice is never read.
    const Case cases[] = {
        {"click File, choose Open", false, 0, 0, kOpenId, 0, {kOpenId}},
        {"click File, dismiss", false, 0, 0, std::nullopt, 0, {}},
        {"click File, choose the grayed Save", false, 0, 0, kSaveId, 0, {}},
        {"click File, choose an id of another drop-down", false, 0, 0, kCopyId, 0, {}},
        {"click the Help command", false, 2, 0, std::nullopt, -1, {kHelpId}},
        {"Alt+E, choose Copy", true, 0, u'E', kCopyId, 1, {kCopyId}},
        {"Alt+F, choose Open", true, 0, u'F', kOpenId, 0, {kOpenId}},
        {"Alt+X opens nothing", true, 0, u'X', kOpenId, -1, {}},
    };
    for (const Case& c : cases) {
        // Each case makes a fresh frame and menus, and destroys them at the end.
        HWND frame = CreateFrame();
        MenuTestBar menus;
        EnableMenuItem(menus.bar, kSaveId, MF_GRAYED);
        SetMenu(frame, menus.bar);
        SetActiveWindow(frame);
        SetFocus(frame);
        MenuTestChooser chooser;
        chooser.choice = c.choice;
        Log().clear();

        plat::CInputSimulator input;
        if (c.byKey) {
            // Alt stays down while the letter is pressed, then is released.
            input.KeyDown(VK_MENU);
            input.PressKey(c.letter);
            input.KeyUp(VK_MENU);
        } else {
            input.Click(OnBarItem(frame, c.item));
        }

        const std::vector<HMENU> expectedOpen =
            c.openedDropDown < 0 ? std::vector<HMENU>{} : std::vector<HMENU>{GetSubMenu(menus.bar, c.openedDropDown)};
        EXPECT_EQ(chooser.opened, expectedOpen) << c.label;
        EXPECT_EQ(CommandsTo(frame), c.commands) << c.label;
        DestroyWindow(frame);
        // Destroying the window also destroys the bar attached to it.
        EXPECT_FALSE(IsMenu(menus.bar)) << c.label << ": the window took its bar along";
    }
}

TEST_F(MenuTest, TrackPopupMenuAnswersTheChoiceWhenAsked)
{
    HWND frame = CreateFrame();
    const HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 7, u"Seven");
    MenuTestChooser chooser;
    Log().clear();

    chooser.choice = 7;
    // With TPM_RETURNCMD the chosen id is returned and no WM_COMMAND is sent; without it the call
    // returns TRUE and sends WM_COMMAND.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, frame, nullptr), 7) << "returned id";
    EXPECT_TRUE(CommandsTo(frame).empty()) << "no WM_COMMAND with TPM_RETURNCMD";
    chooser.choice = 7;
    EXPECT_EQ(TrackPopupMenu(popup, 0, 0, 0, 0, frame, nullptr), TRUE) << "chosen";
    EXPECT_EQ(CommandsTo(frame), std::vector<UINT>{7}) << "WM_COMMAND without TPM_RETURNCMD";
    // The previous call consumed the queued choice, so the chooser answers nothing and the result
    // is 0.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, frame, nullptr), 0) << "dismissed";
    // Removing the chooser leaves the queued 7 unread; the chooser's destructor later reinstalls
    // the chooser that was there before it.
    plat::SetMenuChooser(nullptr);
    chooser.choice = 7;
    EXPECT_EQ(TrackPopupMenu(popup, 0, 0, 0, 0, frame, nullptr), FALSE) << "without a chooser nothing is chosen";
    DestroyMenu(popup);
}
