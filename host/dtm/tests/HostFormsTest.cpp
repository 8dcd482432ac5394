// The about and synchronise forms on the headless forms layer, on virtual
// time: their texts (the core's standard texts in the host language), the
// synchronise form's choices made by clicking its buttons from the modal
// driver's script, and the about form's panes and height.
#include "host/dtm/AboutForm.h"
#include "host/dtm/SynchronizeForm.h"

#include "host/documents/HostModule.h"
#include "platform/base/CodePage.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/ModalDriver.h"
#include "platform/ui/host/Screen.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/TimerControl.h"
#include "testsupport/HostLanguageScope.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Utf8(const std::u16string& text)
{
    return plat::Utf16ToUtf8(text);
}

// A late-bound information object with the three properties the about
// form reads; a property can be made to fail.
class CDeviceInformation final : public plat::CDispatchObject<CDeviceInformation, plat::CPlainRefCount, IDispatch> {
public:
    // The table is a function-local static, so it is built once. The text helper makes a thunk
    // that copies a fixed string into the result. Each captured pointer refers to a string
    // literal, which lives for the whole program, and the temporary CVariant lives until
    // VariantCopy has returned.
    static const plat::CDispatchTable& DispatchTable()
    {
        const auto text = [](const char16_t* value) {
            return plat::Thunk<CDeviceInformation>([value](CDeviceInformation&, plat::CDispArgs&, VARIANT* result) {
                return VariantCopy(result, &static_cast<const VARIANT&>(plat::CVariant(value)));
            });
        };
        // The three property gets use dispatch ids 1 to 3. With the information object and
        // language de, the about test expects the program label to read Druck from the
        // pipe-separated DeviceName value.
        static const plat::CDispatchTable table(IID_IDispatch, u"DeviceInformation",
                                                {{.name = u"DeviceName",
                                                  .dispid = 1,
                                                  .kind = plat::EDispKind::PropertyGet,
                                                  .resultType = VT_BSTR,
                                                  .invoke = text(u"Pressure|de|Druck")},
                                                 {.name = u"ManufacturerIcon",
                                                  .dispid = 2,
                                                  .kind = plat::EDispKind::PropertyGet,
                                                  .resultType = VT_DISPATCH,
                                                  .invoke = plat::Thunk<CDeviceInformation>(
                                                      [](CDeviceInformation& self, plat::CDispArgs&, VARIANT* result) {
                                                          // The result is always set to a null dispatch
                                                          // pointer. Only the returned code changes, so the
                                                          // failure test sees E_FAIL with a well-formed
                                                          // variant.
                                                          result->vt = VT_DISPATCH;
                                                          result->pdispVal = nullptr;
                                                          return self.failIcon ? E_FAIL : S_OK;
                                                      })},
                                                 {.name = u"ManufacturerName",
                                                  .dispid = 3,
                                                  .kind = plat::EDispKind::PropertyGet,
                                                  .resultType = VT_BSTR,
                                                  .invoke = text(u"Demo Field Instruments")}});
        return table;
    }

    // Setting this makes the ManufacturerIcon get fail, and the about form's SetLanguage must then
    // return E_FAIL.
    bool failIcon = false;
};

class HostFormsTest : public CComTest {
protected:
    // A text box gives its Text and anything else is taken as a label's Caption. If the control is
    // neither, the reference dynamic_cast throws std::bad_cast and the test fails.
    static std::u16string TextOf(plat::CForm& form, const char16_t* name)
    {
        IHostedControl* control = form.Controls().Item(name)->Control();
        if (auto* text = dynamic_cast<plat::CTextBox*>(control))
            return text->Text();
        return dynamic_cast<plat::CLabel&>(*control).Caption();
    }
    // The button's own window handle is what the modal driver's Click targets.
    static HWND ButtonOf(plat::CForm& form, const char16_t* name)
    {
        return dynamic_cast<plat::CCommandButton&>(*form.Controls().Item(name)->Control()).ButtonWindow();
    }

    CTestRegistry m_registry;
    // Virtual time starts at 1000, and timers advance only through m_clock.Advance.
    plat::CLoopVirtualClock m_clock{1000};
    // The scope is declared after the clock, so it is built after it and destroyed before it. The
    // clock therefore outlives its installation for the test.
    plat::CScopedClock m_clockScope{m_clock};
};

// One row per synchronise choice: a label for failure messages, the IncSyncEnabled setting, the
// button to click, and the QuestionResult expected afterwards.
struct SChoice {
    const char* label;
    bool incremental;
    const char16_t* button;
    std::int16_t result;
};

TEST_F(HostFormsTest, SynchronizeFormLeavesTheChoiceWhenItHides)
{
    // Write changes gives kWrite only when incremental sync is offered. Clicking cmdWrite without
    // that offer is expected to leave kNone.
    const SChoice choices[] = {
        {"upload", false, u"cmdUpload", frmSynchronize::kUpload},
        {"download", false, u"cmdDownload", frmSynchronize::kDownload},
        {"write changes, offered", true, u"cmdWrite", frmSynchronize::kWrite},
        {"write changes, not offered", false, u"cmdWrite", frmSynchronize::kNone},
        {"cancel", true, u"CancelButton", frmSynchronize::kCancelled},
    };
    for (const SChoice& c : choices) {
        auto form = plat::CForm::New<frmSynchronize>();
        form->DTMCaption = u"PT 100";
        form->IncSyncEnabled = c.incremental;
        // QuestionResult and beforeAnyButton both start at 7, so reading kNone in the first Act
        // proves that Load reset the result before any click.
        form->QuestionResult = 7;
        std::int16_t beforeAnyButton = 7;
        // -1 is a sentinel meaning the Act never ran.
        int pointerWhileShown = -1;
        plat::CModalDriver driver;
        // The script runs inside the modal Show. The first step records the state while the form
        // is shown, then the driver clicks 5,5 inside the button, and the last step hides the form
        // if the click did not. That last step lets the kNone case end the modal loop.
        driver
            .Act([&] {
                beforeAnyButton = form->QuestionResult;
                pointerWhileShown = plat::CScreen::MousePointer();
            })
            .Click(ButtonOf(*form, c.button), 5, 5)
            .Act([&] {
                if (form->IsVisible())
                    form->Hide();
            });
        // Show returns only once the form is hidden.
        ASSERT_EQ(form->Show(plat::vbModal), S_OK) << c.label;
        EXPECT_EQ(beforeAnyButton, frmSynchronize::kNone) << c.label << ": 0 from Load on";
        EXPECT_EQ(pointerWhileShown, plat::vbArrow) << c.label;
        EXPECT_EQ(form->QuestionResult, c.result) << c.label;
        EXPECT_TRUE(form->IsLoaded()) << c.label << ": stays loaded";
        // A choice leaves the pointer at vbDefault, while no choice leaves the arrow that was set
        // while the form was shown.
        EXPECT_EQ(plat::CScreen::MousePointer(), c.result == frmSynchronize::kNone ? plat::vbArrow : plat::vbDefault)
            << c.label;
        form->Unload();
        // The mouse pointer is screen-wide state, so it is reset here to keep the next row from
        // inheriting it.
        plat::CScreen::SetMousePointer(plat::vbDefault);
    }
}

// With host language de, the caption and the sync-info text are expected in English, while the
// three choice texts are expected in German.
TEST_F(HostFormsTest, SynchronizeFormTextsInTheHostLanguage)
{
    const CHostLanguageScope language(u"de");
    auto form = plat::CForm::New<frmSynchronize>();
    form->DTMCaption = u"PT 100";
    ASSERT_EQ(form->Load(), S_OK);
    EXPECT_EQ(Utf8(form->Caption()), "PT 100 - Synchronization in progress");
    EXPECT_EQ(Utf8(TextOf(*form, u"txtSyncInfo")), "Synchronization");
    EXPECT_EQ(Utf8(TextOf(*form, u"txtUpload")),
              "Laden vom Ger\u00E4t\r\nLaden des gesamten Datensatzes vom Ger\u00E4t");
    EXPECT_EQ(Utf8(TextOf(*form, u"txtDownload")),
              "Speichern im Ger\u00E4t\r\nSpeichern des gesamten Datensatzes im Ger\u00E4t");
    EXPECT_EQ(Utf8(TextOf(*form, u"txtWrite")),
              "Schreiben der \u00C4nderungen\r\nSchreiben aller ge\u00E4nderten Daten in das Ger\u00E4t");
    // IncSyncEnabled is not set in this test, and the write button is expected to be disabled
    // after Load.
    EXPECT_FALSE(form->Controls().Item(u"cmdWrite")->Enabled());
    form->Unload();
}

TEST_F(HostFormsTest, SynchronizeFormComesToTheFrontEveryTenthOfASecond)
{
    auto form = plat::CForm::New<frmSynchronize>();
    ASSERT_EQ(form->Show(), S_OK);
    auto other = plat::CForm::New<frmSynchronize>();
    ASSERT_EQ(other->Show(), S_OK);
    // Only the first form's timer is left running, so only that form can raise itself when time
    // advances.
    dynamic_cast<plat::CTimerControl&>(*other->Controls().Item(u"Timer1")->Control()).SetEnabled(false);
    // GW_HWNDFIRST gives the top window in the z-order, so the form shown last must be in front at
    // the start.
    ASSERT_EQ(GetWindow(form->hWnd(), GW_HWNDFIRST), other->hWnd()) << "the form shown last is in front";
    // Advancing virtual time by 100 ms fires the first form's timer once.
    m_clock.Advance(100);
    EXPECT_EQ(GetWindow(form->hWnd(), GW_HWNDFIRST), form->hWnd()) << "its timer brought it to the front";
    other->Unload();
    form->Unload();
}

TEST_F(HostFormsTest, AboutFormWithoutInformationShowsTheGeneralPaneOnly)
{
    // The host language is de but SetLanguage is given en. The expected texts, such as the caption
    // Über, are German.
    const CHostLanguageScope language(u"de");
    auto form = plat::CForm::New<frmAbout>();
    ASSERT_EQ(form->SetLanguage(u"en", nullptr), S_OK);
    EXPECT_EQ(Utf8(form->Caption()), "\u00DCber");
    EXPECT_EQ(Utf8(TextOf(*form, u"lblVersion")), "Version");
    EXPECT_EQ(Utf8(TextOf(*form, u"lblCopyright")), "CopyRights");
    EXPECT_EQ(Utf8(TextOf(*form, u"lblGeneration")), "Generatet");
    EXPECT_EQ(TextOf(*form, u"lblVersionNum"), CHostModule::VersionText());
    plat::CExtender* version = form->Controls().Item(u"lblVersion");
    // The number label is expected to start exactly at the version label's right edge, which is
    // its Left plus its Width.
    EXPECT_EQ(form->Controls().Item(u"lblVersionNum")->Left(), version->Left() + version->Width())
        << "right of the label";

    // Without information, the device pane is hidden and the general pane moves to the top. The
    // client area is expected to be exactly that pane's height, converted with the form's scale.
    EXPECT_FALSE(form->Controls().Item(u"picDevSpec")->Visible());
    plat::CExtender* general = form->Controls().Item(u"picGeneral");
    EXPECT_EQ(general->Top(), 0);
    RECT client{};
    GetClientRect(form->hWnd(), &client);
    EXPECT_EQ(client.bottom, form->Face().Scale().HeightToPixels(general->Height()))
        << "as high as the pane plus the window frame";
    form->Unload();
}

TEST_F(HostFormsTest, AboutFormShowsTheDeviceAndOkUnloadsIt)
{
    const CHostLanguageScope language(u"de");
    auto form = plat::CForm::New<frmAbout>();
    const plat::CComPtr<CDeviceInformation> information = plat::CreateComObject<CDeviceInformation>();
    ASSERT_EQ(form->SetLanguage(u"de", information.Get()), S_OK);
    EXPECT_EQ(Utf8(TextOf(*form, u"lblProgram")), "Druck");
    EXPECT_EQ(Utf8(TextOf(*form, u"lblManufacturer")), "Demo Field Instruments");
    // The main version label already holds text, so the information object, which has no version
    // property, leaves it unchanged.
    EXPECT_EQ(Utf8(TextOf(*form, u"lblMainVersionNum")), "1.3.0") << "not empty: kept";
    EXPECT_TRUE(form->Controls().Item(u"picDevSpec")->Visible());
    plat::CExtender* general = form->Controls().Item(u"picGeneral");
    RECT client{};
    GetClientRect(form->hWnd(), &client);
    // The general pane now sits below the device pane, so the client height must reach the general
    // pane's bottom edge, Top plus Height.
    EXPECT_EQ(client.bottom, form->Face().Scale().HeightToPixels(general->Top() + general->Height()));

    plat::CModalDriver driver;
    // The click is queued before ShowAbout and runs once that call shows the form modally.
    driver.Click(ButtonOf(*form, u"btOk"), 5, 5);
    ASSERT_EQ(form->ShowAbout(nullptr), S_OK);
    EXPECT_FALSE(form->IsLoaded()) << "OK unloads the form";
}

TEST_F(HostFormsTest, AboutFormChangesNothingWhenTheInformationFails)
{
    auto form = plat::CForm::New<frmAbout>();
    const plat::CComPtr<CDeviceInformation> information = plat::CreateComObject<CDeviceInformation>();
    information->failIcon = true;
    // The failing icon get makes SetLanguage return E_FAIL.
    EXPECT_EQ(form->SetLanguage(u"en", information.Get()), E_FAIL);
    // The caption is expected to keep its design-time text, so a failing information object
    // changes nothing.
    EXPECT_EQ(Utf8(form->Caption()), "Info \u00FCber") << "the design-time caption";
}

} // namespace
