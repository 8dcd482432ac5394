// Forms: their events in order, modeless and modal Show with the nested
// loop on virtual time, the modal driver (also as the message-box service),
// DoEvents, Screen and App.
#include "platform/base/Clock.h"
#include "platform/loop/EventLoop.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/App.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Form.h"
#include "platform/ui/host/ModalDriver.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/ScaleFace.h"
#include "platform/ui/host/Screen.h"
#include "platform/ui/host/TimerControl.h"
#include "platform/ui/host/tests/HostTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using plat::CForm;
using plat::CModalDriver;

// A form that journals its events and can refuse to unload.
class CJournalForm : public CForm {
public:
    // Every journal entry is prefixed with the form's name, so two forms can share one journal. At
    // 15 twips per pixel, 3000 × 1500 twips gives a 200 × 100 pixel client area.
    CJournalForm(std::vector<std::u16string>& journal, std::u16string name)
        : CForm(name, 3000, 1500), m_journal(journal), m_name(std::move(name))
    {
    }

    // Copied into cancel at each QueryUnload, so it can be changed between unload attempts.
    bool refuse = false;

protected:
    void OnInitialize() override { Note(u"Initialize"); }
    void OnLoad() override { Note(u"Load"); }
    void OnActivate() override { Note(u"Activate"); }
    void OnDeactivate() override { Note(u"Deactivate"); }
    void OnQueryUnload(int& cancel, int reason) override
    {
        // The reason is written as one digit. In these tests it is 1 for Unload from code and 0
        // for the close box or a modal close.
        Note(u"QueryUnload " + std::u16string(1, static_cast<char16_t>(u'0' + reason)));
        cancel = refuse;
    }
    void OnUnload(int&) override { Note(u"Unload"); }
    void OnTerminate() override { Note(u"Terminate"); }

private:
    void Note(const std::u16string& event) { m_journal.push_back(m_name + u" " + event); }

    std::vector<std::u16string>& m_journal;
    std::u16string m_name;
};

// A form whose 100 ms timer unloads it on the third tick.
class CTimerForm : public CForm {
public:
    // Its timer runs at 100 ms, so the third tick comes 300 ms after the form loads.
    CTimerForm() : CForm(u"Wait", 3000, 1500) { }
    int ticks = 0;

protected:
    void OnLoad() override
    {
        plat::CExtender* timer = nullptr;
        ASSERT_EQ(Controls().Add(plat::CTimerControl::kKind, u"tmrWait", nullptr, &timer), S_OK);
        timer->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
            // Only Timer events count, and the form is unloaded exactly when the count reaches 3.
            if (event.Name() == u"Timer" && ++ticks == 3)
                Unload();
        });
        ASSERT_EQ(dynamic_cast<plat::CTimerControl*>(timer->Control())->SetInterval(100), S_OK);
    }
};

class FormTest : public CHostTest {
protected:
    std::vector<std::u16string> m_journal;
};

TEST_F(FormTest, EventsComeInTheirOrderAndTheFormStartsCentred)
{
    {
        auto form = CForm::New<CJournalForm>(m_journal, u"A");
        ASSERT_EQ(form->Show(), S_OK);
        EXPECT_TRUE(form->IsVisible());
        EXPECT_EQ(CForm::ActiveForm(), form.get());
        EXPECT_EQ(plat::CScreen::ActiveForm(), form.get());
        RECT client{}, outer{};
        GetClientRect(form->hWnd(), &client);
        GetWindowRect(form->hWnd(), &outer);
        EXPECT_EQ(client.right, 200) << "client width in pixels";
        EXPECT_EQ(client.bottom, 100) << "client height in pixels";
        // The left and right margins are equal when outer.left + outer.right equals the screen
        // width. The height check allows 1 pixel because an odd difference cannot be split evenly.
        EXPECT_EQ(outer.left + outer.right, GetSystemMetrics(SM_CXSCREEN)) << "centred across";
        EXPECT_NEAR(outer.top + outer.bottom, GetSystemMetrics(SM_CYSCREEN), 1) << "centred down";
        EXPECT_TRUE(form->Unload());
        EXPECT_FALSE(form->IsLoaded());
        EXPECT_EQ(CForm::ActiveForm(), nullptr);
    }
    EXPECT_EQ(m_journal, (std::vector<std::u16string>{u"A Initialize", u"A Load", u"A Activate", u"A QueryUnload 1",
                                                       u"A Unload", u"A Terminate"}));
}

TEST_F(FormTest, AnotherFormDeactivatesTheActiveOneAndGivesItBackWhenUnloaded)
{
    auto first = CForm::New<CJournalForm>(m_journal, u"A");
    auto second = CForm::New<CJournalForm>(m_journal, u"B");
    first->Show();
    second->Show();
    EXPECT_EQ(CForm::LoadedCount(), 2u);
    second->Unload();
    EXPECT_EQ(CForm::ActiveForm(), first.get());
    first->Unload();
    // Both Initialize events come from New, before any Show. Load and Activate follow each Show.
    // B's Load deactivates A, and A is activated again once B unloads. No Terminate appears
    // because both forms are still held.
    EXPECT_EQ(m_journal,
              (std::vector<std::u16string>{u"A Initialize", u"B Initialize", u"A Load", u"A Activate", u"B Load",
                                           u"A Deactivate", u"B Activate", u"B QueryUnload 1", u"B Unload",
                                           u"A Activate", u"A QueryUnload 1", u"A Unload"}));
}

TEST_F(FormTest, QueryUnloadCancelsAndTheCloseBoxGivesItsReason)
{
    auto form = CForm::New<CJournalForm>(m_journal, u"A");
    form->Show();
    form->refuse = true;
    EXPECT_FALSE(form->Unload()) << "cancelled in code";
    SendMessageW(form->hWnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(form->IsLoaded()) << "cancelled at the close box";
    form->refuse = false;
    SendMessageW(form->hWnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form->IsLoaded());
    // Entries 0 to 3 are Initialize, Load, Activate and the refused "QueryUnload 1"; entry 4 is
    // the first close box attempt.
    EXPECT_EQ(m_journal[4], u"A QueryUnload 0");
}

TEST_F(FormTest, AWindowDestroyedFromOutsideLeavesTheFormUnloadedWithoutItsEvents)
{
    auto form = CForm::New<CJournalForm>(m_journal, u"A");
    form->Show();
    // The timer is added only so that the later check can show controls are gone after the window
    // is destroyed.
    form->Controls().Add(plat::CTimerControl::kKind, u"tmrPoll", nullptr, nullptr);
    DestroyWindow(form->hWnd());
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_EQ(CForm::LoadedCount(), 0u);
    EXPECT_EQ(CForm::ActiveForm(), nullptr);
    // Destroying the window unloads the form without QueryUnload or Unload, so the journal still
    // ends at Activate.
    EXPECT_EQ(m_journal.back(), u"A Activate");
    ASSERT_EQ(form->Show(), S_OK) << "loads again";
    // Showing again reloads the form with none of the controls added before the window was
    // destroyed.
    EXPECT_EQ(form->Controls().Count(), 0u);
    form->Unload();
}

TEST_F(FormTest, ModalFormReturnsWhenItsTimerUnloadsItOnTheThirdTick)
{
    CModalDriver driver;
    driver.AdvanceTime(1000);
    bool answered = false;
    bool answeredWhileModal = false;
    auto form = CForm::New<CTimerForm>();
    // A call into another object, as it reaches this thread while the form is modal.
    plat::CEventLoop::Current().Post([&] {
        answered = true;
        answeredWhileModal = form->IsModal();
    });
    const std::uint64_t start = plat::CClock::NowMs();
    ASSERT_EQ(form->Show(plat::vbModal), S_OK);
    // Three ticks of 100 ms make exactly 300 ms of virtual time.
    EXPECT_EQ(plat::CClock::NowMs() - start, 300u) << "virtual time spent in Show";
    EXPECT_EQ(form->ticks, 3);
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_TRUE(answered);
    EXPECT_TRUE(answeredWhileModal);
    EXPECT_EQ(driver.StepsLeft(), 0u);
}

TEST_F(FormTest, WithoutADriverAModalFormIsClosedAtOnce)
{
    auto form = CForm::New<CJournalForm>(m_journal, u"A");
    // With no driver, modal Show closes the form as if by the close box, so the QueryUnload reason
    // is 0.
    ASSERT_EQ(form->Show(plat::vbModal), S_OK);
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_EQ(m_journal.back(), u"A Unload");
    EXPECT_EQ(m_journal[m_journal.size() - 2], u"A QueryUnload 0") << "closed as by the close box";

    auto stubborn = CForm::New<CJournalForm>(m_journal, u"B");
    stubborn->refuse = true;
    // A form that refuses to unload is hidden instead, and Show still returns S_OK.
    ASSERT_EQ(stubborn->Show(plat::vbModal), S_OK);
    EXPECT_TRUE(stubborn->IsLoaded()) << "refused to unload";
    EXPECT_FALSE(stubborn->IsVisible()) << "hidden instead";
    // Cleared so that a later unload is not refused.
    stubborn->refuse = false;
}

TEST_F(FormTest, ModalFormDisablesTheOthersAndRunsTheScript)
{
    auto owner = CForm::New<CJournalForm>(m_journal, u"A");
    auto dialog = CForm::New<CJournalForm>(m_journal, u"B");
    owner->Show();
    bool ownerEnabledDuringModal = true;
    CModalDriver driver;
    // The steps run in order inside the dialog's modal loop. The first finds the owner disabled.
    // The second finds that showing a form which is already modal gives error 400. The third ends
    // the loop by hiding the dialog.
    driver.Act([&] { ownerEnabledDuringModal = IsWindowEnabled(owner->hWnd()) != FALSE; })
        .Act([&] { EXPECT_EQ(dialog->Show(plat::vbModal), VbError(400)) << "400 when modal"; })
        .Act([&] { dialog->Hide(); });
    ASSERT_EQ(dialog->Show(plat::vbModal), S_OK);
    EXPECT_FALSE(ownerEnabledDuringModal);
    EXPECT_TRUE(IsWindowEnabled(owner->hWnd()));
    EXPECT_TRUE(dialog->IsLoaded()) << "hiding ends the modal loop without unloading";
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(CForm::ActiveForm(), owner.get());
}

TEST_F(FormTest, DriverAnswersMessageBoxesFromTheScriptElseWithTheDefault)
{
    CModalDriver driver;
    int acted = 0;
    // The Act step runs before the scripted choice answers the first box.
    driver.Act([&] { ++acted; }).Choose(IDNO);
    auto& boxes = plat::CMessageBoxService::Current();
    // While it lives, the driver is the current message-box service.
    EXPECT_EQ(&boxes, &driver);
    EXPECT_EQ(boxes.Show(nullptr, u"Save?", u"Demo", MB_YESNO), IDNO) << "scripted";
    EXPECT_EQ(acted, 1) << "the act before the choice ran first";
    // With the script used up, the box's default button answers; MB_DEFBUTTON2 on Yes/No means No.
    EXPECT_EQ(boxes.Show(nullptr, u"Save?", u"Demo", MB_YESNO | MB_DEFBUTTON2), IDNO) << "default button";
    driver.Close();
    // After Close, the default of a box with no DEFBUTTON flag is its first button, here OK.
    EXPECT_EQ(boxes.Show(nullptr, u"Go?", u"Demo", MB_OKCANCEL), IDOK) << "closed: the default";
    // Every box is recorded, scripted or not.
    ASSERT_EQ(driver.Boxes().size(), 3u);
    EXPECT_EQ(driver.Boxes()[0].text, u"Save?");
}

TEST_F(FormTest, DoEventsRunsWaitingWorkAndCountsLoadedForms)
{
    auto form = CForm::New<CJournalForm>(m_journal, u"A");
    form->Load();
    bool ran = false;
    plat::CEventLoop::Current().Post([&] { ran = true; });
    // DoEvents runs the posted work and returns the number of loaded forms: one, since the form is
    // loaded but not shown.
    EXPECT_EQ(plat::CApp::DoEvents(), 1u);
    EXPECT_TRUE(ran);
}

TEST_F(FormTest, ScreenAndApp)
{
    EXPECT_EQ(plat::CScreen::TwipsPerPixelX(), 15);
    EXPECT_EQ(plat::CScreen::TwipsPerPixelY(), 15);
    // Screen sizes are in twips, 15 to a pixel.
    EXPECT_EQ(plat::CScreen::Width(), GetSystemMetrics(SM_CXSCREEN) * 15);
    EXPECT_EQ(plat::CScreen::SetMousePointer(plat::vbHourglass), S_OK);
    EXPECT_EQ(plat::CScreen::MousePointer(), plat::vbHourglass);
    // 16 is rejected, and the pointer set before stays in place.
    EXPECT_NE(plat::CScreen::SetMousePointer(16), S_OK) << "outside the pointers";
    EXPECT_EQ(plat::CScreen::MousePointer(), plat::vbHourglass) << "unchanged after the error";
    // Set back to the default so that later tests start with the default pointer.
    EXPECT_EQ(plat::CScreen::SetMousePointer(plat::vbDefault), S_OK);

    const std::filesystem::path path{std::u16string(plat::CApp::Path())};
    EXPECT_TRUE(path.is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // App.Path is the test program's own directory, since the executable is found there.
    EXPECT_TRUE(std::filesystem::exists(path / "platform_ui_host_tests"));
}

TEST_F(FormTest, AddShownPlacesAndShowsAControlAndTheHeightCountsTheFrame)
{
    auto form = CForm::New<CJournalForm>(m_journal, u"A");
    // Left, top, width and height are in twips; the control is placed and made visible in one
    // call.
    plat::CExtender* pane = form->Controls().AddShown(plat::CPictureBox::kKind, u"picPane", 150, 300, 1500, 750);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Top(), 300) << "moved to its place";
    EXPECT_EQ(pane->Width(), 1500);
    EXPECT_TRUE(pane->Visible()) << "shown";
    auto* inPane = dynamic_cast<plat::CPictureBox*>(pane->Control())->AsDispatch();
    // The last argument is the container's dispatch, so the label is placed inside the pane and
    // not on the form.
    plat::CExtender* label = form->Controls().AddShown(u"VB.Label", u"lblIn", 15, 30, 600, 255, inPane);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Container(), inPane) << "placed in the pane";
    EXPECT_EQ(form->Controls().AddShown(u"VB.NoSuchKind", u"x", 0, 0, 10, 10), nullptr) << "an unknown kind";

    RECT outer{}, client{};
    GetWindowRect(form->hWnd(), &outer);
    GetClientRect(form->hWnd(), &client);
    // frame is the outer height minus the client height, in pixels; it covers the caption bar and
    // borders.
    const int frame = (outer.bottom - outer.top) - client.bottom;
    EXPECT_EQ(client.bottom, 100) << "the design's 1500 twips of client area";
    // Height counts the frame as well as the client area: (frame + 100) pixels × 15 twips.
    EXPECT_EQ(form->Height(), (frame + 100) * 15.0) << "the client area and the frame";
    // Asking for frame + 40 pixels leaves 40 pixels of client area, and the face's ScaleHeight
    // becomes 40 × 15 = 600 twips.
    form->SetHeight((frame + 40) * 15.0);
    GetClientRect(form->hWnd(), &client);
    EXPECT_EQ(client.bottom, 40) << "the client area follows";
    EXPECT_EQ(form->Face().Scale().ScaleHeight(), 600) << "and the face with it";
}

} // namespace
