// The about form: what its load and SetLanguage show, with and without an
// information object, in English and German, and its modal run.
#include "host/dtm/AboutForm.h"
#include "host/documents/HostModule.h"
#include "host/documents/HostThreadValues.h"
#include "host/dtm/tests/FormTestFixture.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/ModalDriver.h"
#include "platform/ui/ole/OlePicture.h"
#include "testsupport/platform/NamedProperties.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the label's caption, or a "<no label name>" text when the control is missing or is not a
// label, so a failed lookup shows in the failure message instead of dereferencing null.
std::u16string Caption(frmAbout& form, const char16_t* name)
{
    plat::CExtender* child = form.Controls().Item(name);
    auto* label = child ? dynamic_cast<plat::CLabel*>(child->Control()) : nullptr;
    return label ? label->Caption() : u"<no label " + std::u16string(name) + u">";
}

// The form's frame, caption included: what its window has beyond its client area, in pixels.
int FrameHeight(HWND form)
{
    RECT outer{}, client{};
    GetWindowRect(form, &outer);
    GetClientRect(form, &client);
    // The client rectangle starts at 0, so its bottom is the client height; the difference is the
    // height of the caption and borders.
    return (outer.bottom - outer.top) - client.bottom;
}

int PanePixels(frmAbout& form, const char16_t* pane)
{
    // The control height is in units of 15 per pixel, as the form height check also assumes; for
    // example, a height of 3000 gives 200 pixels.
    return static_cast<int>(form.Controls().Item(pane)->Height()) / 15;
}

plat::CComPtr<IPictureDisp> SmallBitmap()
{
    PICTDESC description;
    description.picType = PICTYPE_BITMAP;
    // A 16 by 16 bitmap compatible with the screen, since the device context is null; its content
    // does not matter, only that it is a picture.
    description.bmp.hbitmap = CreateCompatibleBitmap(nullptr, 16, 16);
    plat::CComPtr<IPictureDisp> picture;
    // TRUE gives the picture ownership of the bitmap handle, so the test never deletes it itself.
    EXPECT_EQ(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid()), S_OK);
    return picture;
}

plat::CComPtr<CNamedProperties> Information(CNamedProperties::List properties)
{
    // Builds an information object that answers the listed property names with the given variants.
    return plat::CreateComObject<CNamedProperties>(std::move(properties));
}

// Reuses the form fixture shared by the form tests.
class AboutFormTest : public CFormTest { };

TEST_F(AboutFormTest, LoadPlacesTheHostVersionRightOfItsLabel)
{
    auto about = plat::CForm::New<frmAbout>();
    ASSERT_EQ(about->Load(), S_OK);

    const plat::CExtender* label = about->Controls().Item(frmAbout::kVersionLabel);
    const plat::CExtender* number = about->Controls().Item(frmAbout::kVersionNumber);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(number, nullptr);
    // Left and width are compared in the form's units, so the number must start exactly at the
    // label's right edge.
    EXPECT_EQ(number->Left(), label->Left() + label->Width()) << "the number starts where the label ends";
    EXPECT_EQ(Caption(*about, frmAbout::kVersionNumber), CHostModule::VersionText()) << "the host library's version";
    // Pins the version text itself as well as its source, so a change in either one is noticed.
    EXPECT_EQ(Caption(*about, frmAbout::kVersionNumber), u"1.0.0") << "major.minor.revision of the CMake facts";
    EXPECT_EQ(Caption(*about, frmAbout::kNoticeLabel), u"\u00A9 " + CHostModule::CompanyName()) << "the maker's notice";
    // Until SetLanguage runs, the design texts stay, including the German caption.
    EXPECT_EQ(about->Caption(), u"Info \u00FCber") << "design caption until SetLanguage";
    EXPECT_EQ(Caption(*about, frmAbout::kGenerationLabel), u"This DTM was generated using Orvelle") << "design text";
    EXPECT_EQ(Caption(*about, frmAbout::kMainVersionNumber), u"1.3.0") << "design device version";
    auto* image = dynamic_cast<plat::CImage*>(about->Controls().Item(frmAbout::kGeneralImage)->Control());
    EXPECT_NE(image->Picture(), nullptr) << "the general pane's fixed picture from the library's resources";

    // The expected order of the form's controls by index, as Load leaves them.
    const char16_t* order[] = {frmAbout::kGeneralPane,      frmAbout::kOkButton,          frmAbout::kVersionLabel,
                               frmAbout::kVersionNumber,    frmAbout::kNoticeLabel,       frmAbout::kGeneralImage,
                               frmAbout::kGenerationLabel,  frmAbout::kDevicePane,        frmAbout::kMainVersionNumber,
                               frmAbout::kMainVersionLabel, frmAbout::kManufacturerImage, frmAbout::kProgramLabel,
                               frmAbout::kManufacturerLabel};
    // The count is asserted first so the loop never indexes past the collection.
    ASSERT_EQ(about->Controls().Count(), std::size(order)) << "the form's controls";
    for (std::size_t at = 0; at < std::size(order); ++at)
        EXPECT_EQ(about->Controls().Item(at)->Name(), order[at]) << "control " << at;
}

TEST_F(AboutFormTest, SetLanguageShowsTheTextsOfTheHostLanguage)
{
    // Whole texts of the library's own table; each version line says whose version it shows.
    struct Case {
        const char* label;
        std::u16string language;
        std::u16string title;
        std::u16string libraryVersion;
        std::u16string dtmVersion;
        std::u16string generated;
    };
    const Case cases[] = {
        {"English", u"en", u"About", u"Library version", u"DTM version", u"This DTM was generated using Orvelle"},
        {"German under language 1031", u"de", u"\u00DCber", u"Bibliotheksversion", u"DTM-Version",
         u"Dieser DTM wurde mit Orvelle erzeugt"},
    };
    for (const Case& c : cases) {
        // The host language is set before the form is created; both cases pass 1031 to
        // SetLanguage, so the texts must follow the host language, not that number.
        modStdResources_SetLanguageID(c.language);
        auto about = plat::CForm::New<frmAbout>();
        EXPECT_EQ(about->SetLanguage(1031, nullptr), S_OK) << c.label;
        EXPECT_EQ(about->Caption(), c.title) << c.label << ": text 5006";
        EXPECT_EQ(Caption(*about, frmAbout::kVersionLabel), c.libraryVersion) << c.label << ": the library's version";
        EXPECT_EQ(Caption(*about, frmAbout::kMainVersionLabel), c.dtmVersion) << c.label << ": the DTM's version";
        EXPECT_EQ(Caption(*about, frmAbout::kNoticeLabel), u"Copyright \u00A9 " + CHostModule::CompanyName())
            << c.label << ": the maker's notice";
        EXPECT_EQ(Caption(*about, frmAbout::kGenerationLabel), c.generated) << c.label << ": text 5009";
    }
}

TEST_F(AboutFormTest, WithoutAnInformationObjectOnlyTheGeneralPaneShowsAndTheFormFitsIt)
{
    auto about = plat::CForm::New<frmAbout>();
    ASSERT_EQ(about->SetLanguage(1033, nullptr), S_OK);

    EXPECT_FALSE(about->Controls().Item(frmAbout::kDevicePane)->Visible()) << "device pane hidden";
    const plat::CExtender* general = about->Controls().Item(frmAbout::kGeneralPane);
    EXPECT_TRUE(general->Visible()) << "general pane shown";
    EXPECT_EQ(general->Top(), 0) << "the general pane moved to the top";
    RECT client{};
    GetClientRect(about->hWnd(), &client);
    // Without the device pane, the client area is exactly the general pane's height in pixels.
    EXPECT_EQ(client.bottom, PanePixels(*about, frmAbout::kGeneralPane)) << "client area as high as the pane";
    // Converts back to the form's units as (frame + client) * 15; for example, a 39-pixel frame
    // and a 200-pixel client give 3585.
    EXPECT_EQ(about->Height(), (FrameHeight(about->hWnd()) + client.bottom) * 15)
        << "the form exactly the pane plus the window frame";
}

TEST_F(AboutFormTest, AnInformationObjectFillsTheDevicePaneInTheHostLanguage)
{
    modStdResources_SetLanguageID(u"de");
    const plat::CComPtr<IPictureDisp> icon = SmallBitmap();
    // The names hold a base text and a "|de|" part, and with the host language "de" the expected
    // captions are the parts after "|de|".
    const auto information = Information({{u"DeviceName", plat::CVariant(u"Pressure transmitter|de|Druckmessumformer")},
                                          {u"ManufacturerIcon", plat::CVariant(static_cast<IDispatch*>(icon.Get()))},
                                          {u"ManufacturerName", plat::CVariant(u"Maker|de|Hersteller")}});
    auto about = plat::CForm::New<frmAbout>();
    ASSERT_EQ(about->SetLanguage(1031, information.Get()), S_OK);

    EXPECT_EQ(Caption(*about, frmAbout::kProgramLabel), u"Druckmessumformer") << "device name in German";
    EXPECT_EQ(Caption(*about, frmAbout::kManufacturerLabel), u"Hersteller") << "manufacturer in German";
    auto* image = dynamic_cast<plat::CImage*>(about->Controls().Item(frmAbout::kManufacturerImage)->Control());
    EXPECT_EQ(image->Picture(), icon.Get()) << "the manufacturer icon";
    // No device version is among the answers, so the design version remains.
    EXPECT_EQ(Caption(*about, frmAbout::kMainVersionNumber), u"1.3.0") << "a device version that is not empty stays";
    EXPECT_TRUE(about->Controls().Item(frmAbout::kDevicePane)->Visible()) << "device pane shown";
    const plat::CExtender* general = about->Controls().Item(frmAbout::kGeneralPane);
    // The general pane starts where the device pane ends, so its top equals the device pane's
    // height.
    EXPECT_EQ(general->Top(), about->Controls().Item(frmAbout::kDevicePane)->Height()) << "general pane below it";
    RECT client{};
    GetClientRect(about->hWnd(), &client);
    EXPECT_EQ(client.bottom, PanePixels(*about, frmAbout::kDevicePane) + PanePixels(*about, frmAbout::kGeneralPane))
        << "the form ends with the general pane";
}

TEST_F(AboutFormTest, AnInformationObjectThatCannotAnswerChangesNothing)
{
    struct Case {
        const char* label;
        CNamedProperties::List properties;
        HRESULT result;
    };
    // In each case SetLanguage fails with the dispatch error from the missing or mistyped icon,
    // and the form must then stay as designed.
    const Case cases[] = {
        {"no manufacturer icon",
         {{u"DeviceName", plat::CVariant(u"Pump")}, {u"ManufacturerName", plat::CVariant(u"Maker")}},
         DISP_E_UNKNOWNNAME},
        {"an icon that is no picture",
         {{u"DeviceName", plat::CVariant(u"Pump")},
          {u"ManufacturerIcon", plat::CVariant(u"icon.ico")},
          {u"ManufacturerName", plat::CVariant(u"Maker")}},
         DISP_E_TYPEMISMATCH},
    };
    for (const Case& c : cases) {
        auto about = plat::CForm::New<frmAbout>();
        const auto information = Information(c.properties);
        // The error of the failed property read comes back unchanged.
        EXPECT_EQ(about->SetLanguage(1033, information.Get()), c.result) << c.label;
        EXPECT_EQ(about->Caption(), u"Info \u00FCber") << c.label << ": title as designed";
        // Even the device name, which the object could answer, is not written, so no part of the
        // answers is applied.
        EXPECT_EQ(Caption(*about, frmAbout::kProgramLabel), u"") << c.label << ": no device name";
        EXPECT_TRUE(about->Controls().Item(frmAbout::kDevicePane)->Visible()) << c.label << ": panes as designed";
    }
    auto about = plat::CForm::New<frmAbout>();
    const auto nothing = Information({{u"DeviceName", plat::CVariant(u"Pump")},
                                      {u"ManufacturerIcon", plat::CVariant(static_cast<IDispatch*>(nullptr))},
                                      {u"ManufacturerName", plat::CVariant(u"Maker")}});
    // A null dispatch counts as a valid icon: the call succeeds and the image stays empty.
    EXPECT_EQ(about->SetLanguage(1033, nothing.Get()), S_OK) << "an icon of Nothing";
    auto* image = dynamic_cast<plat::CImage*>(about->Controls().Item(frmAbout::kManufacturerImage)->Control());
    EXPECT_EQ(image->Picture(), nullptr) << "Nothing leaves the image empty";
}

TEST_F(AboutFormTest, ShowAboutRunsModallyUntilOkUnloadsTheForm)
{
    auto about = plat::CForm::New<frmAbout>();
    ASSERT_EQ(about->SetLanguage(1033, nullptr), S_OK);
    auto* ok = dynamic_cast<plat::CCommandButton*>(about->Controls().Item(frmAbout::kOkButton)->Control());
    ASSERT_NE(ok, nullptr);
    RECT face{};
    GetClientRect(ok->ButtonWindow(), &face);
    bool modalWhileShown = false;
    plat::CModalDriver driver;
    // Scripted input for the modal loop: after 20 time units it records whether the form is modal
    // and visible, then clicks the middle of the OK button.
    driver.AdvanceTime(20)
        .Act([&] { modalWhileShown = about->IsModal() && about->IsVisible(); })
        .Click(ok->ButtonWindow(), face.right / 2, face.bottom / 2);

    // ShowAbout returns only after the scripted click has ended the modal run.
    EXPECT_EQ(about->ShowAbout(nullptr), S_OK) << "modal show";
    EXPECT_TRUE(modalWhileShown) << "shown modally";
    EXPECT_FALSE(about->IsLoaded()) << "OK unloaded the form";
    // Zero steps left shows the whole script, click included, ran during the modal run.
    EXPECT_EQ(driver.StepsLeft(), 0u) << "the script ran to its end";
}

} // namespace
