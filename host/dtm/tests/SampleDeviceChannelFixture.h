#pragma once
// A business object over the real core, its communication wrapper and FDT
// communication proxy, and a simulated DP-V1 channel that answers from the
// sample device's image; the jobs run on the engine's own timer and signal,
// on the thread's loop and virtual time. What the upload and download tests
// share.
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"

#include "devices/demo/testsupport/SampleDeviceChannel.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TestClock.h"

class SampleDeviceChannelFixture : public FDT12BusinessObjectFixture {
protected:
    // "__KVX__DATASETSTATE" of a data set that matches the device.
    static constexpr LONG kDataSetLoaded = 3;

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
