// A form's keys: its key preview before the control's, and Enter and
// Escape for the Default and Cancel command buttons.
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Form.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/tests/HostTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A form with a text box and OK (Default) and Cancel buttons that journals
// its keys and the buttons' clicks; "x" is swallowed in its KeyPress and
// "b" made upper case.
class CKeysJournalForm : public plat::CForm {
public:
    // The journal is held by reference, so the vector passed in must outlive the form; the fixture
    // passes its own member. At 15 twips per pixel, 4500 × 3000 twips gives a 300 × 200 pixel
    // client area.
    explicit CKeysJournalForm(std::vector<std::u16string>& journal) : CForm(u"Keys", 4500, 3000), m_journal(journal) { }

    // These pointers stay null until OnLoad runs, so tests read them only after the form has been
    // shown or loaded.
    plat::CTextBox* text = nullptr;
    plat::CCommandButton* ok = nullptr;
    plat::CCommandButton* cancel = nullptr;
    // The OK button's extender is kept so a test can disable it, because Enabled is set through
    // the extender and not through the button.
    plat::CExtender* okChild = nullptr;
    // Read by each button's handler when it runs, so setting it after load still takes effect on
    // the next Cancel click.
    bool cancelUnloads = false;

    // A further button, not yet Default or Cancel.
    plat::CCommandButton* AddSpareButton(const char16_t* name)
    {
        // The extender is not needed here, but the spare button still gets the same journaling
        // handler as OK and Cancel.
        plat::CExtender* child = nullptr;
        return AddButton(name, &child);
    }

protected:
    void OnLoad() override
    {
        plat::CExtender* child = nullptr;
        // ASSERT_EQ returns from OnLoad on failure, which leaves the later fields null and makes
        // the failure show up at once.
        ASSERT_EQ(Controls().Add(plat::CTextBox::kKind, u"txtName", nullptr, &child), S_OK);
        child->SetVisible(true);
        // dynamic_cast gives null if the control of the added kind is not a CTextBox.
        text = dynamic_cast<plat::CTextBox*>(child->Control());
        ok = AddButton(u"cmdOK", &okChild);
        ok->SetDefault(true);
        plat::CExtender* cancelChild = nullptr;
        cancel = AddButton(u"cmdCancel", &cancelChild);
        cancel->SetCancel(true);
    }
    // The key code is journaled as one character, so letter keys appear in upper case ("KeyDown
    // X") and Enter, whose code is 13, appears as "KeyDown \r".
    void OnKeyDown(SHORT& keyCode, SHORT) override { Note(u"KeyDown ", keyCode); }
    void OnKeyPress(SHORT& keyAscii) override
    {
        Note(u"KeyPress ", keyAscii);
        // Setting keyAscii to 0 stops the character from reaching the text box, and a changed
        // value is what the text box receives. For example, typing "xb" leaves "B" in the box.
        if (keyAscii == u'x')
            keyAscii = 0;
        else if (keyAscii == u'b')
            keyAscii = u'B';
    }
    void OnKeyUp(SHORT& keyCode, SHORT) override { Note(u"KeyUp ", keyCode); }

private:
    // Focus events are skipped so that SetFocus calls in the tests add nothing to the journal, and
    // each other event is journaled as "name event". The name pointer is captured, so it must stay
    // valid; every caller passes a literal.
    plat::CCommandButton* AddButton(const char16_t* name, plat::CExtender** child)
    {
        EXPECT_EQ(Controls().Add(plat::CCommandButton::kKind, name, nullptr, child), S_OK);
        (*child)->SetVisible(true);
        (*child)->OnAnyEvent([this, name](plat::CExtender&, plat::CEventInfo& event) {
            if (IsFocusEvent(event))
                return;
            m_journal.push_back(std::u16string(name) + u" " + event.Name());
            // Unloading inside the Cancel button's own Click handler is what the Escape-unload
            // test relies on.
            if (cancelUnloads && std::u16string_view(name) == u"cmdCancel")
                Unload();
        });
        return dynamic_cast<plat::CCommandButton*>((*child)->Control());
    }
    // The key is cast to a single char16_t, so only codes that fit in one UTF-16 unit read back as
    // themselves.
    void Note(const char16_t* what, SHORT key) { m_journal.push_back(what + std::u16string(1, static_cast<char16_t>(key))); }

    std::vector<std::u16string>& m_journal;
};

class FormKeysTest : public CHostTest {
protected:
    // Show loads the form, so OnLoad has run and the control pointers are set when the form is
    // returned.
    std::shared_ptr<CKeysJournalForm> ShownKeysForm()
    {
        auto form = plat::CForm::New<CKeysJournalForm>(m_keysJournal);
        form->Show();
        return form;
    }
    std::u16string TextOf(CKeysJournalForm& form) const { return form.text->Text(); }

    std::vector<std::u16string> m_keysJournal;
    plat::CInputSimulator m_keysUser;
};

using KeysJournal = std::vector<std::u16string>;

TEST_F(FormKeysTest, KeyPreviewGivesTheFormTheKeysFirstAndMayChangeOrSwallowThem)
{
    auto form = ShownKeysForm();
    // The focus goes to the text box's edit window, which is where typed text lands.
    SetFocus(form->text->EditWindow());
    m_keysUser.TypeText(u"a");
    // KeyPreview starts off, so the first "a" reaches the text box with no form events.
    EXPECT_EQ(m_keysJournal, KeysJournal{}) << "no form events without KeyPreview";
    form->SetKeyPreview(true);
    m_keysUser.TypeText(u"xb");
    EXPECT_EQ(TextOf(*form), u"aB") << "x swallowed, b made upper case";
    // Each key gives KeyDown and KeyUp with the virtual-key code (upper case) and KeyPress with
    // the character as typed (lower case), all in that order.
    EXPECT_EQ(m_keysJournal, (KeysJournal{u"KeyDown X", u"KeyPress x", u"KeyUp X", u"KeyDown B", u"KeyPress b",
                                          u"KeyUp B"}));
    form->Unload();
}

TEST_F(FormKeysTest, KeyPreviewSeesAKeyOnceWhenTheFocusIsOnAControlsOwnWindow)
{
    auto form = ShownKeysForm();
    form->SetKeyPreview(true);
    // This focuses the control's outer window rather than its edit window, so the form must not
    // see the same key twice through both windows.
    SetFocus(form->text->hWnd());
    ASSERT_EQ(GetFocus(), form->text->hWnd()) << "the text box's own window has the focus";
    m_keysUser.PressKey('A');
    EXPECT_EQ(m_keysJournal, (KeysJournal{u"KeyDown A", u"KeyPress a", u"KeyUp A"})) << "each event once";
    form->Unload();
}

TEST_F(FormKeysTest, EnterAndEscapeClickTheDefaultAndCancelButtonsAndGoNoFurther)
{
    auto form = ShownKeysForm();
    form->SetKeyPreview(true);
    struct Case {
        const char* label;
        std::function<HWND(CKeysJournalForm&)> focus;
        int key;
        std::u16string clicked;
    } cases[] = {
        {"Enter in the text box", [](CKeysJournalForm& f) { return f.text->EditWindow(); }, VK_RETURN, u"cmdOK Click"},
        {"Escape in the text box", [](CKeysJournalForm& f) { return f.text->EditWindow(); }, VK_ESCAPE,
         u"cmdCancel Click"},
        {"Enter on the Cancel button clicks it", [](CKeysJournalForm& f) { return f.cancel->ButtonWindow(); },
         VK_RETURN, u"cmdCancel Click"},
        {"Enter on the form itself", [](CKeysJournalForm& f) { return f.hWnd(); }, VK_RETURN, u"cmdOK Click"},
    };
    // Each case clears the journal, moves the focus and presses one key. Only the button click may
    // appear, because Enter and Escape are handled before any KeyDown or KeyPress even with
    // KeyPreview on. A focused button takes Enter for itself, so Enter on Cancel clicks Cancel and
    // not OK.
    for (const auto& c : cases) {
        m_keysJournal.clear();
        SetFocus(c.focus(*form));
        m_keysUser.PressKey(c.key);
        EXPECT_EQ(m_keysJournal, KeysJournal{c.clicked}) << c.label << ": no key events either";
    }
    EXPECT_EQ(TextOf(*form), u"") << "Enter and Escape never reached the text box";

    m_keysJournal.clear();
    // Once the Default button is disabled, Enter is no longer taken and goes through the ordinary
    // key events, first of all KeyDown with code 13 shown as "\r".
    form->okChild->SetEnabled(false);
    SetFocus(form->text->EditWindow());
    m_keysUser.PressKey(VK_RETURN);
    EXPECT_EQ(m_keysJournal.front(), u"KeyDown \r") << "a disabled Default button leaves Enter to the keys";
    form->Unload();
}

TEST_F(FormKeysTest, EscapeOnACancelButtonThatUnloadsTheFormEndsCleanly)
{
    auto form = ShownKeysForm();
    // With this set, the Cancel click unloads the form while the Escape key is still being
    // handled. KeyPreview is off here, so the journal holds only the click.
    form->cancelUnloads = true;
    SetFocus(form->text->EditWindow());
    m_keysUser.PressKey(VK_ESCAPE);
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_EQ(m_keysJournal, KeysJournal{u"cmdCancel Click"});
}

} // namespace

// A form has only one Default and one Cancel button. Setting either on the spare button clears it
// from OK and Cancel, and the WM_GETDLGCODE check shows that OK also lost its default-button
// style.
TEST_F(FormKeysTest, OneButtonOfAFormIsDefaultAndOneCancelSettingAnotherClearsTheFirst)
{
    auto form = ShownKeysForm();
    plat::CCommandButton* apply = form->AddSpareButton(u"cmdApply");
    apply->SetDefault(true);
    EXPECT_TRUE(apply->Default());
    EXPECT_FALSE(form->ok->Default()) << "the OK button is Default no more";
    EXPECT_EQ(SendMessageW(form->ok->ButtonWindow(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0)
        << "nor drawn as the default";
    apply->SetCancel(true);
    EXPECT_FALSE(form->cancel->Cancel()) << "the Cancel button is Cancel no more";
    EXPECT_TRUE(apply->Cancel());

    // The spare button is now both Default and Cancel, so Enter and Escape each click it once.
    m_keysUser.PressKey(VK_RETURN);
    m_keysUser.PressKey(VK_ESCAPE);
    EXPECT_EQ(m_keysJournal, (KeysJournal{u"cmdApply Click", u"cmdApply Click"})) << "Enter and Escape both reach it";
    // Clearing Default on the spare button does not hand the role back to OK.
    apply->SetDefault(false);
    EXPECT_FALSE(form->ok->Default()) << "clearing one sets no other";
    form->Unload();
}
