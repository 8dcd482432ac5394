/*
 * Exercises the platform's built-in dialog controls (buttons, combo boxes, list boxes, scroll bars
 * and statics) by creating them as children of one top window, driving them with simulated mouse
 * and keyboard input or direct messages, and checking both their state and what their parent
 * heard. The parent's WM_COMMAND and scroll messages are read back from the shared Log(), so each
 * test clears Log() just before the action whose notifications it inspects. Painting is checked
 * through a control's recorded draw operations, and the last test checks scroll-bar thumb geometry
 * on its own, with no window.
 */
#include "UiTestSupport.h"

#include "platform/base/CodePage.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/InputState.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/ScrollBarGeometry.h"
#include "platform/ui/Painting.h"

#include <limits>
#include <string>
#include <vector>

using namespace uitest;

namespace {

// Default child id given by Make and looked up by Codes; tests with several controls pass their
// own ids.
constexpr int kControlId = 7;

class DialogControlsTest : public UiTest {
protected:
    // Every control made by Make is a child of this 400 x 300 top-level window, and it is also the
    // window whose logged messages Codes and ScrollRequests read.
    DialogControlsTest() { m_top = Create("top", nullptr, {0, 0, 400, 300}); }
    // Clears the shared input state so buttons or keys left held by one test's simulated input do
    // not carry into the next.
    ~DialogControlsTest() override { plat::CInputState::Reset(); }

    HWND Make(const char16_t* className, DWORD style, RECT rect, const char16_t* text = u"", int id = kControlId)
    {
        // The control id travels in the HMENU argument, where child windows take their id, and the
        // edge rectangle is turned into a width and height.
        HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, m_top,
                                       reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(control, nullptr);
        Name(control, "control");
        return control;
    }

    // The notification codes the parent heard from the control.
    std::vector<WORD> Codes(int id = kControlId) const
    {
        std::vector<WORD> codes;
        // Only WM_COMMAND sent to m_top with this id counts; the high word of wParam is the
        // notification code, kept in the order the codes arrived.
        for (const LoggedMessage& entry : Log())
            if (entry.hwnd == m_top && entry.message == WM_COMMAND && LOWORD(entry.wParam) == id)
                codes.push_back(HIWORD(entry.wParam));
        return codes;
    }

    // The scroll requests the parent heard, as (code, position).
    std::vector<std::pair<WORD, WORD>> ScrollRequests(UINT message) const
    {
        std::vector<std::pair<WORD, WORD>> requests;
        // The low word is the request code and the high word the thumb position, which only
        // SB_THUMBTRACK and SB_THUMBPOSITION fill in; the tests expect 0 for the other requests.
        for (const LoggedMessage& entry : Log())
            if (entry.hwnd == m_top && entry.message == message)
                requests.emplace_back(LOWORD(entry.wParam), HIWORD(entry.wParam));
        return requests;
    }

    // Turns a point in the control's client coordinates into the screen point the input simulator
    // clicks at.
    POINT At(HWND control, int x, int y) const { return plat::CInputSimulator::OnScreen(control, x, y); }

    // Height of one text line in the control's current font, used to predict combo and list
    // geometry.
    static int LineHeight(HWND control)
    {
        HDC hdc = GetDC(nullptr);
        // The font is selected into a screen DC only to read its metrics; the previous object is
        // put back before the DC is released.
        HGDIOBJ previous = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics;
        GetTextMetricsW(hdc, &metrics);
        SelectObject(hdc, previous);
        ReleaseDC(nullptr, hdc);
        return metrics.tmHeight;
    }

    HWND m_top = nullptr;
    plat::CInputSimulator m_input;
};

// Appends each text in the given order with the given add message, ignoring the index each add
// returns.
void AddEntries(HWND control, UINT addMessage, std::initializer_list<const char16_t*> texts)
{
    for (const char16_t* text : texts)
        SendMessageW(control, addMessage, 0, reinterpret_cast<LPARAM>(text));
}

std::u16string EntryText(HWND control, UINT lengthMessage, UINT textMessage, WPARAM index)
{
    // The length message decides the string's size, so the text message fills a buffer of exactly
    // that many characters.
    std::u16string text(static_cast<std::size_t>(SendMessageW(control, lengthMessage, index, 0)), u'\0');
    SendMessageW(control, textMessage, index, reinterpret_cast<LPARAM>(text.data()));
    return text;
}

} // namespace

TEST_F(DialogControlsTest, ANotifyingCheckBoxReportsFocusClickAndFocusLoss)
{
    HWND check = Make(u"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | BS_NOTIFY, {10, 10, 110, 30});
    HWND other = Create("other", m_top, {10, 50, 60, 70}, WS_TABSTOP);
    Log().clear();
    // BS_NOTIFY makes the box report focus changes as well as clicks: the click focuses it
    // (BN_SETFOCUS) and then clicks it, BS_AUTOCHECKBOX toggles it to checked, and moving the
    // focus to other adds BN_KILLFOCUS.
    m_input.Click(At(check, 5, 5));
    SetFocus(other);
    EXPECT_EQ(Codes(), (std::vector<WORD>{BN_SETFOCUS, BN_CLICKED, BN_KILLFOCUS}));
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
}

TEST_F(DialogControlsTest, AButtonClicksOnAReleaseInsideOrOnSpace)
{
    HWND button = Make(u"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, {10, 10, 110, 30}, u"Go");
    Log().clear();
    m_input.ButtonDown(At(button, 5, 5));
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED) << "pushed while held";
    // The release at x 200 lies outside the button's 100 px width, so the press ends without
    // BN_CLICKED and the pushed state is cleared.
    m_input.ButtonUp(At(button, 200, 5));
    EXPECT_TRUE(Codes().empty()) << "released outside: no click, and no focus codes without BS_NOTIFY";
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);

    m_input.Click(At(button, 5, 5));
    m_input.PressKey(VK_SPACE);
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(Codes(), (std::vector<WORD>{BN_CLICKED, BN_CLICKED, BN_CLICKED})) << "release, Space, BM_CLICK";

    // BM_SETSTATE sets the pushed look directly, with no mouse involved.
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED) << "BM_SETSTATE";
}

TEST_F(DialogControlsTest, AnAutoRadioButtonUnchecksItsGroupOnly)
{
    HWND first = Make(u"BUTTON", WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, {10, 10, 110, 30}, u"a", 1);
    HWND second = Make(u"BUTTON", BS_AUTORADIOBUTTON, {10, 30, 110, 50}, u"b", 2);
    HWND nextGroup = Make(u"BUTTON", WS_GROUP | BS_AUTORADIOBUTTON, {10, 50, 110, 70}, u"c", 3);
    SendMessageW(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(nextGroup, BM_SETCHECK, BST_CHECKED, 0);
    // The first two buttons form one group because the second has no WS_GROUP; the third starts a
    // new group, so clicking the second unchecks only the first.
    m_input.Click(At(second, 3, 3));
    EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(SendMessageW(nextGroup, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED)) << "another group";
    m_input.Click(At(second, 3, 3));
    EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED)) << "a radio stays checked";
}

TEST_F(DialogControlsTest, AGroupBoxLetsTheMouseThroughAndIsNoTabStop)
{
    HWND box = Make(u"BUTTON", BS_GROUPBOX, {0, 0, 200, 100}, u"Group");
    // DLGC_STATIC tells dialog navigation the box takes no keyboard input, and hit testing treats
    // its interior as transparent, so the point resolves to the parent.
    EXPECT_EQ(SendMessageW(box, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    POINT inside = At(box, 50, 50);
    EXPECT_EQ(WindowFromPoint(inside), m_top);
}

TEST_F(DialogControlsTest, TheComboBoxKeepsItsEntries)
{
    // CBS_UPPERCASE converts entries as they are stored, so "mid" reads back as "MID" and "High"
    // as "HIGH".
    HWND combo = Make(u"COMBOBOX", CBS_DROPDOWNLIST | CBS_UPPERCASE, {10, 10, 150, 200});
    AddEntries(combo, CB_ADDSTRING, {u"low", u"High"});
    // Inserting at 1 puts "mid" between the two added entries; index 9 is past the end and fails
    // without changing the count.
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"mid")), 1);
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), CB_ERR) << "past the end";
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(EntryText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, 1), u"MID") << "CBS_UPPERCASE";
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 5, 0), CB_ERR);

    // Item data goes on index 2, the entry "HIGH"; index 3 is one past the last entry.
    SendMessageW(combo, CB_SETITEMDATA, 2, 1234);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 1234);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 3, 0), CB_ERR);

    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(plat::GetWindowTextString(combo), u"HIGH") << "the field shows the current entry";
    // Deleting entry 0 shifts "HIGH" from index 2 to 1, and both the selection and its item data
    // 1234 move with it.
    SendMessageW(combo, CB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "the selection follows its entry";
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 1234);
    SendMessageW(combo, CB_DELETESTRING, 1, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "deleting the selected entry clears it";
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(DialogControlsTest, ATemplatesScrollStylesGiveTheComboFieldNoScrollBar)
{
    const DWORD kinds[] = {CBS_DROPDOWNLIST, CBS_DROPDOWN};
    for (const DWORD kind : kinds) {
        // The scroll styles are asked for at creation, yet neither remains on the combo, and its
        // client area equals the whole window, so no frame or bar is carved out of the field.
        HWND combo = Make(u"COMBOBOX", kind | WS_VSCROLL | WS_HSCROLL, {10, 10, 150, 200});
        const auto style = static_cast<DWORD>(GetWindowLongW(combo, GWL_STYLE));
        EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL), 0u) << "kind " << kind << ": the styles go to the list";
        RECT window;
        RECT client;
        GetWindowRect(combo, &window);
        GetClientRect(combo, &client);
        EXPECT_EQ(client.right, window.right - window.left) << "kind " << kind << ": the field spans the combo";
        EXPECT_EQ(client.bottom, window.bottom - window.top) << "kind " << kind << ": no bar below";
        // Destroyed each pass so the next kind is created fresh under the same id.
        DestroyWindow(combo);
    }
}

TEST_F(DialogControlsTest, TheComboBoxIsOneLinePlusEightHigh)
{
    HWND combo = Make(u"COMBOBOX", CBS_DROPDOWNLIST, {10, 10, 150, 200});
    RECT rect;
    GetWindowRect(combo, &rect);
    // The requested 190 px height is ignored: the window is one font line plus 8 px high, and
    // WM_SETFONT with the 30 px font resizes it by the same rule.
    EXPECT_EQ(rect.bottom - rect.top, LineHeight(combo) + 8);
    LOGFONTW big;
    big.lfHeight = -30;
    HFONT font = CreateFontIndirectW(&big);
    SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    GetWindowRect(combo, &rect);
    EXPECT_EQ(rect.bottom - rect.top, LineHeight(combo) + 8) << "a new font";
    DestroyWindow(combo);
    DeleteObject(font);
}

TEST_F(DialogControlsTest, OnlyTheUsersChoiceSendsSelChange)
{
    HWND combo = Make(u"COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST, {10, 10, 150, 200});
    AddEntries(combo, CB_ADDSTRING, {u"alpha", u"beta", u"gamma"});
    Log().clear();
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EXPECT_TRUE(Codes().empty()) << "CB_SETCURSEL sends nothing";

    m_input.Click(At(combo, 5, 5));
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    const int line = LineHeight(combo);
    // The field is line + 8 high; the point adds 1 px, two full rows and half a row, so with a 16
    // px line it lies at y 24 + 1 + 32 + 8 = 65, in the middle of the third row.
    m_input.Click(At(combo, 5, line + 8 + 1 + 2 * line + line / 2));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2) << "the third entry of the list";
    // The click focuses the combo and opens the list, choosing the row sends CBN_SELCHANGE, and
    // the list then closes.
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP}));

    Log().clear();
    // Up moves from 2 to 1, "g" jumps to "gamma" at 2, the first Home goes to 0, and the second
    // Home, already at 0, changes nothing, hence three CBN_SELCHANGE.
    m_input.PressKey(VK_UP);
    m_input.TypeText(u"g");
    m_input.PressKey(VK_HOME);
    m_input.PressKey(VK_HOME);
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE})) << "up, \"g\", home, home";
    // Opening the list by message still reports CBN_DROPDOWN; the focus loss then closes it with
    // CBN_CLOSEUP before CBN_KILLFOCUS.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    SetFocus(m_top);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE) << "losing the focus closes the list";
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_DROPDOWN, CBN_CLOSEUP,
                                          CBN_KILLFOCUS}));
}

TEST_F(DialogControlsTest, TheListBoxKeepsItsEntriesAndNotifiesTheUsersChoice)
{
    HWND list = Make(u"LISTBOX", WS_TABSTOP | LBS_NOTIFY, {10, 10, 150, 100});
    AddEntries(list, LB_ADDSTRING, {u"one", u"two", u"three"});
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(EntryText(list, LB_GETTEXTLEN, LB_GETTEXT, 2), u"three");
    SendMessageW(list, LB_SETITEMDATA, 1, 42);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 42);
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 3, 0), LB_ERR);

    Log().clear();
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_TRUE(Codes().empty()) << "LB_SETCURSEL";
    const int line = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    // Rows are LB_GETITEMHEIGHT high, so y 2 * line + 1 is just inside the third row, index 2.
    m_input.Click(At(list, 5, 2 * line + 1));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    // The repeat click adds no code and Up moves to index 1, so the two LBN_SELCHANGE come from
    // the first click and the key.
    m_input.Click(At(list, 5, 2 * line + 1));
    m_input.PressKey(VK_UP);
    SetFocus(m_top);
    EXPECT_EQ(Codes(), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_KILLFOCUS}))
        << "a click on the selected row changes nothing";

    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(DialogControlsTest, AListBoxWithoutNotifyKeepsSelectionChangesToItself)
{
    HWND list = Make(u"LISTBOX", 0, {10, 10, 150, 100});
    AddEntries(list, LB_ADDSTRING, {u"one", u"two"});
    Log().clear();
    // Without LBS_NOTIFY the click still selects row 0, while the parent hears only the focus
    // code.
    m_input.Click(At(list, 5, 1));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Codes(), (std::vector<WORD>{LBN_SETFOCUS}));
}

TEST_F(DialogControlsTest, TheScrollFunctionsReachAScrollBarControlThroughSbCtl)
{
    HWND bar = Make(u"SCROLLBAR", SBS_VERT, {10, 10, 40, 210});
    RECT rect;
    GetWindowRect(bar, &rect);
    EXPECT_EQ(rect.right - rect.left, plat::CNonClientMetrics::kScrollBar) << "17 px wide";
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 200;
    // 99 - 10 + 1 = 90, the largest position at which a 10-wide page still fits in 0..99.
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 90) << "clamped to max - page + 1";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 90);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = std::numeric_limits<int>::min();
    info.nMax = std::numeric_limits<int>::max();
    info.nPage = std::numeric_limits<UINT>::max();
    info.nPos = 0;
    // The range holds 2^32 values and the page is 2^32 - 1, so max - page + 1 = (2^31 - 1) - (2^32
    // - 1) + 1 = -2^31 + 1.
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), std::numeric_limits<int>::min() + 1) << "a page of all but one";
    // SB_CTL on a window that is no scroll-bar control sets nothing and reports position 0, and
    // reading from it fails.
    EXPECT_EQ(SetScrollInfo(m_top, SB_CTL, &info, TRUE), 0) << "a window that is no scroll bar";
    EXPECT_FALSE(GetScrollInfo(m_top, SB_CTL, &info));
}

TEST_F(DialogControlsTest, ClicksAndThumbDragsSendScrollRequestsToTheParent)
{
    HWND bar = Make(u"SCROLLBAR", SBS_HORZ, {0, 0, 217, 30});
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    SetScrollPos(bar, SB_CTL, 0, FALSE);
    // 217 px: arrows of 17 at each end, a 17 px thumb (no page) with 166 px of room on the 183 px track.
    Log().clear();
    // With the position at 0 the thumb covers x 17 to 34, so x 5 hits the left arrow, x 210 the
    // right arrow (200 to 217), and x 100 the track right of the thumb; each release adds
    // SB_ENDSCROLL.
    m_input.Click(At(bar, 5, 5));
    m_input.Click(At(bar, 210, 5));
    m_input.Click(At(bar, 100, 5));
    using R = std::pair<WORD, WORD>;
    EXPECT_EQ(ScrollRequests(WM_HSCROLL), (std::vector<R>{{SB_LINELEFT, 0}, {SB_ENDSCROLL, 0}, {SB_LINERIGHT, 0},
                                                           {SB_ENDSCROLL, 0}, {SB_PAGERIGHT, 0}, {SB_ENDSCROLL, 0}}));

    Log().clear();
    // x 25 is the middle of the thumb at 17 to 34; moving 83 px, half of the 166 px of room,
    // tracks to 50 in the 0..100 range.
    m_input.ButtonDown(At(bar, 17 + 8, 5));
    m_input.MoveMouse(At(bar, 17 + 8 + 83, 5));
    SCROLLINFO info;
    info.fMask = SIF_TRACKPOS | SIF_POS;
    GetScrollInfo(bar, SB_CTL, &info);
    EXPECT_EQ(info.nTrackPos, 50) << "half the track is half the range";
    EXPECT_EQ(info.nPos, 0) << "the position is the parent's to move";
    // Releasing 500 px further right is past the track's end, so tracking clamps to 100, and the
    // release reports that value as SB_THUMBPOSITION.
    m_input.ButtonUp(At(bar, 17 + 8 + 500, 5));
    EXPECT_EQ(ScrollRequests(WM_HSCROLL),
              (std::vector<R>{{SB_THUMBTRACK, 50}, {SB_THUMBTRACK, 100}, {SB_THUMBPOSITION, 100}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(Log().back().lParam, reinterpret_cast<LPARAM>(bar)) << "the bar names itself";
}

TEST_F(DialogControlsTest, ABitmapStaticTakesTheBitmapsSizeAndASunkenFrame)
{
    HWND picture = Make(u"STATIC", SS_BITMAP | SS_SUNKEN, {5, 5, 100, 100});
    EXPECT_TRUE(GetWindowLongW(picture, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 20, 10);
    // SS_SUNKEN became WS_EX_STATICEDGE at creation. Setting the bitmap returns the previous
    // image, none here, and resizes the control so its client area matches the 20 x 10 bitmap,
    // with the frame outside it.
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
    RECT client;
    GetClientRect(picture, &client);
    EXPECT_EQ(client, (RECT{0, 0, 20, 10}));
    EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
    UpdateWindow(picture);
    const auto record = plat::GetPaintRecord(picture);
    bool drewPicture = false;
    // One Picture operation in the control's recorded paint is enough.
    for (const plat::CDrawOp& op : record->Ops())
        drewPicture = drewPicture || op.kind == plat::EDrawOp::Picture;
    EXPECT_TRUE(drewPicture);
    DestroyWindow(picture);
    DeleteObject(bitmap);
}

namespace {

// Brush handed out by ColoringParent; the test that registers that class creates and deletes it.
HBRUSH g_parentBrush = nullptr;

// Answers both control-colour queries by setting blue text on the control's DC and returning the
// green brush for its background; every other message goes to DefWindowProcW.
LRESULT ColoringParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
        return reinterpret_cast<LRESULT>(g_parentBrush);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(DialogControlsTest, ControlsPaintInTheColoursTheirParentAnswers)
{
    WNDCLASSEXW parentClass;
    parentClass.lpfnWndProc = &ColoringParent;
    parentClass.lpszClassName = u"ColoringParent";
    RegisterClassExW(&parentClass);
    g_parentBrush = CreateSolidBrush(RGB(0, 128, 0));
    HWND parent = CreateWindowExW(0, u"ColoringParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    // Each control must paint a green fill from the returned brush and blue text from the colour
    // set on its DC during the query.
    for (const char16_t* className : {u"STATIC", u"BUTTON"}) {
        HWND control = CreateWindowExW(0, className, u"Text", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, nullptr,
                                       nullptr, nullptr);
        UpdateWindow(control);
        const auto record = plat::GetPaintRecord(control);
        bool filledGreen = false;
        bool blueText = false;
        for (const plat::CDrawOp& op : record->Ops()) {
            filledGreen = filledGreen || (op.kind == plat::EDrawOp::Fill && op.color == RGB(0, 128, 0));
            blueText = blueText || (op.kind == plat::EDrawOp::Text && op.color == RGB(0, 0, 255));
        }
        EXPECT_TRUE(filledGreen) << plat::Utf16ToUtf8(className);
        EXPECT_TRUE(blueText) << plat::Utf16ToUtf8(className);
    }
    // The parent, and with it the controls, goes before the brush and the class it relies on.
    DestroyWindow(parent);
    DeleteObject(g_parentBrush);
    UnregisterClassW(u"ColoringParent", nullptr);
}

TEST(ScrollBarGeometry, ExtremeRangesKeepTheThumbOnTheTrack)
{
    SCROLLINFO info;
    info.nMin = std::numeric_limits<int>::min();
    info.nMax = std::numeric_limits<int>::max();
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    const struct {
        const char* label;
        UINT page;
        int pos;
        int last;
    } cases[] = {
        {"a page of all but one", std::numeric_limits<UINT>::max(), kHighest, kLowest + 1},
        {"no page, last position", 0, kHighest, kHighest},
        {"no page, first position", 0, kLowest, kHighest},
    };
    for (const auto& c : cases) {
        info.nPage = c.page;
        info.nPos = c.pos;
        // Geometry for a 200 px track with 17 px arrows; whatever the range and page, the thumb
        // must stay between the arrows, x 17 to 183.
        const plat::CScrollBarGeometry geometry(200, 17, info);
        EXPECT_GE(geometry.ThumbStart(), 17) << c.label;
        EXPECT_LE(geometry.ThumbStart() + geometry.ThumbLength(), 200 - 17) << c.label;
        // Pixel 0 maps to nMin, and a point past the end maps to the last reachable position, max
        // - page + 1: kLowest + 1 for the page of all but one, kHighest with no page.
        EXPECT_EQ(geometry.PositionAt(1000), c.last) << c.label << ": past the track's end";
        EXPECT_EQ(geometry.PositionAt(0), kLowest) << c.label << ": the track's start";
    }
}
