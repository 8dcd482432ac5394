/*
 * Builds dialogs from in-memory templates and checks how dialog units become pixels, how controls,
 * default button, first focus and font come from the template, and how Enter, Escape, arrows, Tab
 * and mnemonics are routed among the controls. Every dialog uses LoggingDialogProc, which records
 * each message in the shared Log(), so CommandIds and CodesFrom can read back what the dialog
 * heard after a test clears Log(). The fixture opens one dialog at a time, points the input
 * simulator at it, and at the end destroys it and resets the input state.
 */
#include "UiTestSupport.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/InputState.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace uitest;

namespace {

// Control ids used by ChoicesTemplate; kOkId is IDOK, so the OK button's click and the Enter
// fallback produce the same command.
constexpr int kOkId = IDOK;
constexpr int kApplyId = 10;
constexpr int kRadio1 = 21;
constexpr int kRadio2 = 22;
constexpr int kRadio3 = 23;
constexpr int kCheck1 = 31;
constexpr int kCheck2 = 32;
constexpr int kEditId = 40;
constexpr int kComboId = 50;

// Only written on WM_INITDIALOG and never cleared, so it keeps the value from the most recent
// dialog.
LPARAM g_initParam = 0;

// Answering TRUE to WM_INITDIALOG lets the dialog set the first focus itself; returning 0
// otherwise leaves each message to the default dialog handling.
LONG_PTR LoggingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log().push_back(LoggedMessage{hwnd, message, wParam, lParam});
    if (message == WM_INITDIALOG) {
        g_initParam = lParam;
        return TRUE;
    }
    return 0;
}

// The commands the dialog heard: the control id of each WM_COMMAND.
std::vector<int> CommandIds(HWND dialog)
{
    std::vector<int> ids;
    for (const LoggedMessage& entry : Log())
        if (entry.hwnd == dialog && entry.message == WM_COMMAND)
            ids.push_back(LOWORD(entry.wParam));
    return ids;
}

// The notification codes one control sent its dialog.
std::vector<WORD> CodesFrom(HWND dialog, int id)
{
    std::vector<WORD> codes;
    for (const LoggedMessage& entry : Log())
        if (entry.hwnd == dialog && entry.message == WM_COMMAND && LOWORD(entry.wParam) == id)
            codes.push_back(HIWORD(entry.wParam));
    return codes;
}

plat::SDialogItem MakeItem(const char16_t* className, int id, const char16_t* text, DWORD style, RECT place)
{
    // The place is given in dialog units and converted to pixels when the dialog is created.
    return plat::SDialogItem{className, id, text, style, 0, place};
}

// The style words of a radio group and a check-box group as the device panels make them.
plat::CDialogTemplate ChoicesTemplate()
{
    // WS_GROUP on the "&Name:" label and on Apply starts new groups, and the label sits just
    // before the edit box so its mnemonic can hand the focus on.
    plat::CDialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME;
    dialog.place = RECT{0, 0, 226, 150};
    dialog.caption = u"Choices";
    dialog.Add(MakeItem(u"BUTTON", kRadio1, u"&One", 0x50034009, {5, 5, 80, 15}))
        .Add(MakeItem(u"BUTTON", kRadio2, u"Two", 0x50014009, {5, 20, 80, 30}))
        .Add(MakeItem(u"BUTTON", kRadio3, u"Three", 0x50014009, {5, 35, 80, 45}))
        .Add(MakeItem(u"BUTTON", kCheck1, u"&Alpha", 0x50034003, {5, 50, 80, 60}))
        .Add(MakeItem(u"BUTTON", kCheck2, u"Beta", 0x50014003, {5, 65, 80, 75}))
        .Add(MakeItem(u"STATIC", -1, u"&Name:", WS_VISIBLE | WS_GROUP, {90, 5, 130, 15}))
        .Add(MakeItem(u"EDIT", kEditId, u"", WS_VISIBLE | WS_TABSTOP | WS_BORDER, {135, 5, 220, 17}))
        .Add(MakeItem(u"BUTTON", kApplyId, u"A&pply", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
                  {90, 120, 140, 134}))
        .Add(MakeItem(u"BUTTON", kOkId, u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {150, 120, 200, 134}));
    return dialog;
}

class DialogTest : public UiTest {
protected:
    ~DialogTest() override
    {
        // The dialog may already be gone, when creation failed or the test destroyed it.
        if (IsWindow(m_dialog))
            DestroyWindow(m_dialog);
        plat::CInputState::Reset();
    }

    HWND Open(const plat::CDialogTemplate& dialogTemplate, LPARAM init = 0)
    {
        // The handle is stored even when creation returns null, as in the unknown-class test.
        m_dialog = CreateDialogIndirectParamW(nullptr, &dialogTemplate, nullptr, &LoggingDialogProc, init);
        // The simulator is given the dialog before any key is pressed, so keys take the dialog's
        // handling.
        m_input.SetDialog(m_dialog);
        return m_dialog;
    }

    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    bool Checked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void ClickOn(HWND control) { m_input.Click(plat::CInputSimulator::OnScreen(control, 2, 2)); }

    HWND m_dialog = nullptr;
    plat::CInputSimulator m_input;
};

} // namespace

TEST_F(DialogTest, DialogUnitsBecomePixelsBySixAndThirteen)
{
    HWND owner = Create("owner", nullptr, {0, 0, 100, 100});
    const struct {
        RECT units;
        RECT pixels;
    } cases[] = {
        {{0, 0, 226, 35}, {0, 0, 339, 57}},
        {{0, 0, 400, 300}, {0, 0, 600, 488}},
        {{4, 8, 5, 9}, {6, 13, 8, 15}},
    };
    // x maps through x * 6 / 4 and y through y * 13 / 8, rounded to nearest: 35 * 13 / 8 = 56.875
    // gives 57, 5 * 6 / 4 = 7.5 gives 8, and 300 * 13 / 8 = 487.5 gives 488.
    for (const auto& c : cases) {
        RECT rect = c.units;
        ASSERT_TRUE(MapDialogRect(owner, &rect));
        EXPECT_EQ(rect, c.pixels) << c.units.right << " x " << c.units.bottom;
    }
}

TEST_F(DialogTest, ATemplateMakesTheDialogItsControlsAndTheFirstFocus)
{
    plat::CDialogTemplate dialogTemplate = ChoicesTemplate();
    // The client area takes the 226 x 35 size, and the outer window takes the origin: 10 * 6 / 4 =
    // 15 and 20 * 13 / 8 = 32.5, rounded to 33.
    dialogTemplate.place = RECT{10, 20, 236, 55};
    dialogTemplate.fontFace = u"Tahoma";
    ASSERT_NE(Open(dialogTemplate, 77), nullptr);

    RECT client;
    GetClientRect(m_dialog, &client);
    EXPECT_EQ(client, (RECT{0, 0, 339, 57})) << "226 x 35 dialog units";
    RECT outer;
    GetWindowRect(m_dialog, &outer);
    EXPECT_EQ(outer.left, 15) << "x 10 in dialog units";
    EXPECT_EQ(outer.top, 33) << "y 20 in dialog units";
    EXPECT_EQ(plat::GetWindowTextString(m_dialog), u"Choices");

    RECT apply;
    GetWindowRect(Item(kApplyId), &apply);
    POINT origin{0, 0};
    ClientToScreen(m_dialog, &origin);
    // Control places are relative to the dialog's client area: 90 * 6 / 4 = 135 and 120 * 13 / 8 =
    // 195.
    EXPECT_EQ(apply.left - origin.x, 135) << "x 90";
    EXPECT_EQ(apply.top - origin.y, 195) << "y 120";

    EXPECT_EQ(g_initParam, 77) << "WM_INITDIALOG carries the creation parameter";
    EXPECT_EQ(GetFocus(), Item(kRadio1)) << "WM_INITDIALOG answered TRUE";
    // The controls share the dialog's font, which is made from the template's face name.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(Item(kEditId), WM_GETFONT, 0, 0));
    EXPECT_EQ(font, reinterpret_cast<HFONT>(SendMessageW(m_dialog, WM_GETFONT, 0, 0)));
    EXPECT_EQ(plat::FontSpecOf(font).face, u"Tahoma");
}

TEST_F(DialogTest, AnUnknownControlClassFailsTheWholeDialog)
{
    plat::CDialogTemplate dialogTemplate = ChoicesTemplate();
    // One unknown class anywhere in the template makes creation return null with
    // ERROR_CANNOT_FIND_WND_CLASS, and nothing of the dialog remains.
    dialogTemplate.Add(MakeItem(u"NoSuchClass", 99, u"", WS_VISIBLE, {0, 0, 10, 10}));
    EXPECT_EQ(Open(dialogTemplate), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(FindWindowW(kDialogClassName, u"Choices"), nullptr) << "no half-made dialog is left";
}

TEST_F(DialogTest, TheDefaultButtonComesFromTheTemplateAndMovesWithSetDefId)
{
    Open(ChoicesTemplate());
    // The BS_DEFPUSHBUTTON item supplies the initial default id, with DC_HASDEFID in the high
    // word.
    EXPECT_EQ(SendMessageW(m_dialog, DM_GETDEFID, 0, 0), MAKELRESULT(kOkId, DC_HASDEFID));

    // DM_SETDEFID also swaps the button styles, turning the old default into a plain push button.
    SendMessageW(m_dialog, DM_SETDEFID, kApplyId, 0);
    EXPECT_EQ(LOWORD(SendMessageW(m_dialog, DM_GETDEFID, 0, 0)), kApplyId);
    EXPECT_EQ(GetWindowLongW(Item(kApplyId), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(GetWindowLongW(Item(kOkId), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
}

TEST_F(DialogTest, EnterClicksTheFocusedPushButtonElseTheDefaultOne)
{
    Open(ChoicesTemplate());
    // The edit box is no push button, so Enter goes to the default button.
    SetFocus(Item(kEditId));
    Log().clear();
    m_input.PressKey(VK_RETURN);
    EXPECT_EQ(CommandIds(m_dialog), (std::vector<int>{kOkId})) << "the default button";

    SendMessageW(m_dialog, DM_SETDEFID, kApplyId, 0);
    Log().clear();
    m_input.PressKey(VK_RETURN);
    EXPECT_EQ(CommandIds(m_dialog), (std::vector<int>{kApplyId})) << "the new default button";

    // A focused push button wins over the default id, which is still Apply here.
    SetFocus(Item(kOkId));
    Log().clear();
    m_input.PressKey(VK_RETURN);
    EXPECT_EQ(CommandIds(m_dialog), (std::vector<int>{kOkId})) << "the focused push button";

    Log().clear();
    // Escape maps to IDCANCEL, though the template has no such button.
    m_input.PressKey(VK_ESCAPE);
    EXPECT_EQ(CommandIds(m_dialog), (std::vector<int>{IDCANCEL}));
}

TEST_F(DialogTest, EnterWithoutADefaultButtonIsIdOk)
{
    // A plain window with no default button: Enter still reports IDOK to the window the simulator
    // treats as the dialog.
    HWND top = Create("top", nullptr, {0, 0, 200, 100});
    HWND child = Create("child", top, {0, 0, 50, 20}, WS_TABSTOP);
    m_input.SetDialog(top);
    SetFocus(child);
    Log().clear();
    m_input.PressKey(VK_RETURN);
    EXPECT_EQ(CommandIds(top), (std::vector<int>{IDOK}));
}

TEST_F(DialogTest, GroupAndTabStopStyleWordsGiveTheRadioAndCheckBoxGroups)
{
    Open(ChoicesTemplate());
    const struct {
        int id;
        bool group;
        bool tabStop;
        LRESULT code;
    } cases[] = {
        {kRadio1, true, true, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {kRadio2, false, true, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {kCheck1, true, true, DLGC_BUTTON},
        {kCheck2, false, true, DLGC_BUTTON},
    };
    for (const auto& c : cases) {
        const LONG style = GetWindowLongW(Item(c.id), GWL_STYLE);
        EXPECT_EQ((style & WS_GROUP) != 0, c.group) << c.id;
        EXPECT_EQ((style & WS_TABSTOP) != 0, c.tabStop) << c.id;
        EXPECT_EQ(SendMessageW(Item(c.id), WM_GETDLGCODE, 0, 0), c.code) << c.id;
    }
    // Radio3 is the last of its group, since Check1 starts a new one, so moving forward wraps to
    // Radio1, while Tab goes on to the next tab stop, Check1.
    EXPECT_EQ(GetNextDlgGroupItem(m_dialog, Item(kRadio3), FALSE), Item(kRadio1)) << "the group wraps";
    EXPECT_EQ(GetNextDlgGroupItem(m_dialog, Item(kCheck1), TRUE), Item(kCheck2)) << "backwards too";
    EXPECT_EQ(GetNextDlgTabItem(m_dialog, Item(kRadio3), FALSE), Item(kCheck1)) << "Tab leaves the group";
}

TEST_F(DialogTest, ArrowsMoveTheCheckWithinTheRadioGroupOnly)
{
    Open(ChoicesTemplate());
    SetFocus(Item(kRadio1));
    Log().clear();
    // Down moves the focus to the next radio button of the group, which checks itself and reports
    // BN_SETFOCUS, then BN_CLICKED.
    m_input.PressKey(VK_DOWN);
    EXPECT_EQ(GetFocus(), Item(kRadio2));
    EXPECT_TRUE(Checked(kRadio2)) << "the auto radio button takes the check";
    EXPECT_EQ(CodesFrom(m_dialog, kRadio2), (std::vector<WORD>{BN_SETFOCUS, BN_CLICKED}));

    // Two more Downs go to Radio3 and then wrap to Radio1, leaving only Radio1 checked.
    m_input.PressKey(VK_DOWN);
    m_input.PressKey(VK_DOWN);
    EXPECT_EQ(GetFocus(), Item(kRadio1)) << "past the last radio button back to the first";
    EXPECT_TRUE(Checked(kRadio1));
    EXPECT_FALSE(Checked(kRadio2));
    EXPECT_FALSE(Checked(kRadio3));
    EXPECT_FALSE(Checked(kCheck1)) << "the check box group is untouched";

    m_input.PressKey(VK_UP);
    EXPECT_EQ(GetFocus(), Item(kRadio3));
    EXPECT_TRUE(Checked(kRadio3));

    SetFocus(Item(kCheck1));
    // Check boxes share the group navigation, but arrows only move the focus.
    m_input.PressKey(VK_RIGHT);
    EXPECT_EQ(GetFocus(), Item(kCheck2)) << "arrows move among check boxes";
    EXPECT_FALSE(Checked(kCheck2)) << "but do not check them";
}

TEST_F(DialogTest, MnemonicsClickButtonsAndFocusTheControlAfterALabel)
{
    Open(ChoicesTemplate());
    SetFocus(Item(kRadio1));
    Log().clear();
    // A radio button has the focus, so each typed letter is taken as a mnemonic.
    m_input.TypeText(u"p");
    EXPECT_EQ(CommandIds(m_dialog), (std::vector<int>{kApplyId})) << "\"A&pply\"";

    m_input.TypeText(u"a");
    EXPECT_EQ(GetFocus(), Item(kCheck1)) << "\"&Alpha\" takes the focus";
    EXPECT_TRUE(Checked(kCheck1)) << "and is clicked";

    // A label cannot take the focus, so its mnemonic focuses the next control, the edit box.
    m_input.TypeText(u"n");
    EXPECT_EQ(GetFocus(), Item(kEditId)) << "\"&Name:\" hands on to the text box";

    m_input.TypeText(u"o");
    EXPECT_EQ(plat::GetWindowTextString(Item(kEditId)), u"o") << "the text box takes characters itself";
    // With the edit box focused, plain letters are text, so Alt is held to reach "&One".
    m_input.KeyDown(VK_MENU);
    m_input.PressKey('O');
    m_input.KeyUp(VK_MENU);
    EXPECT_EQ(GetFocus(), Item(kRadio1)) << "Alt reaches mnemonics from a text box";
}

namespace {

WNDPROC g_comboProc = nullptr;

// Adds DLGC_WANTALLKEYS to the combo's own WM_GETDLGCODE answer, so the dialog leaves Enter and
// Tab to it.
LRESULT WantAllKeysCombo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log().push_back(LoggedMessage{hwnd, message, wParam, lParam});
    const LRESULT result = CallWindowProcW(g_comboProc, hwnd, message, wParam, lParam);
    return message == WM_GETDLGCODE ? result | DLGC_WANTALLKEYS : result;
}

// Same logging with the combo's own answer unchanged, for comparison.
LRESULT PlainCombo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log().push_back(LoggedMessage{hwnd, message, wParam, lParam});
    return CallWindowProcW(g_comboProc, hwnd, message, wParam, lParam);
}

// Key-down codes delivered to the given window, in order.
std::vector<WPARAM> KeysReaching(HWND hwnd)
{
    std::vector<WPARAM> keys;
    for (const LoggedMessage& entry : Log())
        if (entry.hwnd == hwnd && entry.message == WM_KEYDOWN)
            keys.push_back(entry.wParam);
    return keys;
}

} // namespace

TEST_F(DialogTest, AComboThatWantsAllKeysReceivesEnterAndTab)
{
    plat::CDialogTemplate dialogTemplate = ChoicesTemplate();
    dialogTemplate.Add(
        MakeItem(u"COMBOBOX", kComboId, u"", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, {90, 30, 200, 90}));
    const struct {
        const char* label;
        WNDPROC subclass;
        std::vector<WPARAM> keys;
    } cases[] = {
        {"subclassed", &WantAllKeysCombo, {VK_RETURN, VK_TAB}},
        {"plain", &PlainCombo, {}},
    };
    for (const auto& c : cases) {
        Open(dialogTemplate);
        HWND combo = Item(kComboId);
        // Each pass opens a fresh dialog and subclasses its combo, keeping the combo's previous
        // window procedure in g_comboProc for the subclass to call on.
        g_comboProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c.subclass)));
        SetFocus(combo);
        Log().clear();
        m_input.PressKey(VK_RETURN);
        // Focus goes back to the combo before Tab, in case Enter moved it, as long as the dialog
        // still exists.
        if (IsWindow(m_dialog))
            SetFocus(combo);
        m_input.PressKey(VK_TAB);
        EXPECT_EQ(KeysReaching(combo), c.keys) << c.label;
        const std::vector<int> ids = CommandIds(m_dialog);
        // Only the plain combo lets the dialog act on Enter, giving exactly one IDOK; the
        // subclassed combo keeps both keys.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), kOkId), c.keys.empty() ? 1 : 0) << c.label << ": Enter as IDOK";
        DestroyWindow(m_dialog);
    }
}
