// The compare page end to end: the DTM business object online on the
// sample device's simulated channel (its jobs on the thread's loop and
// virtual time), the page of function 3 made by the frame through its
// ProgID, the question answered through the frame's dialog, a device
// compare over the sample device's upload menu, a copy of the old value
// back into the data set and its download to the device.
#include "panels/pages/tests/ComparePageFixture.h"

#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "platform/registry/RegistryValue.h"
#include "platform/ui/RecordingMessageBox.h"
#include "testsupport/RecordingSDKManager.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TestClock.h"

#include <bit>

namespace {

// The registry key that SetUp creates and gives a DLLPATH value before the business object is
// created.
constexpr char16_t kDeviceKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PA pressure";
constexpr char16_t kTag[] = u"PT-101";
// The device type given to InitNew; its subDeviceType is the same text as the last part of
// kDeviceKey.
constexpr char16_t kDeviceTypeDocument[] =
    u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType subDeviceType=\"PA pressure\"/></FDT>";
// User information handed to Config, at the maintenance user level.
constexpr char16_t kMaintenance[] =
    u"<FDT><FDTUserInformation userLevel=\"maintenance\" projectName=\"Plant 4\" userName=\"ada\"/></FDT>";
// Function 3's call document; GetActiveXProgId turns it into the page's ProgID, and the page's
// Init receives it again.
constexpr char16_t kFunctionCall[] = u"<FDT xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall "
                                     u"func:functionId=\"3\"/></FDT>";

// Writes a float the way the device image stores it: std::bit_cast takes its IEEE bits, and the
// shifts emit the highest byte first. The test uses the same encoding to put a value into the
// image and to check what a download wrote.
CDeviceImage::CBytes FloatRecord(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

// SetUp only builds the parts, GoOnline brings the DTM online, and TearDown lets it go in the
// frame's order before restoring the services SetUp replaced.
class ComparePageDemoTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        // The asynchronizer module is registered before the business object is created; a failure
        // stops SetUp and shows the module's error text.
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        // The cookie is kept so TearDown can revoke the in-process class.
        m_contextCookie = plat::CClassTable::RegisterInProcess(ContextClassEntry());
        // The previous message box service is kept so TearDown can reinstall it.
        m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
        m_settings.CreateKey(kDeviceKey);
        m_settings.SetValue(kDeviceKey, u"DLLPATH", plat::CRegistryValue::FromString(u"demo"));
        // The channel is created with the frame's schema folder, converted from UTF-16 to UTF-8.
        m_channel = plat::CreateComObject<CSimulatedChannel>(plat::Utf16ToUtf8(m_frame->CreateSchemaFolder()));
        // Every record the upload reads is present in the channel's image before GoOnline asks for
        // it.
        PutSampleUploadRecords(m_channel->Image());
        m_dtm = clsFDT12BusinessObject::Create();
        plat::CPictureBox::RegisterKind();
        // MakePage later puts the page at 9000 × 6000 inside this picture box.
        ASSERT_EQ(m_site.Create(plat::CPictureBox::kKind, 12000, 9000), S_OK);
        m_site.Show();
    }

    void TearDown() override
    {
        frmTip::ReleaseForThisThread();
        m_site.Destroy();
        // This is skipped when SetUp failed before the DTM was created.
        if (m_dtm) {
            // As the frame lets a DTM go: the communication first, then the
            // instance, whose release job unwires the core and the modal
            // message object (which holds the DTM through its dialog provider).
            VARIANT_BOOL released = VARIANT_FALSE;
            m_dtm->PrepareToReleaseCommunication(&released);
            // RunJobs after each preparation lets the jobs that the call queued finish on the
            // virtual clock before the next step.
            RunJobs();
            m_dtm->ReleaseCommunication(&released);
            m_dtm->PrepareToRelease(&released);
            RunJobs();
            m_dtm->GetAsyncDataHandler()->Disconnect();
        }
        m_dtm.Reset();
        // After the last reference is reset, the loop runs once more so work posted by the release
        // finishes before the services are restored.
        RunLoop();
        SetErrorInfo(0, nullptr);
        // The services are restored in the reverse order of SetUp: message box service first, then
        // the Context class.
        plat::CMessageBoxService::Install(m_previousBoxes);
        plat::CClassTable::RevokeInProcess(m_contextCookie);
        CComTest::TearDown();
    }

    // Configured, the channel set, private dialogs off (user messages go
    // through the frame's dialog), then an upload brings the device online.
    void GoOnline()
    {
        VARIANT_BOOL done = VARIANT_FALSE;
        // Each step must report done; a failing ASSERT ends GoOnline, and the test's
        // ASSERT_NO_FATAL_FAILURE then stops the test as well.
        ASSERT_EQ(m_dtm->Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &done), S_OK);
        ASSERT_TRUE(done);
        ASSERT_EQ(m_dtm->InitNew(plat::CBstr(kDeviceTypeDocument).Get(), &done), S_OK);
        ASSERT_TRUE(done);
        ASSERT_EQ(m_dtm->Config(plat::CBstr(kMaintenance).Get(), &done), S_OK);
        ASSERT_TRUE(done);
        ASSERT_EQ(m_dtm->SetCommunication(static_cast<IFdtCommunication*>(m_channel.Get()), &done), S_OK);
        ASSERT_TRUE(done);
        // Only the return code is checked here; `done` is not.
        ASSERT_EQ(m_dtm->PrivateDialogEnabled(VARIANT_FALSE, &done), S_OK);
        // UploadRequest only accepts the request, and the records arrive through the jobs that
        // RunJobs then drives.
        ASSERT_EQ(m_dtm->UploadRequest(plat::CBstr(u"UL-1").Get(), plat::CBstr(u"").Get(), &done), S_OK);
        ASSERT_TRUE(done);
        RunJobs();
    }

    // The loop runs once, then the clock advances one timer interval at a time, running the loop
    // after each, while the handler's job list exists and is non-empty. After 200 ticks the wait
    // ends even if jobs remain.
    void RunJobs()
    {
        RunLoop();
        const CAsnycDataHandler& engine = *m_dtm->GetAsyncDataHandler();
        for (int tick = 0; tick < 200 && engine.Jobs() && !engine.Jobs()->Empty(); ++tick) {
            m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs);
            RunLoop();
        }
    }

    // The context object is cast to CContext so the fixture's static helpers can reach its core
    // and store; the cast gives null for any other class.
    CContext* Context()
    {
        plat::CComPtr<IDDContext> context;
        EXPECT_EQ(m_dtm->get_ContextObject(context.Out()), S_OK);
        return dynamic_cast<CContext*>(context.Get());
    }

    // The page of the compare function as the frame makes it, by the ProgID the DTM names.
    ctrlCompare& MakePage()
    {
        plat::CBstr progId;
        // The ProgID comes from the DTM and must equal ctrlCompare::kProgId before the page is
        // created by it.
        EXPECT_EQ(m_dtm->GetActiveXProgId(plat::CBstr(kFunctionCall).Get(), progId.Out()), S_OK);
        EXPECT_EQ(progId.Text(), ctrlCompare::kProgId);
        auto* container = dynamic_cast<plat::CPictureBox*>(m_site.Control());
        // Add stores the new page's extender in m_pageSite, which the returned page reference is
        // taken from.
        EXPECT_EQ(container->Controls().Add(progId.View(), u"page", nullptr, &m_pageSite), S_OK);
        m_pageSite->Move(0, 0, 9000, 6000);
        m_pageSite->SetVisible(true);
        return *plat::ControlOf<ctrlCompare>(m_pageSite);
    }

    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CTestRegistry m_settings;
    CHostpanelsRegistration m_panels;
    CFieldwidgetsRegistration m_widgets;
    CRecordingSDKManager::CRegistration m_sdk;
    plat::CRecordingMessageBox m_boxes;
    plat::IMessageBoxService* m_previousBoxes = nullptr;
    DWORD m_contextCookie = 0;
    CTestClock<plat::CLoopVirtualClock> m_clock;
    // The frame is created with the fixture, so SetUp can already ask it for its schema folder.
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CSimulatedChannel> m_channel;
    plat::CComPtr<clsFDT12BusinessObject> m_dtm;
    plat::CTopLevelSite m_site;
    plat::CExtender* m_pageSite = nullptr;
};

TEST_F(ComparePageDemoTest, ADeviceCompareShowsTheChangedValueAndItsCopyBackIsDownloaded)
{
    // The device value is put before going online so the upload reads 2.5; WriteOffline afterwards
    // sets 4.0 in the data set, making the two differ.
    m_channel->Image().Put(3, 32, FloatRecord(2.5f)); // AI_PV_FTIME in the device
    ASSERT_NO_FATAL_FAILURE(GoOnline());
    CComparePageTest::WriteOffline(Context(), "AI_PV_FTIME", CDDCommonVariant(4.0f));

    ctrlCompare& page = MakePage();
    VARIANT_BOOL open = VARIANT_FALSE;
    // open comes back True only because the frame's dialog answered the question with OK, which
    // the recorder counts once.
    ASSERT_EQ(page.Init(plat::CBstr(u"F-3").Get(), plat::CBstr(kFunctionCall).Get(), static_cast<IDtm*>(m_dtm.Get()),
                        &open),
              S_OK);
    ASSERT_TRUE(open) << "the frame's dialog answered the question with OK";
    EXPECT_EQ(m_frame->Recorder().Count("UserDialog"), 1u);

    // Clicking the compare button starts the device compare, and RunLoop lets the work it posted
    // finish.
    plat::ControlOf<plat::CCommandButton>(page.Controls().Item(ctrlCompare::kSelfCompareButton))->SetValue(true);
    RunLoop();
    EXPECT_TRUE(m_frame->ErrorMessages().empty()) << "every value came from the device";
    const SHORT row = CComparePageTest::RowOf(page, u"AI_PV_FTIME");
    // RowOf gives -1 when no row shows the name, so this stops the test before the row is used.
    ASSERT_GE(row, 0);
    EXPECT_FALSE(page.Grid().Equal(row));
    EXPECT_EQ(CComparePageTest::ForeColor(page, row), ctrlRow::kUnequalColor) << "blue";
    EXPECT_EQ(CComparePageTest::ValueText(page, row, 1), u"4.000") << "the old value";
    EXPECT_EQ(CComparePageTest::ValueText(page, row, 2), u"2.500") << "the device value";
    // After the compare, the data set holds the device's 2.5.
    EXPECT_EQ(CComparePageTest::OfflineValue(Context(), "AI_PV_FTIME"), u"2.5");

    // true copies the first field, the old 4.0, back into the data set.
    page.CopyRow(row, true);
    EXPECT_EQ(CComparePageTest::OfflineValue(Context(), "AI_PV_FTIME"), u"4") << "the old value written offline";

    plat::ControlOf<plat::CCommandButton>(page.Controls().Item(ctrlCompare::kSaveButton))->SetValue(true);
    // Save only queues the download, and RunJobs carries it to the channel, where the record is
    // read back in the FloatRecord encoding.
    EXPECT_FALSE(m_dtm->GetAsyncDataHandler()->Jobs()->Empty()) << "the download is queued";
    RunJobs();
    const CDeviceImage::CBytes* record = m_channel->Image().Read(3, 32);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(*record, FloatRecord(4.0f)) << "downloaded to the device";

    VARIANT_BOOL agreed = VARIANT_FALSE;
    // The page agrees to be released and tells the frame with its invocation id F-3.
    ASSERT_EQ(page.PrepareToRelease(&agreed), S_OK);
    EXPECT_EQ(agreed, VARIANT_TRUE);
    EXPECT_EQ(m_frame->Recorder().CallTexts("OnApplicationClosed"), std::vector<std::string>{"OnApplicationClosed(F-3)"});
}

} // namespace
