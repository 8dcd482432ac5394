// The SDK manager's description processing end to end: the business object
// over the sample device, offline, the real Context and SDK manager, and
// module A, which walks the record "AI_OUT_SCALE" through the processing
// object its manager hands out; the requests run on the messages of the
// thread's main loop.
#include "devices/demo/tests/DDProcessingDemoFixture.h"
#include "testsupport/platform/RunMainLoop.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

class DDProcessingDemoTest : public CDDProcessingDemoFixture {};

TEST_F(DDProcessingDemoTest, AModuleWalksARecordOfflineAndEveryStepIsAnsweredInOrder)
{
    UpToCommunicationSet();
    plat::CComPtr<ISDKDDProcessing> processing;
    ASSERT_EQ(ManagerOfA().get_DDProcessing(processing.Out()), S_OK) << "get_DDProcessing";
    ASSERT_TRUE(processing) << "made at the activation";
    const plat::CComPtr<ISDKDDObjectID> record = OfflineId(u"AI_OUT_SCALE");
    const plat::CComPtr<ISDKDDObjectID> member = OfflineId(u"AI_OUT_SCALE_EU100");

    ASSERT_EQ(processing->StartRecord(record.Get(), Journalled("Start")), S_OK);
    ASSERT_EQ(processing->EnterRecordObject(record.Get(), member.Get(), Journalled("Enter")), S_OK);
    ASSERT_EQ(processing->ExecuteRecordObject(record.Get(), member.Get(), plat::CVariant(80.0F), Journalled("Execute")),
              S_OK);
    ASSERT_EQ(processing->ExitRecordObject(record.Get(), member.Get(), Journalled("ExitObject")), S_OK);
    ASSERT_EQ(processing->ExitRecord(record.Get(), Journalled("Exit")), S_OK);
    EXPECT_TRUE(m_journal.empty()) << "answered later, not in the calls";
    EXPECT_EQ(Manager().DDProcessing()->QueueLength(), 5u) << "queued";

    RunMainLoop();
    EXPECT_EQ(m_journal, (Texts{"Start:-1", "Start:status 5", "Enter:-1", "Enter:status 5", "Execute:-1",
                                "Execute:status 5", "ExitObject:-1", "ExitObject:status 5", "Exit:-1",
                                "Exit:status 5"}))
        << "each step succeeded, result then status, in order";
    EXPECT_TRUE(Manager().DDProcessing()->Sessions().empty()) << "the session ended with ExitRecord";
}

} // namespace
