// The synchronise form: what its load shows in English and German, the
// answers of its four buttons through modal runs on virtual time, the
// write button that cannot be pressed, and the timer that keeps the form in
// front.
#include "host/dtm/SynchronizeForm.h"
#include "host/documents/HostThreadValues.h"
#include "host/dtm/tests/FormTestFixture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/ModalDriver.h"
#include "platform/ui/host/Screen.h"
#include "platform/ui/host/TextBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Returns the text of the named text box, or the marker u"<no text box>" when the form has no
// control of that name or the control is not a text box, so a bad name shows up in the failure
// message and does not crash the test.
std::u16string Text(frmSynchronize& form, const char16_t* name)
{
    plat::CExtender* child = form.Controls().Item(name);
    auto* box = child ? dynamic_cast<plat::CTextBox*>(child->Control()) : nullptr;
    return box ? box->Text() : u"<no text box>";
}

// Makes a new form with the caption "PT 101" and the write offer given, then loads it. EXPECT is
// used rather than ASSERT so a failed load is still reported while the caller goes on with the
// form.
std::shared_ptr<frmSynchronize> LoadedForm(bool incSyncEnabled)
{
    auto form = plat::CForm::New<frmSynchronize>();
    form->SetDTMCaption(u"PT 101");
    form->SetIncSyncEnabled(incSyncEnabled);
    EXPECT_EQ(form->Load(), S_OK) << "load";
    return form;
}

// Adds a left click in the middle of the named button to the script.
void ClickButton(plat::CModalDriver& driver, frmSynchronize& form, const char16_t* name)
{
    // The click position is relative to the button window's own client area. Halving its right and
    // bottom edges gives the centre, so the click lands on the face whatever size the button has.
    auto* button = dynamic_cast<plat::CCommandButton*>(form.Controls().Item(name)->Control());
    RECT face{};
    GetClientRect(button->ButtonWindow(), &face);
    driver.Click(button->ButtonWindow(), face.right / 2, face.bottom / 2);
}

// The fixture adds nothing of its own; every test uses what CFormTest sets up.
class SynchronizeFormTest : public CFormTest { };

// Each caption starts with "PT 101 - " because LoadedForm sets that DTM caption. Each choice box
// holds two texts, a heading and a line below it, joined by CR LF.
TEST_F(SynchronizeFormTest, LoadShowsTheTitleTheQuestionAndTheThreeChoicesInTheHostLanguage)
{
    struct Case {
        const char* label;
        std::u16string language;
        std::u16string title;
        std::u16string question;
        std::u16string upload;
        std::u16string download;
        std::u16string write;
    };
    // The title and the question are whole texts of the library's own table.
    const Case cases[] = {
        {"English", u"en", u"PT 101 - Synchronize data sets",
         u"It is not possible to start online operations as long as the local data and the \r\ndevice data have not "
         u"been synchronized.\r\nTo synchronize the data sets please select one of the following actions:\r\n",
         u"Load from Device\r\nload the complete data set from the device",
         u"Save to Device\r\nsave the complete data set to the device",
         u"Write Changes to Device\r\nwrite all changes to the device"},
        {"German under language 1031", u"de", u"PT 101 - Datens\u00E4tze abgleichen",
         u"Online-Funktionen k\u00F6nnen erst gestartet werden, wenn die lokalen Daten und die Ger\u00E4tedaten "
         u"abgeglichen sind.\r\nBitte w\u00E4hlen Sie eine der folgenden Aktionen, um die Datens\u00E4tze "
         u"abzugleichen:\r\n",
         u"Laden vom Ger\u00E4t\r\nLaden des gesamten Datensatzes vom Ger\u00E4t",
         u"Speichern im Ger\u00E4t\r\nSpeichern des gesamten Datensatzes im Ger\u00E4t",
         u"Schreiben der \u00C4nderungen\r\nSchreiben aller ge\u00E4nderten Daten in das Ger\u00E4t"},
    };
    for (const Case& c : cases) {
        // The language is switched before the form loads, because Load is the step that fills the
        // caption and the boxes.
        modStdResources_SetLanguageID(c.language);
        const auto form = LoadedForm(true);
        EXPECT_EQ(form->Caption(), c.title) << c.label << ": caption and text 5001";
        EXPECT_EQ(Text(*form, frmSynchronize::kInfoBox), c.question) << c.label << ": text 5002";
        EXPECT_EQ(Text(*form, frmSynchronize::kUploadBox), c.upload) << c.label << ": texts 1603 and 1604";
        EXPECT_EQ(Text(*form, frmSynchronize::kDownloadBox), c.download) << c.label << ": texts 1605 and 1606";
        EXPECT_EQ(Text(*form, frmSynchronize::kWriteBox), c.write) << c.label << ": texts 1607 and 1608";
        // Loading alone sets no answer; an answer comes only from a button while the form is
        // shown.
        EXPECT_EQ(form->QuestionResult(), frmSynchronize::kNoAnswer) << c.label << ": no answer yet";
    }
}

// Controls are checked by index as well as by name, so a control that moves in the collection
// fails even if every name is still found.
TEST_F(SynchronizeFormTest, TheControlsComeInTheirOrderAndWriteIsEnabledExactlyWhenOffered)
{
    const char16_t* order[] = {
        frmSynchronize::kInfoBox,     frmSynchronize::kUploadButton, frmSynchronize::kDownloadButton,
        frmSynchronize::kWriteButton, frmSynchronize::kUploadBox,    frmSynchronize::kDownloadBox,
        frmSynchronize::kWriteBox,    frmSynchronize::kCancelButton, frmSynchronize::kTimer};
    // The write button follows the offer flag in both cases, while the upload button stays enabled
    // either way.
    for (const bool offered : {true, false}) {
        const auto form = LoadedForm(offered);
        const std::string label = offered ? "offered" : "not offered";
        ASSERT_EQ(form->Controls().Count(), std::size(order)) << label;
        for (std::size_t at = 0; at < std::size(order); ++at)
            EXPECT_EQ(form->Controls().Item(at)->Name(), order[at]) << label << ": control " << at;
        EXPECT_EQ(form->Controls().Item(frmSynchronize::kWriteButton)->Enabled(), offered) << label;
        EXPECT_TRUE(form->Controls().Item(frmSynchronize::kUploadButton)->Enabled()) << label << ": upload";
    }
}

// Each case scripts a modal run. After 20 virtual milliseconds it records the answer and the mouse
// pointer, then clicks the case's button. The Show call returns once the script has ended the
// modal display.
TEST_F(SynchronizeFormTest, EachButtonAnswersAndHidesTheFormWhichStaysLoaded)
{
    struct Case {
        const char* label;
        const char16_t* button;
        bool incSyncEnabled;
        SHORT answer;
        bool staysLoaded;
    };
    const Case cases[] = {
        {"load from the device", frmSynchronize::kUploadButton, false, frmSynchronize::kUpload, true},
        {"save to the device", frmSynchronize::kDownloadButton, false, frmSynchronize::kDownload, true},
        {"write the changes", frmSynchronize::kWriteButton, true, frmSynchronize::kWriteChanges, true},
        {"cancel", frmSynchronize::kCancelButton, true, frmSynchronize::kCancelled, true},
        // The click reaches no button; the script's end closes the form as its close box does.
        {"write the changes not offered", frmSynchronize::kWriteButton, false, frmSynchronize::kNoAnswer, false},
    };
    for (const Case& c : cases) {
        const auto form = LoadedForm(c.incSyncEnabled);
        // Both values start outside their expected range (-99 and -1), so if the scripted action
        // never ran, the checks below fail.
        SHORT beforeAnyPress = -99;
        int pointerWhileShown = -1;
        plat::CModalDriver driver;
        driver.AdvanceTime(20).Act([&] {
            beforeAnyPress = form->QuestionResult();
            pointerWhileShown = plat::CScreen::MousePointer();
        });
        // The click is queued after the timed action, so the values are read while the form is up
        // and no button has been pressed yet.
        ClickButton(driver, *form, c.button);

        EXPECT_EQ(form->Show(plat::vbModal), S_OK) << c.label;
        EXPECT_EQ(beforeAnyPress, frmSynchronize::kNoAnswer) << c.label << ": 0 while no button was pressed";
        EXPECT_EQ(pointerWhileShown, plat::vbArrow) << c.label << ": the arrow while the form is active";
        EXPECT_EQ(form->QuestionResult(), c.answer) << c.label;
        EXPECT_FALSE(form->IsVisible()) << c.label << ": the modal display ended";
        EXPECT_EQ(form->IsLoaded(), c.staysLoaded) << c.label;
        // The pointer is checked as back to the default only when the form stays loaded. In the
        // not-offered case the form is closed by the script's end, not by a button.
        if (c.staysLoaded) {
            EXPECT_EQ(plat::CScreen::MousePointer(), plat::vbDefault) << c.label << ": the pointer back to the default";
        }
        // The pointer is reset by hand so the next case starts from the default whatever this case
        // left behind.
        plat::CScreen::SetMousePointer(plat::vbDefault);
    }
}

// Virtual time adds up along the script. The popup is made at 10 ms, the front window is read at
// 50 ms, while it is still the popup, and again at 110 ms, after the form's 100 ms tick.
TEST_F(SynchronizeFormTest, TheTimerBringsTheFormToTheFrontEvery100Milliseconds)
{
    const auto form = LoadedForm(false);
    HWND other = nullptr;
    HWND frontAfter50 = nullptr;
    HWND frontAfter100 = nullptr;
    plat::CModalDriver driver;
    driver.AdvanceTime(10)
        .Act([&] {
            // A visible popup made during the modal run comes in front of the form, so the later
            // check can see the form's timer bring it back.
            other = CreateWindowExW(0, u"STATIC", u"Other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                    nullptr, nullptr);
        })
        .AdvanceTime(40)
        .Act([&] { frontAfter50 = GetWindow(form->hWnd(), GW_HWNDFIRST); })
        .AdvanceTime(60)
        .Act([&] { frontAfter100 = GetWindow(form->hWnd(), GW_HWNDFIRST); });
    // The cancel click comes after the timed steps and ends the modal run once they have been
    // recorded.
    ClickButton(driver, *form, frmSynchronize::kCancelButton);

    EXPECT_EQ(form->Show(plat::vbModal), S_OK);
    EXPECT_EQ(frontAfter50, other) << "the other window in front before the tick";
    EXPECT_EQ(frontAfter100, form->hWnd()) << "the form in front after its timer's tick";
    // The popup is not owned by the form, so it is destroyed here so that it does not outlive the
    // test.
    DestroyWindow(other);
}

} // namespace
