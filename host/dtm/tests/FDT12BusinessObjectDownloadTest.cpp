// A download of the sample device end to end: the business object over the
// real core, its communication wrapper and FDT communication proxy, and a
// simulated DP-V1 channel that answers from the device's image; the connect
// and download jobs run on the engine's own timer and signal, on the
// thread's loop and virtual time.
#include "host/dtm/tests/SampleDeviceChannelFixture.h"

#include "devices/demo/testsupport/SampleDeviceChannel.h"
#include "host/comm/DDCommWrapper.h"
#include "host/jobs/AsnycDataHandler.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/RecordingFrame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using FDT12BusinessObjectDownloadTest = SampleDeviceChannelFixture;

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
