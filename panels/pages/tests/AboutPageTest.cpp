// The about page: its version texts and function-id read as tables; the
// page itself in a picture box, the Hostpanels classes registered
// in-process, started by a recording DTM over the sample device's Context
// whose information the test scripts (AboutDtmDoubles.h): its controls and
// design size, its start and fill, its icons, the patch level, its release
// while modal functions run or not, and its IDDGUI and IGuiContainer faces.
#include "panels/pages/AboutPage.h"

#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/pages/DTMInformation.h"
#include "panels/pages/tests/AboutDtmDoubles.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/ui/IcoWriter.h"
#include "platform/ui/Picture.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The invoke id passed by every Init; it appears in the DTM's and the frame's recorded callbacks
// as invoke-7.
constexpr char16_t kInvokeId[] = u"invoke-7";
// Written as SDKConf.xml into the data path. It marks function 20001 as modal, and the release
// warning is expected to quote the first language part of its label.
constexpr char kSdkConfiguration[] = R"(<SDKConfiguration>
  <GUI functionID="20001" id="Calibration"><Label value="Module calibration|de|Modulkalibrierung"/><Modal value="1"/></GUI>
</SDKConfiguration>)";

// The library's own version as major.minor.revision; the page shows it and puts it into the full
// version.
std::u16string OwnVersion()
{
    return plat::Utf8ToUtf16(std::to_string(HOSTPANELS_VERSION_MAJOR) + "." + std::to_string(HOSTPANELS_VERSION_MINOR)
                             + "." + std::to_string(HOSTPANELS_VERSION_REVISION));
}

// Wraps a function id in a call document with the func namespace and double quotes. An empty id
// gives an empty attribute value.
std::u16string FunctionCall(std::u16string_view functionId)
{
    return u"<FDT xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall func:functionId=\""
           + std::u16string(functionId) + u"\"/></FDT>";
}

// An icon file of one colour.
std::string IconBytes(COLORREF color)
{
    // 32 by 32 pixels, so the pixel at (16, 16) read by CentreOf lies inside the one colour.
    plat::CPicture picture(32, 32);
    picture.Fill(0, 0, 32, 32, plat::CPicture::Opaque(color));
    const std::vector<std::uint8_t> bytes = plat::CIcoWriter::Write(picture);
    return std::string(bytes.begin(), bytes.end());
}

// The part after "V:" is split at ';', ',' and '-', and the pieces are joined with '-'. For
// example "V:000123;0007,01-02" gives "000123-0007-01-02". The full version pads the first two
// parts to six and four digits, shows missing parts as question marks and joins the last two
// without a separator (0102), then adds S/, the own version, a slash and the product.
TEST(AboutPageVersions, TheVersionTextsComposeTheDescriptionsParts)
{
    struct SCase {
        const char* name;
        const char16_t* technical;
        const char16_t* product;
        const char16_t* ddVersion;
        std::u16string full;
    } cases[] = {
        {"four parts", u"V:000123;0007,01-02", u"2.1", u"000123-0007-01-02", u"P/000123/0007/0102S/"},
        {"empty description", u"", u"2.1", u"", u"P/??????" u"/????" u"/????" u"S/"},
        {"two short parts padded", u"V:12;7", u"", u"12-7", u"P/000012/0007/????" u"S/"},
        {"three parts", u"V:1;2;3", u"2.1", u"1-2-3", u"P/000001/0002/????" u"S/"},
        {"trimmed, longer parts whole", u"V: 1234567;12345,1,2 ", u"2.1", u" 1234567-12345-1-2 ",
         u"P/1234567/12345/0102S/"},
        {"empty parts padded", u"V:--", u"2.1", u"--", u"P/000000/0000/????" u"S/"},
        {"a prefix only", u"V:", u"2.1", u"", u"P/??????" u"/????" u"/????" u"S/"},
    };
    for (const SCase& test : cases) {
        const std::u16string description = clsDTMInformation::DescriptionVersion(test.technical);
        EXPECT_EQ(description, test.ddVersion) << test.name;
        // An empty product version is expected as four question marks in the full version.
        const std::u16string product = *test.product ? test.product : u"????";
        EXPECT_EQ(clsDTMInformation::ComposeFullVersion(description, test.product),
                  test.full + OwnVersion() + u"/" + product)
            << test.name;
    }
}

TEST(AboutPageVersions, TheServerNameIsCutBeforeItsLastDot)
{
    EXPECT_EQ(clsDTMInformation::CutServerName(u"/opt/dev.d/pt300.so"), u"/opt/dev.d/pt300") << "last dot";
    EXPECT_EQ(clsDTMInformation::CutServerName(u"pt300"), u"pt300") << "no dot";
    // An empty name stays empty rather than failing.
    EXPECT_EQ(clsDTMInformation::CutServerName(u""), u"") << "empty";
}

// ReadFunctionIdText gives the attribute's raw text and ReadFunctionId its number. Text that is
// empty, not a number or beyond 32 bits has no number, and only the first attribute is read.
TEST(AboutPageFunctionId, TheIdIsReadWithEitherQuote)
{
    struct SCase {
        const char* name;
        std::u16string document;
        std::u16string text;
        std::optional<std::int32_t> id;
    } cases[] = {
        {"double quotes", FunctionCall(u"10000"), u"10000", 10000},
        {"apostrophes", u"<FDTFunctionCall func:functionId='3'/>", u"3", 3},
        {"blanks around the equals sign", u"<FDTFunctionCall func:functionId = \"42\"/>", u"42", 42},
        {"the first of two", u"<a func:functionId=\"5\"/><b func:functionId=\"6\"/>", u"5", 5},
        {"no closing quote", u"<a func:functionId=\"77", u"77", 77},
        {"no attribute", u"<FDTFunctionCall functionId=\"10000\"/>", u"", std::nullopt},
        {"empty value", FunctionCall(u""), u"", std::nullopt},
        {"no number", FunctionCall(u"about"), u"about", std::nullopt},
        {"beyond 32 bits", FunctionCall(u"4294967296"), u"4294967296", std::nullopt},
        {"nothing", u"", u"", std::nullopt},
    };
    for (const SCase& test : cases) {
        // Both readers run on the same document, so a case pins the text even where it has no
        // number.
        EXPECT_EQ(ctrlAbout::ReadFunctionIdText(test.document), test.text) << test.name;
        EXPECT_EQ(ctrlAbout::ReadFunctionId(test.document), test.id) << test.name;
    }
}

// Each test gets a fresh Context of the sample device and the page created inside a picture box on
// a top-level site. The doubles are wired so the page reaches the scripted information through the
// DTM's context.
class AboutPageTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        m_context = plat::CreateComObject<CContext>();
        // The Context must be initialised and its processing model set up before the about context
        // wraps it; a failure stops the set-up there.
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK) << "sample device";
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK) << "processing model";
        // The data path is the temporary folder, so files the tests write there (the SDK
        // configuration, icon folders) sit under the path the information reports.
        m_facts.dataPath = PathUtf16(m_data.Path());
        m_data.Write("SDKConf.xml", kSdkConfiguration);
        // The scripted information holds a reference to m_facts, so facts changed later are what
        // the page reads at its next fill.
        m_aboutContext = plat::CreateComObject<CAboutContext>(
            m_context.Get(), plat::CreateComObject<CScriptedInformation>(m_facts).Get(), m_messages.Get());
        m_dtm->SetContext(m_aboutContext.Get());
        m_dtm->SetParentContainer(m_frame.Get());
        // The kind must be registered before the site can create a control of it.
        plat::CPictureBox::RegisterKind();
        ASSERT_EQ(m_site.Create(plat::CPictureBox::kKind, 9000, 9000), S_OK) << "container";
        auto* container = dynamic_cast<plat::CPictureBox*>(m_site.Control());
        // The page is added by its ProgId, which the registration made available in-process; the
        // extender is what the tests move, size and read places from.
        ASSERT_EQ(container->Controls().Add(ctrlAbout::kProgId, u"about", nullptr, &m_extender), S_OK) << "page";
        m_extender->SetVisible(true);
        m_page = dynamic_cast<ctrlAbout*>(m_extender->Control());
        ASSERT_NE(m_page, nullptr) << "a ctrlAbout";
    }

    void TearDown() override
    {
        // The page is destroyed and pending work is run before the doubles are dropped and the
        // Context is disconnected, so nothing the page still holds is gone first.
        m_site.Destroy();
        RunLoop();
        m_aboutContext.Reset();
        m_dtm.Reset();
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK);
        }
        m_context.Reset();
        CComTest::TearDown();
    }

    // Starts the page with the invoke id, the document and the DTM (null is allowed). Returns true
    // when the page answers that it started; the call itself must return S_OK.
    bool Init(const std::u16string& document, IDtm* dtm)
    {
        VARIANT_BOOL answer = VARIANT_FALSE;
        EXPECT_EQ(m_page->Init(plat::CBstr(kInvokeId).Get(), plat::CBstr(document).Get(), dtm, &answer), S_OK);
        return answer != VARIANT_FALSE;
    }
    // By default, a call for function 10000 through the recording DTM.
    bool Init(std::u16string_view functionId = u"10000") { return Init(FunctionCall(functionId), m_dtm.Get()); }
    // nullopt when PrepareToRelease fails; otherwise whether the page agreed to be released.
    std::optional<bool> PrepareToRelease()
    {
        VARIANT_BOOL answer = VARIANT_FALSE;
        if (FAILED(m_page->PrepareToRelease(&answer)))
            return std::nullopt;
        return answer != VARIANT_FALSE;
    }

    std::u16string Text(std::u16string_view field)
    {
        return plat::ControlOf<plat::CTextBox>(m_page->Controls().Item(field))->Text();
    }
    std::u16string Caption(std::u16string_view label)
    {
        return plat::ControlOf<plat::CLabel>(m_page->Controls().Item(label))->Caption();
    }
    plat::CLabel& Label(std::u16string_view name)
    {
        return *plat::ControlOf<plat::CLabel>(m_page->Controls().Item(name));
    }
    IPictureDisp* Picture(std::u16string_view image)
    {
        return plat::ControlOf<plat::CImage>(m_page->Controls().Item(image))->Picture();
    }
    // The colour in the middle of the image's picture.
    std::uint32_t CentreOf(std::u16string_view image)
    {
        plat::CComPtr<IPicture> picture;
        IPictureDisp* shown = Picture(image);
        if (!shown || FAILED(shown->QueryInterface(IPicture::kIid, picture.OutVoid())) || !picture->Pixels())
            return 0;
        return picture->Pixels()->Pixel(16, 16);
    }

    // The modal function the DTM reports in the offline data set.
    void SetActiveModalFunction(std::int32_t functionId)
    {
        // The id is put on the variable and then written through the processing model as an
        // offline write of that variable's definition, so the offline data set holds it.
        const plat::CComPtr<ICDDVariable> variable =
            ContextVariable(m_context.Get(), u"__KVX__ACTIVEMODALFUNCTIONID");
        ASSERT_EQ(variable->put_ValueAsVariant(plat::CVariant(static_cast<INT>(functionId))), S_OK);
        plat::CComPtr<ICDDCommonVariant> value;
        ASSERT_EQ(variable->get_Value(value.Out()), S_OK);
        plat::CComPtr<IDDStatus> status;
        plat::CComPtr<ICDDDefinition> definition;
        plat::CComPtr<IDDProcessingModel> model;
        ASSERT_EQ(m_context->get_Status(i_ddmaTOffline, status.Out()), S_OK);
        ASSERT_EQ(status->get_Definition(plat::CBstr(u"__KVX__ACTIVEMODALFUNCTIONID").Get(), definition.Out()), S_OK);
        ASSERT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK);
        i_enumDDBuiltinResponses response = i_BI_SUCCESS;
        ASSERT_EQ(model->WriteVariableValue(i_ddmaTOffline, definition.Get(), value.Get(), &response), S_OK);
    }

    // Members are built in declaration order: the registry and the library folder variable exist
    // before the registration and the Context need them, and they are destroyed last.
    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CHostpanelsRegistration m_registration;
    CTempFolder m_data{"about-page"};
    SAboutFacts m_facts;
    plat::CComPtr<CContext> m_context;
    // Created with the fixture, so SetUp can wire them before any page exists.
    plat::CComPtr<CRecordingGUISink> m_messages = plat::CreateComObject<CRecordingGUISink>("messages");
    plat::CComPtr<CAboutContext> m_aboutContext;
    plat::CComPtr<CRecordingAboutDtm> m_dtm = plat::CreateComObject<CRecordingAboutDtm>();
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CTopLevelSite m_site;
    plat::CExtender* m_extender = nullptr;
    ctrlAbout* m_page = nullptr;
};

// Each listed control must sit exactly at its designed left, top, width and height.
TEST_F(AboutPageTest, TheDesignedControlsStandInTheirPlacesAndTheSizeStays)
{
    struct SPlace {
        const char16_t* name;
        double left, top, width, height;
    } places[] = {
        {ctrlAbout::kHeaderBand, 120, 120, 6495, 495},     {ctrlAbout::kTitleLabel, 240, 240, 1575, 255},
        {ctrlAbout::kDeviceIcon, 120, 720, 480, 480},      {ctrlAbout::kDeviceLabel, 720, 870, 1575, 255},
        {ctrlAbout::kDeviceText, 2400, 840, 4215, 285},    {ctrlAbout::kDescriptionLabel, 2400, 1230, 3855, 255},
        {ctrlAbout::kManufacturerIcon, 120, 1440, 480, 480},
        {ctrlAbout::kInstallPathLabel, 120, 2880, 2655, 255}, {ctrlAbout::kDevCodeText, 2400, 3600, 4215, 285},
        {ctrlAbout::kLeftPicture, 120, 4200, 960, 960},    {ctrlAbout::kRightPicture, 5640, 4200, 960, 960},
        {ctrlAbout::kGeneratedLabel, 1200, 4230, 4455, 255}, {ctrlAbout::kEngineVersionLabel, 2880, 4920, 2295, 255},
    };
    for (const SPlace& place : places) {
        const plat::CExtender* control = m_page->Controls().Item(place.name);
        ASSERT_NE(control, nullptr) << plat::Utf16ToUtf8(place.name);
        EXPECT_EQ(control->Left(), place.left) << plat::Utf16ToUtf8(place.name);
        EXPECT_EQ(control->Top(), place.top) << plat::Utf16ToUtf8(place.name);
        EXPECT_EQ(control->Width(), place.width) << plat::Utf16ToUtf8(place.name);
        EXPECT_EQ(control->Height(), place.height) << plat::Utf16ToUtf8(place.name);
    }
    const plat::CExtender* head = m_page->Controls().Item(ctrlAbout::kDDVersionLabel);
    // The description-version head is checked separately. Its right edge stays at 120 + 2175 =
    // 2295 while it widens to the left to fit its caption.
    EXPECT_EQ(head->Left() + head->Width(), 120 + 2175) << "a head wider than its text keeps its right edge";
    EXPECT_GE(head->Width(), m_page->Scale().TextWidth(Label(ctrlAbout::kDDVersionLabel).Caption()))
        << "and grows to the left to its text";
    EXPECT_EQ(head->Top(), 2310) << "at its design top";
    EXPECT_TRUE(Label(ctrlAbout::kTitleLabel).Font().Bold()) << "title bold";
    EXPECT_EQ(Label(ctrlAbout::kTitleLabel).Font().pointSize, 9.75f) << "title size";
    EXPECT_EQ(Label(ctrlAbout::kEngineLabel).Font().pointSize, 12.0f) << "engine name size";
    EXPECT_EQ(Label(ctrlAbout::kDeviceLabel).Alignment(), 1) << "headed labels right-aligned";
    EXPECT_EQ(Label(ctrlAbout::kGeneratedLabel).Alignment(), 2) << "generated centred";
    EXPECT_EQ(Caption(ctrlAbout::kTitleLabel), u"FDT 1.2 DTM") << "fixed title";
    EXPECT_EQ(Caption(ctrlAbout::kEngineVersionLabel), OwnVersion()) << "own version";
    EXPECT_NE(Picture(ctrlAbout::kDeviceIcon), nullptr) << "default device icon";
    EXPECT_NE(Picture(ctrlAbout::kManufacturerIcon), nullptr) << "default manufacturer icon";
    EXPECT_NE(Picture(ctrlAbout::kLeftPicture), nullptr) << "left picture";

    // Tab indexes must rise strictly in the listed order, from the top field to the bottom one.
    int previous = 0;
    for (const char16_t* field : {ctrlAbout::kDeviceText, ctrlAbout::kManufacturerText, ctrlAbout::kVersionText,
                                  ctrlAbout::kDDVersionText, ctrlAbout::kStandardCodeText, ctrlAbout::kDevCodeText}) {
        const int index = m_page->Controls().Item(field)->TabIndex();
        EXPECT_GT(index, previous) << "tab order top to bottom: " << plat::Utf16ToUtf8(field);
        previous = index;
    }

    // A move to 3000 by 2000 leaves the page at its design size.
    ASSERT_EQ(m_extender->Move(0, 0, 3000, 2000), S_OK) << "resized";
    EXPECT_EQ(m_extender->Width(), ctrlAbout::kDesignWidth) << "width kept";
    EXPECT_EQ(m_extender->Height(), ctrlAbout::kDesignHeight) << "height kept";
}

TEST_F(AboutPageTest, InitTellsTheDtmAndFillsThePage)
{
    // One Init gives both DTM callbacks in order and fills every field from the scripted facts.
    // The description shows its English part, and the server name loses its ".so".
    ASSERT_TRUE(Init()) << "started";
    EXPECT_EQ(m_dtm->Calls(), (std::vector<std::string>{"ActiveXControlInit(10000)", "OnActiveXControlInit(invoke-7)"}))
        << "the DTM hears of the page";
    EXPECT_TRUE(m_page->IsBound()) << "bound";
    EXPECT_EQ(m_page->FunctionId(), 10000) << "function id";
    EXPECT_EQ(m_page->Language(), u"en") << "page language";
    EXPECT_EQ(Text(ctrlAbout::kDeviceText), u"PT 300") << "device";
    EXPECT_EQ(Caption(ctrlAbout::kDescriptionLabel), u"Pressure transmitter") << "description in the text language";
    EXPECT_EQ(Text(ctrlAbout::kManufacturerText), u"Example Instruments") << "manufacturer";
    EXPECT_EQ(Text(ctrlAbout::kVersionText), u"P/000123/0007/0102S/" + OwnVersion() + u"/2.1") << "full version";
    EXPECT_EQ(Text(ctrlAbout::kDDVersionText), u"000123-0007-01-02") << "description version";
    EXPECT_EQ(Text(ctrlAbout::kStandardCodeText), clsDTMInformation::OwnFolder()) << "this library's folder";
    EXPECT_FALSE(Text(ctrlAbout::kStandardCodeText).empty()) << "a folder";
    EXPECT_EQ(Text(ctrlAbout::kDevCodeText), u"/opt/devices/pt300") << "device code";
    EXPECT_EQ(Caption(ctrlAbout::kDeviceLabel), u"Device:") << "headed label";
    EXPECT_EQ(Caption(ctrlAbout::kDDVersionLabel), u"Device Description Version:") << "headed label";
    EXPECT_EQ(Caption(ctrlAbout::kInstallPathLabel), u"Install Path:") << "headed label";
    EXPECT_EQ(Caption(ctrlAbout::kGeneratedLabel), u"This DTM was automatically generated with") << "no colon";
}

TEST_F(AboutPageTest, ALongDescriptionGrowsUnderTheDeviceFieldToReadWhole)
{
    m_facts.deviceDescription = u"PROFIBUS PA pressure transmitter with one analog input block";
    ASSERT_TRUE(Init()) << "started";
    const plat::CExtender* description = m_page->Controls().Item(ctrlAbout::kDescriptionLabel);
    // The label keeps its right edge at 2400 + 4215 = 6615, the device field's edge. It grows to
    // the left as far as its text needs, but no further than 720.
    const double needed = m_page->Scale().TextWidth(Caption(ctrlAbout::kDescriptionLabel));
    EXPECT_GE(description->Width(), needed) << "as wide as its text";
    EXPECT_EQ(description->Left() + description->Width(), 2400 + 4215) << "ending with the device's field";
    EXPECT_GE(description->Left(), 720) << "right of the icons";
    EXPECT_EQ(description->Top(), 1230) << "at its design top";
}

TEST_F(AboutPageTest, ADocumentForAnotherFunctionStillAsksFor10000)
{
    // The document asks for function 3. The DTM is still told 10000, while FunctionId keeps the 3
    // that was read.
    ASSERT_TRUE(Init(u"3")) << "started";
    EXPECT_EQ(m_dtm->Recorder().CallTexts("ActiveXControlInit"), std::vector<std::string>{"ActiveXControlInit(10000)"})
        << "always the about function";
    EXPECT_EQ(m_page->FunctionId(), 3) << "the id read is kept";
    EXPECT_EQ(Text(ctrlAbout::kDeviceText), u"PT 300") << "filled";
}

TEST_F(AboutPageTest, WithoutADtmOrAnIdOrWhenRefusedThePageStaysUnfilled)
{
    struct SCase {
        const char* name;
        std::u16string document;
        bool withDtm;
        bool refused;
        std::vector<std::string> calls;
    } cases[] = {
        {"no DTM", FunctionCall(u"10000"), false, false, {}},
        {"no function id", u"<FDT><FDTFunctionCall/></FDT>", true, false, {}},
        {"an empty function id", FunctionCall(u""), true, false, {}},
        {"refused by the DTM", FunctionCall(u"10000"), true, true, {"ActiveXControlInit(10000)"}},
    };
    // The cases run on one page in turn. Before each, the recorder is cleared; in the refused
    // case, the queue makes ActiveXControlInit answer False. Only that case reaches the DTM, and
    // no case fills the device field.
    for (const SCase& test : cases) {
        m_dtm->Recorder().ClearCalls();
        if (test.refused)
            m_dtm->Recorder().Queue("ActiveXControlInit", false);
        EXPECT_FALSE(Init(test.document, test.withDtm ? m_dtm.Get() : nullptr)) << test.name;
        EXPECT_EQ(m_dtm->Calls(), test.calls) << test.name;
        EXPECT_FALSE(m_page->IsBound()) << test.name;
        EXPECT_EQ(Text(ctrlAbout::kDeviceText), u"") << test.name;
    }
    // A refused page must not release the function that another page holds.
    m_dtm->Recorder().ClearCalls();
    // An unbound page answers true to release, and neither the DTM nor the frame hears of it.
    EXPECT_EQ(PrepareToRelease(), true) << "released";
    EXPECT_TRUE(m_dtm->Calls().empty()) << "no callbacks";
    EXPECT_TRUE(m_frame->Recorder().CallTexts().empty()) << "the frame hears nothing";
}

// Icons are read from a folder named after the server name without its extension: pt300.so in the
// data folder points to its sibling folder pt300.
TEST_F(AboutPageTest, TheIconsComeFromTheFolderOfTheServerName)
{
    const IPictureDisp* defaultDevice = Picture(ctrlAbout::kDeviceIcon);
    const IPictureDisp* defaultManufacturer = Picture(ctrlAbout::kManufacturerIcon);
    std::filesystem::create_directories(m_data.File("pt300"));
    m_data.Write("pt300/DeviceBig.Ico", IconBytes(RGB(0, 0, 255)));
    // The file is not an icon, so the manufacturer's default picture must stay.
    m_data.Write("pt300/ManufacturerBig.Ico", "no icon");
    m_facts.serverName = PathUtf16(m_data.File("pt300.so"));
    ASSERT_TRUE(Init()) << "started";
    EXPECT_EQ(CentreOf(ctrlAbout::kDeviceIcon), plat::CPicture::Opaque(RGB(0, 0, 255))) << "the device's icon";
    EXPECT_EQ(Picture(ctrlAbout::kManufacturerIcon), defaultManufacturer) << "a bad file leaves the default";

    // A server name without a dot leaves the loaded device icon in place. RefreshView still fills
    // the texts again from the changed facts.
    m_facts.serverName = u"pt300";
    m_facts.deviceName = u"PT 301";
    VARIANT_BOOL answer = VARIANT_TRUE;
    ASSERT_EQ(m_page->RefreshView(&answer), S_OK) << "refreshed";
    EXPECT_NE(Picture(ctrlAbout::kDeviceIcon), defaultDevice) << "no dot: the loaded icon stays";
    EXPECT_EQ(Text(ctrlAbout::kDevCodeText), u"pt300") << "the whole name";
    EXPECT_EQ(Text(ctrlAbout::kDeviceText), u"PT 301") << "filled again";
}

TEST_F(AboutPageTest, ThePatchVariableJoinsTheDescriptionVersion)
{
    plat::CBstr display;
    ASSERT_EQ(ContextVariable(m_context.Get(), u"DEVICE_MAN_ID")->get_DisplayString(display.Out()), S_OK);
    // The offline status now answers DEVICE_MAN_ID for the patch version name. That variable's
    // display string is appended after a blank to the description version, but not to the full
    // version.
    m_aboutContext->SetPatchVariable(u"DEVICE_MAN_ID");
    ASSERT_TRUE(Init()) << "started";
    EXPECT_EQ(Text(ctrlAbout::kDDVersionText), u"000123-0007-01-02 " + display.Text()) << "patch level";
    EXPECT_EQ(Text(ctrlAbout::kVersionText), u"P/000123/0007/0102S/" + OwnVersion() + u"/2.1")
        << "not in the full version";
}

TEST_F(AboutPageTest, ReleaseIsRefusedOnlyWhileAnotherModalFunctionRuns)
{
    struct SCase {
        const char* name;
        std::int32_t modal;
        bool released;
    } cases[] = {{"no modal function", 0, true}, {"the page's own id", 10000, true}, {"another", 20001, false}};
    for (const SCase& test : cases) {
        ASSERT_TRUE(Init()) << test.name;
        SetActiveModalFunction(test.modal);
        // All three recorders are cleared after Init, so only what release causes is checked.
        m_dtm->Recorder().ClearCalls();
        m_frame->Recorder().ClearCalls();
        m_messages->ClearCalls();
        EXPECT_EQ(PrepareToRelease(), test.released) << test.name;
        EXPECT_EQ(m_page->IsBound(), !test.released) << test.name;
        if (test.released) {
            // On release the DTM hears release and then terminate, the frame hears the application
            // closed, and no message is shown.
            EXPECT_EQ(m_dtm->Calls(), (std::vector<std::string>{"ActiveXControlRelease(10000)",
                                                                "OnActiveXControlTerminate(invoke-7)"}))
                << test.name;
            EXPECT_EQ(m_frame->Recorder().CallTexts(), std::vector<std::string>{"OnApplicationClosed(invoke-7)"})
                << test.name;
            EXPECT_EQ(m_messages->Count("ShowUserMessage"), 0u) << test.name;
            continue;
        }
        EXPECT_TRUE(m_dtm->Calls().empty()) << test.name;
        EXPECT_TRUE(m_frame->Recorder().CallTexts().empty()) << test.name;
        EXPECT_EQ(m_messages->CallTexts("ShowUserMessage"),
                  std::vector<std::string>{
                      "ShowUserMessage(48, Warning, Please close the function \"Module calibration\" first., null, , -1)"})
            << test.name;
    }
}

TEST_F(AboutPageTest, AFailingTerminateIsIgnoredAndAFailingReleaseReturned)
{
    // A failing terminate callback still releases the page and tells the frame. A failing release
    // callback is the HRESULT the page returns, and the page stays bound.
    ASSERT_TRUE(Init()) << "started";
    m_dtm->Fail("OnActiveXControlTerminate");
    EXPECT_EQ(PrepareToRelease(), true) << "released all the same";
    EXPECT_EQ(m_frame->Recorder().CallTexts(), std::vector<std::string>{"OnApplicationClosed(invoke-7)"})
        << "the frame hears of it";

    ASSERT_TRUE(Init()) << "started again";
    m_dtm->Fail("ActiveXControlRelease");
    EXPECT_EQ(PrepareToRelease(), std::nullopt) << "the DTM's failure is the answer";
    EXPECT_TRUE(m_page->IsBound()) << "still bound";
}

TEST_F(AboutPageTest, TheGuiFacesAnswerAsDesignedAndALanguageChangeRefills)
{
    ASSERT_TRUE(Init()) << "started";
    // The IDDGUI and IGuiContainer faces are reached through the page's dispatch. Each answer is
    // preset to the opposite of the expected value, so the test sees it written.
    const plat::CComPtr<IDDGUI> gui = plat::CComPtr<IDispatch>(m_page->AsDispatch()).As<IDDGUI>();
    ASSERT_TRUE(gui) << "IDDGUI";
    VARIANT_BOOL answer = VARIANT_TRUE;
    EXPECT_EQ(gui->QueryDisconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "query disconnect";
    answer = VARIANT_TRUE;
    EXPECT_EQ(gui->Disconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "disconnect";
    answer = VARIANT_TRUE;
    EXPECT_EQ(gui->get_LockUpdate(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "lock update";
    i_enumDDBuiltinResponses response = i_BI_ABORT;
    EXPECT_EQ(gui->ShowUserMessage(i_ddmIExclamation, plat::CBstr(u"t").Get(), plat::CBstr(u"p").Get(), nullptr,
                                   plat::CBstr(u"").Get(), 0, &response),
              S_OK);
    EXPECT_EQ(response, i_BI_SUCCESS) << "a message answers 0";

    // The facts change before each language put, so only a real refill shows the new name.
    m_facts.deviceName = u"PT 302";
    EXPECT_EQ(gui->put_LanguageIdentifier(plat::CBstr(u"en").Get()), S_OK);
    EXPECT_EQ(Text(ctrlAbout::kDeviceText), u"PT 300") << "the same language: not filled again";
    EXPECT_EQ(gui->put_LanguageIdentifier(plat::CBstr(u"de").Get()), S_OK);
    EXPECT_EQ(Text(ctrlAbout::kDeviceText), u"PT 302") << "a new language: filled again";
    EXPECT_EQ(m_page->Language(), u"de") << "kept";
    m_facts.deviceName = u"PT 303";
    answer = VARIANT_TRUE;
    EXPECT_EQ(gui->RefreshView(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "refresh answers False";
    EXPECT_EQ(Text(ctrlAbout::kDeviceText), u"PT 303") << "refreshed";

    // The container face accepts menus, a help file and a style, yet always reports no bottom bar.
    const plat::CComPtr<IGuiContainer> container = plat::CComPtr<IDispatch>(m_page->AsDispatch()).As<IGuiContainer>();
    ASSERT_TRUE(container) << "IGuiContainer";
    EXPECT_EQ(container->RemoveAllMenus(), S_OK);
    EXPECT_EQ(container->put_ExternalHelpFile(plat::CBstr(u"help.chm").Get()), S_OK);
    EXPECT_EQ(container->put_BottomBarStyle(i_bbsBig), S_OK);
    i_enumBottomBarStyle style = i_bbsBig;
    EXPECT_EQ(container->get_BottomBarStyle(&style), S_OK);
    EXPECT_EQ(style, i_bbsNone) << "bottom bar style 0";

    // After release, RefreshView no longer fills the page, so the name stays PT 303.
    EXPECT_EQ(PrepareToRelease(), true) << "released";
    m_facts.deviceName = u"PT 304";
    EXPECT_EQ(gui->RefreshView(&answer), S_OK);
    EXPECT_EQ(Text(ctrlAbout::kDeviceText), u"PT 303") << "a released page is not filled";
}

} // namespace
