// The about page of the sample device, end to end: the business object
// over the sample device ("demo", whose folder "demo" beside the library
// holds its two icons) names the page of function 10000, which is made by
// that ProgID from the Hostpanels module in a top-level site as the frame
// makes it; started through its FDT face with a function-call document and
// the business object, it shows the device and both of the device's icons;
// released, it lets the recording frame know that the application closed.
// The modal message object and the SDK manager are the business object
// fixture's recording doubles.
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ServerRegistration.h"
#include "platform/fdt/DtmActiveXControl.h"
#include "platform/ui/Picture.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/TopLevelSite.h"
#include "platform/ui/host/UserControl.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char16_t kAboutCall[] =
    u"<FDT xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall func:functionId=\"10000\"/></FDT>";
constexpr char16_t kInvokeId[] = u"about-1";

class AboutPageDemoTest : public FDT12BusinessObjectFixture {
protected:
    void SetUp() override
    {
        FDT12BusinessObjectFixture::SetUp();
        std::string error;
        ASSERT_EQ(plat::RegisterServerModule(HOSTPANELS_MODULE, error), S_OK) << error;
        InstallSampleDevice();
        m_frame->CreateSchemaFolder();
        m_dtm = MakeDtm();
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(m_dtm->Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &done), S_OK);
        ASSERT_TRUE(done) << "environment";
        ASSERT_EQ(m_dtm->InitNew(plat::CBstr(kDeviceTypeDocument).Get(), &done), S_OK);
        ASSERT_TRUE(done) << "the sample device";
        ASSERT_EQ(m_dtm->Config(plat::CBstr(kUserInformation).Get(), &done), S_OK);
        ASSERT_TRUE(done) << "configured";
    }

    void TearDown() override
    {
        m_site.Destroy();
        m_dtm.Reset();
        ReleaseMadeDtms();
        RunLoop();
        CoFreeUnusedLibraries();
        FDT12BusinessObjectFixture::TearDown();
    }

    plat::CUserControlCore& Page() { return *dynamic_cast<plat::CUserControlCore*>(m_site.Control()); }

    // The pixels of the image's picture; none when it shows none.
    std::shared_ptr<const plat::CPicture> Shown(std::u16string_view image)
    {
        auto* control = plat::ControlOf<plat::CImage>(Page().Controls().Item(image));
        plat::CComPtr<IPicture> picture;
        if (!control || !control->Picture() || FAILED(control->Picture()->QueryInterface(IPicture::kIid, picture.OutVoid())))
            return nullptr;
        return picture->Pixels();
    }

    // The icon file of the sample device's folder "demo".
    static std::shared_ptr<const plat::CPicture> IconFile(const char* name)
    {
        plat::CComPtr<IPictureDisp> loaded;
        const std::u16string path = plat::Utf8ToUtf16(std::string(DEMO_DEVICE_FOLDER) + "/demo/" + name);
        plat::CComPtr<IPicture> picture;
        if (FAILED(plat::LoadPicture(path, loaded.Out())) || FAILED(loaded->QueryInterface(IPicture::kIid, picture.OutVoid())))
            return nullptr;
        return picture->Pixels();
    }

    static bool SamePixels(const plat::CPicture* shown, const plat::CPicture* file)
    {
        if (!shown || !file || shown->Width() != file->Width() || shown->Height() != file->Height())
            return false;
        for (int y = 0; y < file->Height(); ++y)
            for (int x = 0; x < file->Width(); ++x)
                if (shown->Pixel(x, y) != file->Pixel(x, y))
                    return false;
        return true;
    }

    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<clsFDT12BusinessObject> m_dtm;
    plat::CTopLevelSite m_site;
};

TEST_F(AboutPageDemoTest, ThePageShowsTheSampleDeviceAndTellsTheFrameWhenItCloses)
{
    plat::CBstr progId;
    ASSERT_EQ(m_dtm->GetActiveXProgId(plat::CBstr(kAboutCall).Get(), progId.Out()), S_OK);
    ASSERT_EQ(progId.Text(), u"Hostpanels.ctrlAbout") << "the business object's page for 10000";
    ASSERT_EQ(m_site.Create(progId.View(), 6765, 5685), S_OK) << "made by that ProgID";
    const plat::CComPtr<IDtmActiveXControl> page = m_site.Object().As<IDtmActiveXControl>();
    ASSERT_TRUE(page) << "the FDT face";

    VARIANT_BOOL answer = VARIANT_FALSE;
    ASSERT_EQ(page->Init(plat::CBstr(kInvokeId).Get(), plat::CBstr(kAboutCall).Get(), static_cast<IDtm*>(m_dtm.Get()),
                         &answer),
              S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE) << "started";
    EXPECT_EQ(plat::ControlOf<plat::CTextBox>(Page().Controls().Item(u"txtDevice"))->Text(), u"PA Pressure Demo")
        << "the device";
    EXPECT_TRUE(SamePixels(Shown(u"picDevice").get(), IconFile("DeviceBig.Ico").get())) << "the device's icon";
    EXPECT_TRUE(SamePixels(Shown(u"picManufacturer").get(), IconFile("ManufacturerBig.Ico").get()))
        << "the manufacturer's icon";

    m_frame->Recorder().ClearCalls();
    answer = VARIANT_FALSE;
    ASSERT_EQ(page->PrepareToRelease(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE) << "no modal function runs";
    const std::vector<std::string> closed = m_frame->Recorder().CallTexts("OnApplicationClosed");
    EXPECT_EQ(closed, std::vector<std::string>{"OnApplicationClosed(about-1)"}) << "the frame hears of it";
}

} // namespace
