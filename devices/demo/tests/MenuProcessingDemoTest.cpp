// The SDK manager's menu requests end to end: the business object online
// over the sample device's channel, the real Context and SDK manager, and
// module A, which writes the host's upload function into the reserved
// invoke variable through the processing object its manager hands out. The
// DTM's upload job reports to A's status object; the queue leaves the
// report to it and goes on at its next timer tick.
#include "devices/demo/tests/DDProcessingDemoFixture.h"

#include <gtest/gtest.h>

namespace {

class MenuProcessingDemoTest : public CDDProcessingDemoFixture {};

TEST_F(MenuProcessingDemoTest, AWriteIntoTheInvokeVariableStartsTheHostsUploadWhichReportsToTheModule)
{
    UpToCommunicationSet();
    GoOnline();
    plat::CComPtr<ISDKDDProcessing> processing;
    ASSERT_EQ(ManagerOfA().get_DDProcessing(processing.Out()), S_OK) << "get_DDProcessing";
    const plat::CComPtr<ISDKDDObjectID> invoke = ObjectId(0, u"__KVX__INVOKEFUNCTIONID");
    const plat::CComPtr<ISDKDDObjectID> record = OfflineId(u"AI_OUT_SCALE");
    const std::size_t uploadsFinished = m_frame->Recorder().Count("OnUploadFinished");
    const std::size_t uploadErrors = m_frame->Recorder().Count("OnErrorMessage");

    // Queued while updates are locked, so that the queue's own messages
    // find it held and its timer starts the first.
    Observers().put_LockUpdate(VARIANT_TRUE);
    ASSERT_EQ(processing->ExecuteMenuObject(nullptr, invoke.Get(), plat::CVariant(LONG{31425}), Journalled("Upload")),
              S_OK);
    ASSERT_EQ(processing->StartRecord(record.Get(), Journalled("Next")), S_OK);
    RunLoop();
    Observers().put_LockUpdate(VARIANT_FALSE);
    EXPECT_TRUE(m_journal.empty()) << "held";

    m_clock.Advance(CSDKDDProcessing::kCyclePeriodMs);
    RunLoop();
    ASSERT_FALSE(m_journal.empty()) << "the tick ran the invoke";
    EXPECT_EQ(m_journal.front(), "Upload:status 1") << "the DTM queued its upload job with A's status object";
    EXPECT_EQ(Manager().DDProcessing()->QueueLength(), 1u) << "the next request waits for a tick";

    // The job locks the core's updates while it reads, which holds the
    // queue; its end unlocks them.
    RunJobs();
    EXPECT_EQ(m_journal, (Texts{"Upload:status 1", "Upload:status 2", "Upload:status 5"}))
        << "queued, running, and the job's end: the sample device answers every item of the upload menu";
    EXPECT_EQ(m_frame->Recorder().Count("OnErrorMessage"), uploadErrors) << "nothing failed";
    EXPECT_EQ(m_frame->Recorder().Count("OnUploadFinished"), uploadsFinished)
        << "a module's upload is not the frame's: no upload-finished event";

    m_clock.Advance(CSDKDDProcessing::kCyclePeriodMs);
    RunLoop();
    EXPECT_EQ(Texts(m_journal.end() - 2, m_journal.end()), (Texts{"Next:-1", "Next:status 5"}))
        << "the next request ran on the following tick";
}

} // namespace
