/*
 * Drives EDIT and STATIC controls through simulated input and messages, and checks message boxes
 * and beeps. The ControlTest fixture installs its recording message box service for the length of
 * each test. On teardown it puts the previous service back and resets the shared input state, so
 * later tests start clean. Tests give an edit control the focus before typing into it. They read
 * EN_ notification codes from the WM_COMMAND entries in the fixture's log, and learn what a
 * control drew from its paint record.
 */
#include "UiTestSupport.h"

#include "platform/ui/InputSimulator.h"
#include "platform/ui/InputState.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/PaintRecord.h"
#include "platform/ui/Painting.h"
#include "platform/ui/RecordingMessageBox.h"

#include <string>
#include <vector>

using namespace uitest;

class ControlTest : public UiTest {
protected:
    // Install answers the service it replaces, and that service is kept so the destructor can
    // restore it.
    ControlTest() : m_previous(plat::CMessageBoxService::Install(&m_boxes)) {}
    ~ControlTest() override
    {
        plat::CMessageBoxService::Install(m_previous);
        plat::CInputState::Reset();
    }

    // The child id reaches CreateWindowExW through the HMENU argument and comes back in the
    // WM_COMMAND notifications.
    HWND CreateEdit(HWND parent, DWORD style, int id = 5)
    {
        HWND edit = CreateWindowExW(0, u"EDIT", nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, parent,
                                    reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
        Name(edit, "edit");
        return edit;
    }

    // In a WM_COMMAND the high word of wParam is the notification code, so this lists the codes in
    // the order they were logged.
    std::vector<WORD> Notifications() const
    {
        std::vector<WORD> codes;
        for (const LoggedMessage& entry : Log())
            if (entry.message == WM_COMMAND)
                codes.push_back(HIWORD(entry.wParam));
        return codes;
    }

    plat::CRecordingMessageBox m_boxes;
    plat::IMessageBoxService* m_previous;
    plat::CInputSimulator m_input;
};

TEST_F(ControlTest, TheUpperCaseStyleChangesTypedText)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND edit = CreateEdit(top, 0);
    SetFocus(edit);
    m_input.TypeText(u"ab");
    // The style is consulted on each keystroke, not fixed at creation: "ab" is kept as typed, "cd"
    // becomes "CD", and after the flag is cleared "e" stays lower case.
    SetWindowLongW(edit, GWL_STYLE, GetWindowLongW(edit, GWL_STYLE) | static_cast<LONG>(ES_UPPERCASE));
    m_input.TypeText(u"cd");
    SetWindowLongW(edit, GWL_STYLE, GetWindowLongW(edit, GWL_STYLE) & ~static_cast<LONG>(ES_UPPERCASE));
    m_input.TypeText(u"e");
    EXPECT_EQ(plat::GetWindowTextString(edit), u"abCDe");
}

TEST_F(ControlTest, EditingNotifiesTheParentAndKeepsTheSelection)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND edit = CreateEdit(top, 0);
    SetFocus(edit);
    Log().clear();
    m_input.TypeText(u"1,5");
    // Each typed character changes the text once, so three characters give three EN_CHANGE.
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_CHANGE, EN_CHANGE, EN_CHANGE}));

    // Replace the first "," as code that corrects a decimal separator would.
    SendMessageW(edit, EM_SETSEL, 1, 2);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 2u);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"."));
    EXPECT_EQ(plat::GetWindowTextString(edit), u"1.5");

    // After replacing 1 to 2 the caret is at 2, so Backspace deletes the "." to leave "15". Typing
    // "." puts it back at 1, End and Backspace then drop the "5", and Home and Delete drop the
    // "1".
    m_input.PressKey(VK_BACK);
    EXPECT_EQ(plat::GetWindowTextString(edit), u"15") << "the caret stood after the replacement";
    m_input.TypeText(u".");
    m_input.PressKey(VK_END);
    m_input.PressKey(VK_BACK);
    EXPECT_EQ(plat::GetWindowTextString(edit), u"1.");
    m_input.PressKey(VK_HOME);
    m_input.PressKey(VK_DELETE);
    EXPECT_EQ(plat::GetWindowTextString(edit), u".");
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS, DLGC_WANTCHARS);
}

TEST_F(ControlTest, RefusedInputBeepsAndChangesNothing)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND number = CreateEdit(top, ES_NUMBER);
    SetFocus(number);
    // Each refusal beeps once, three in all: ES_NUMBER drops the "x", the limit of two characters
    // drops the "7", and read-only mode drops the Backspace.
    m_input.TypeText(u"4x2");
    EXPECT_EQ(plat::GetWindowTextString(number), u"42");
    SendMessageW(number, EM_LIMITTEXT, 2, 0);
    m_input.TypeText(u"7");
    EXPECT_EQ(plat::GetWindowTextString(number), u"42");
    SendMessageW(number, EM_SETREADONLY, TRUE, 0);
    m_input.PressKey(VK_BACK);
    EXPECT_EQ(plat::GetWindowTextString(number), u"42");
    EXPECT_EQ(m_boxes.Beeps().size(), 3u);
}

TEST_F(ControlTest, LabelsAreTransparentToTheMouseUnlessTheyNotify)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND label = CreateWindowExW(0, u"STATIC", u"&Unit", WS_CHILD | WS_VISIBLE, 10, 10, 50, 13, top, nullptr, nullptr,
                                 nullptr);
    // (15, 15) lies inside the label's rectangle, yet without SS_NOTIFY the hit falls through to
    // the parent.
    EXPECT_EQ(WindowFromPoint(POINT{15, 15}), top);
    SetWindowLongW(label, GWL_STYLE, GetWindowLongW(label, GWL_STYLE) | static_cast<LONG>(SS_NOTIFY));
    EXPECT_EQ(WindowFromPoint(POINT{15, 15}), label);
    Pump();
    const auto texts = plat::GetPaintRecord(label)->Texts();
    // The "&" marks a mnemonic and is not drawn as part of the text.
    EXPECT_EQ(texts, std::vector<std::u16string>{u"Unit"});
}

TEST_F(ControlTest, MessageBoxesAreRecordedAndAnsweredAtOnce)
{
    // Without a queued answer each box is answered at once, with IDOK for MB_OK and with the
    // default button, MB_DEFBUTTON2's No, for the Yes/No/Cancel box. A queued answer is used for
    // the next box only.
    EXPECT_EQ(MessageBoxW(nullptr, u"Error 6 from KVXEdit: Overflow", u"Fieldwidgets", MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"Save?", u"Frame", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    m_boxes.QueueAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"Save?", u"Frame", MB_YESNOCANCEL), IDCANCEL);
    MessageBeep(MB_ICONEXCLAMATION);
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, u"Error 6 from KVXEdit: Overflow");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(boxes[2].answer, IDCANCEL);
    EXPECT_EQ(m_boxes.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
}

TEST_F(ControlTest, ThePasswordCharacterHidesTheTextUntilItIsTakenAway)
{
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    HWND edit = CreateEdit(top, 0);
    SetWindowTextW(edit, u"secret");
    // Repaints the edit and returns the text of its first Text operation, or an empty string if it
    // drew none.
    const auto shownText = [&] {
        UpdateWindow(edit);
        for (const plat::CDrawOp& op : plat::GetPaintRecord(edit)->Ops())
            if (op.kind == plat::EDrawOp::Text)
                return op.text;
        return std::u16string();
    };
    // Setting a non-zero character also sets ES_PASSWORD, and zero clears it. Each of the six
    // characters is drawn as "#".
    SendMessageW(edit, EM_SETPASSWORDCHAR, u'#', 0);
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'#');
    EXPECT_EQ(shownText(), u"######");
    EXPECT_EQ(plat::GetWindowTextString(edit), u"secret") << "the text itself stays";

    SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_FALSE(GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_EQ(shownText(), u"secret");
}

TEST_F(ControlTest, AMultiLineEditShowsItsLinesBrokenAtLineBreaksAndAtSpacesToItsWidth)
{
    struct Case {
        const char* label;
        DWORD style;
        std::vector<std::u16string> lines;
    };
    // 98 pixels of room: "aaaa bbbb cccc" takes 78, with " dddd" 105.
    const Case cases[] = {
        {"single line", ES_AUTOHSCROLL, {u"aaaa bbbb cccc dddd\r\neeee"}},
        {"multi-line scrolling sideways", ES_MULTILINE | ES_AUTOHSCROLL, {u"aaaa bbbb cccc dddd", u"eeee"}},
        {"multi-line", ES_MULTILINE, {u"aaaa bbbb cccc", u"dddd", u"eeee"}},
    };
    HWND top = Create("top", nullptr, {0, 0, 300, 200});
    // A single-line edit draws the CR LF inside one string. ES_AUTOHSCROLL on a multi-line edit
    // breaks only at CR LF. A plain multi-line edit also wraps at a space once the next word would
    // pass its width. Each line is drawn 13 pixels below the one before.
    for (const Case& c : cases) {
        HWND edit = CreateEdit(top, c.style);
        SetWindowTextW(edit, u"aaaa bbbb cccc dddd\r\neeee");
        UpdateWindow(edit);
        std::vector<std::u16string> lines;
        std::vector<int> tops;
        for (const plat::CDrawOp& op : plat::GetPaintRecord(edit)->OfKind(plat::EDrawOp::Text)) {
            lines.push_back(op.text);
            tops.push_back(op.rect.top);
        }
        EXPECT_EQ(lines, c.lines) << c.label;
        for (std::size_t at = 1; at < tops.size(); ++at)
            EXPECT_EQ(tops[at] - tops[at - 1], 13) << c.label << ": one line height below the one before";
        DestroyWindow(edit);
    }
}
