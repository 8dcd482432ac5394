// A download of the sample device end to end: the business object over the
// real core, its communication wrapper and FDT communication proxy, and a
// simulated DP-V1 channel that answers from the device's image; the connect
// and download jobs run on the engine's own timer and signal, on the
// thread's loop and virtual time.
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"

#include "devices/demo/testsupport/SampleDeviceChannel.h"
#include "host/comm/DDCommWrapper.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TestClock.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr char16_t kTag[] = u"PT-101";
constexpr char16_t kDeviceTypeDocument[] =
    u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType subDeviceType=\"PA pressure\"/></FDT>";
constexpr char16_t kUserInformation[] =
    u"<FDT><FDTUserInformation userLevel=\"maintenance\" projectName=\"Plant 4\" userName=\"ada\" "
    u"administrator=\"true\" sessionDescription=\"night shift\"/></FDT>";
// "__KVX__DATASETSTATE" of a data set that matches the device.
constexpr LONG kDataSetLoaded = 3;

class FDT12BusinessObjectDownloadTest : public FDT12BusinessObjectFixture {
protected:
    void SetUp() override
    {
        FDT12BusinessObjectFixture::SetUp();
        InstallSampleDevice();
        m_channel = MakeSampleDeviceChannel(plat::Utf16ToUtf8(m_frame->CreateSchemaFolder()));
        m_dtm = clsFDT12BusinessObject::Create();
    }

    void TearDown() override
    {
        for (const auto& message : m_messages.Made())
            message->put_FdtDialogProvider(nullptr);
        if (m_dtm) {
            // The connected channel holds the proxy, which holds the channel:
            // the communication-release job ends the connection first.
            VARIANT_BOOL released = VARIANT_FALSE;
            m_dtm->PrepareToReleaseCommunication(&released);
            RunPendingJobs();
            m_dtm->ReleaseCommunication(&released);
            m_dtm->GetAsyncDataHandler()->Disconnect();
        }
        m_dtm.Reset();
        RunLoop();
        FDT12BusinessObjectFixture::TearDown();
    }

    // Configured, with the channel set.
    void UpToCommunicationSet()
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        ASSERT_EQ(m_dtm->Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &result),
                  S_OK);
        ASSERT_TRUE(result);
        ASSERT_EQ(m_dtm->InitNew(plat::CBstr(kDeviceTypeDocument).Get(), &result), S_OK);
        ASSERT_TRUE(result);
        ASSERT_EQ(m_dtm->Config(plat::CBstr(kUserInformation).Get(), &result), S_OK);
        ASSERT_TRUE(result);
        ASSERT_EQ(m_dtm->SetCommunication(static_cast<IFdtCommunication*>(m_channel.Get()), &result), S_OK);
        ASSERT_TRUE(result);
    }

    // Runs the engine's jobs, tick by tick, until none is queued.
    void RunJobs()
    {
        RunPendingJobs();
        const CAsnycDataHandler& engine = *m_dtm->GetAsyncDataHandler();
        ASSERT_TRUE(engine.Jobs() && engine.Jobs()->Empty()) << "the jobs end";
    }

    void RunPendingJobs()
    {
        RunLoop();
        const CAsnycDataHandler& engine = *m_dtm->GetAsyncDataHandler();
        for (int tick = 0; tick < 200 && engine.Jobs() && !engine.Jobs()->Empty(); ++tick) {
            m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs);
            RunLoop();
        }
    }

    CTestClock<plat::CLoopVirtualClock> m_clock;
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CSimulatedChannel> m_channel;
    plat::CComPtr<clsFDT12BusinessObject> m_dtm;
};

TEST_F(FDT12BusinessObjectDownloadTest, AnOfflineChangeReachesTheDeviceAndTheDataSetCountsAsLoaded)
{
    UpToCommunicationSet();
    const plat::CComPtr<IDDContext> context = m_dtm->GetContext();
    const plat::CComPtr<ICDDVariable> filterTime = ContextVariable(context.Get(), u"AI_PV_FTIME");
    ASSERT_EQ(filterTime->put_ValueAsVariant(plat::CVariant(4.5f)), S_OK);
    plat::CComPtr<IDDStatus> offline;
    ASSERT_EQ(context->get_Status(i_ddmaTOffline, offline.Out()), S_OK);
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(offline->WriteObject(filterTime.Get(), &done), S_OK);

    CAsnycDataHandler& engine = *m_dtm->GetAsyncDataHandler();
    engine.StartJob(CAsnycDataHandler::kConnectInvokeId, JobKindConnect);
    engine.StartJob(u"DL-1", JobKindDownload);
    RunJobs();

    const std::vector<std::string> calls = m_frame->Recorder().CallTexts();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnDownloadFinished(DL-1, true)"), 1);
    EXPECT_EQ(m_frame->Recorder().Count("LockDataSet"), 1u) << "the download held the data-set lock";
    EXPECT_EQ(m_frame->Recorder().Count("UnlockDataSet"), 1u);
    EXPECT_EQ(m_frame->Recorder().Count("OnErrorMessage"), 0u);
    const CDeviceImage::CBytes* record = m_channel->Image().Read(3, 32);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (CDeviceImage::CBytes{0x40, 0x90, 0x00, 0x00})) << "4.5 as the device keeps it";
    EXPECT_EQ(m_dtm->ReadDdVariable(u"__KVX__DATASETSTATE").lVal, kDataSetLoaded);
}

} // namespace
