#pragma once
// The SDK manager online over the sample device (on CSDKDemoFixture): the
// business object over the files variant of the sample device, whose data
// folder holds an "SDKConf.xml" with the start-up module A (a scriptable
// module under a test ProgID), the real Context and the real SDK manager
// (both registered in-process, so that the test reaches the objects), the
// recording frame and the simulated DP-V1 channel of the sample device. An upload connects
// the device; the observer manager's timer and the job engine run on the
// thread's loop and virtual time.
//
// Observers of online variables are recording update faces (made by the
// observer manager's factory), attached and enabled by the test as an
// object observer would; each face's handed-over variables are read at
// the hand-over (Values).
#include "devices/demo/tests/SDKDemoFixture.h"
#include "devices/demo/testsupport/SampleDeviceChannel.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"
#include "sdk/SDKManager.h"
#include "sdk/tests/ObserverTestDoubles.h"
#include "testsupport/platform/RunLoop.h"

#include <gtest/gtest.h>

#include <bit>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class CSDKOnlineDemoFixture : public CSDKDemoFixture {
protected:
    static constexpr char kSdkConfiguration[] = R"(<?xml version="1.0"?>
<SDKConfiguration>
  <SDKModule id="A" launch="StartUp"><ProgID value="Test.ModuleA"/></SDKModule>
</SDKConfiguration>
)";
    // The observer manager's period.
    static constexpr std::uint32_t kCycleMs = CKVXObserverManager::kCyclePeriodMs;

    // One observed online variable: its update face and its handle.
    struct SObserved {
        plat::CComPtr<sdktest::CRecordingObserverUpdate> face;
        LONG handle = 0;
        // The float values handed over, in order.
        std::shared_ptr<std::vector<float>> values = std::make_shared<std::vector<float>>();
    };

    CSDKOnlineDemoFixture() : CSDKDemoFixture("sdk-online") { }

    void SetUp() override
    {
        CComTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SetUpSampleDevice(kSdkConfiguration));
        m_managerCookie = plat::CClassTable::RegisterInProcess(SDKManagerClassEntry());
        m_channel = MakeSampleDeviceChannel(plat::Utf16ToUtf8(m_frame->CreateSchemaFolder()));
        m_dtm = clsFDT12BusinessObject::Create();
    }

    void TearDown() override
    {
        ReleaseMessages();
        if (m_dtm) {
            // The connected channel holds the proxy, which holds the channel:
            // the communication-release job ends the connection first.
            VARIANT_BOOL released = VARIANT_FALSE;
            m_dtm->PrepareToReleaseCommunication(&released);
            RunJobs();
            m_dtm->ReleaseCommunication(&released);
            m_dtm->GetAsyncDataHandler()->Disconnect();
        }
        m_dtm.Reset();
        RunLoop();
        m_observed.clear();
        plat::CClassTable::RevokeInProcess(m_managerCookie);
        TearDownSampleDevice();
        CComTest::TearDown();
    }

    // Environment, InitNew, Config and the channel: the core made and
    // wired, module A made, the manager activated.
    void UpToCommunicationSet()
    {
        ASSERT_NO_FATAL_FAILURE(UpToConfigured());
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(m_dtm->SetCommunication(static_cast<IFdtCommunication*>(m_channel.Get()), &done), S_OK);
        ASSERT_TRUE(done);
        ASSERT_TRUE(Manager().IsActivated()) << "activated by the start-up module";
    }

    // After UpToCommunicationSet: an upload connects the device, which
    // stays online.
    void GoOnline()
    {
        VARIANT_BOOL queued = VARIANT_FALSE;
        ASSERT_EQ(m_dtm->UploadRequest(plat::CBstr(u"UL-1").Get(), plat::CBstr(u"").Get(), &queued), S_OK);
        ASSERT_TRUE(queued);
        RunJobs();
        ASSERT_FALSE(Observers().IsOffline()) << "online";
        ASSERT_EQ(m_frame->Recorder().CallTexts("OnUploadFinished"), std::vector<std::string>{"OnUploadFinished(UL-1, true)"})
            << "the device answered every item of the upload menu";
    }

    // The job engine's ticks until its queue is empty.
    void RunJobs()
    {
        RunLoop();
        const CAsnycDataHandler& engine = *m_dtm->GetAsyncDataHandler();
        for (int tick = 0; tick < 200 && engine.Jobs() && !engine.Jobs()->Empty(); ++tick) {
            m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs);
            RunLoop();
        }
    }

    // Observer cycles of virtual time, the loop run after each.
    void RunCycles(int cycles)
    {
        for (int cycle = 0; cycle < cycles; ++cycle) {
            m_clock.Advance(kCycleMs);
            RunLoop();
        }
    }

    CKVXObserverManager& Observers() { return *Manager().ObserverManager(); }
    // The manager as module A was given it.
    ISDKManager& ManagerOfA() { return *m_moduleA.First().Manager(); }

    // An online observer of the variable, attached and enabled.
    SObserved& ObserveOnline(const char16_t* name)
    {
        SObserved& observed = m_observed.emplace_back();
        observed.face = plat::CreateComObject<sdktest::CRecordingObserverUpdate>();
        const plat::CComPtr<sdktest::CRecordingObserverUpdate> face = observed.face;
        Observers().SetObserverFactory([face](CSDKObjectObserver*&) {
            return plat::CComPtr<ISDKObjectObserverUpdate>(face.Get());
        });
        face->calls.OnCall("Update", [values = observed.values](const SRecordedCall& call) {
            values->push_back(FloatOf(static_cast<ICDDObject*>(call.objects.at(0))));
        });
        plat::CComPtr<ISDKDDObjectID> id;
        EXPECT_EQ(ManagerOfA().GetObjectID(0, plat::CBstr(name).Get(), id.Out()), S_OK) << "GetObjectID";
        plat::CComPtr<ISDKObjectObserver> observer;
        EXPECT_EQ(ManagerOfA().GetObjectObserver(id.Get(), observer.Out()), S_OK) << "GetObjectObserver";
        const SRecordedCall* initialize = face->calls.Last("Initialize");
        EXPECT_NE(initialize, nullptr) << "the observer was initialised";
        if (!initialize)
            return observed;
        observed.handle = std::stol(initialize->arguments.at(1));
        auto* callbacks = static_cast<ISDKObserverManagerCB*>(initialize->objects.at(1));
        EXPECT_EQ(callbacks->Attach(observed.handle, i_ddmaTOnline), S_OK) << "Attach";
        EXPECT_EQ(callbacks->Enable(observed.handle, i_ddmaTOnline), S_OK) << "Enable";
        return observed;
    }

    // The value of a handed-over variable; NaN for anything else.
    static float FloatOf(ICDDObject* object)
    {
        plat::CComPtr<ICDDVariable> variable;
        plat::CComPtr<ICDDCommonVariant> value;
        FLOAT number = 0;
        if (!object || FAILED(object->get_CastToVariable(variable.Out())) || !variable ||
            FAILED(variable->get_Value(value.Out())) || !value || FAILED(value->get_Float(&number)))
            return std::numeric_limits<float>::quiet_NaN();
        return number;
    }

    // A float as the device sends it, big-endian.
    static CDeviceImage::CBytes Float(float value)
    {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
                static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
    }

    plat::CComPtr<CSimulatedChannel> m_channel;
    std::deque<SObserved> m_observed;

private:
    DWORD m_managerCookie = 0;
};
