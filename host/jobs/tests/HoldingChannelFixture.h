#pragma once
// The job engine of JobEngineFixture over a connected CHoldingChannel as the
// core's main communication object: what the upload and download job tests
// share, down to the start step's waits, which both jobs take alike.
#include "host/jobs/tests/HoldingChannel.h"
#include "host/jobs/tests/JobEngineFixture.h"

#include "core/automation/Wrappers.h"
#include "core/model/DDTransactionDef.h"
#include "platform/registry/RegistryValue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class HoldingChannelFixture : public JobEngineFixture {
protected:
    using CMark = std::function<void(CDDTransactionDef&)>;

    static constexpr char16_t kCommonPath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

    void SetUp() override
    {
        JobEngineFixture::SetUp();
        ASSERT_EQ(m_context->SetMainCommunicationObject(m_channel.Get()), S_OK);
        PutOnlineState(DTMOnlineStateConnected);
    }

    void SetSetting(const char16_t* name, DWORD value)
    {
        ASSERT_EQ(m_registry.CreateKey(kCommonPath), plat::ERegistryResult::Ok);
        ASSERT_EQ(m_registry.SetValue(kCommonPath, name, plat::CRegistryValue::FromDWord(value)),
                  plat::ERegistryResult::Ok);
    }

    // A new engine bound to the context, for one case of a table.
    void Rebind()
    {
        m_engine->Disconnect();
        m_engine = CAsnycDataHandler::Create();
        m_engine->SetBusinessObject(m_business.Get());
        m_frame->Recorder().ClearCalls();
        m_business->calls.clear();
        m_channel->started.clear();
        Bind();
    }

    // Ends the oldest transaction the channel holds: `reply` may change what
    // the core gets back, `signalled` what the engine's GUI sink then sees.
    void EndHeld(const CMark& reply = {}, const CMark& signalled = {})
    {
        ASSERT_FALSE(m_channel->pending.empty());
        const plat::CComPtr<ICDDTransactionDef> transaction = m_channel->pending.front();
        m_channel->pending.pop_front();
        if (reply)
            reply(*Unwrap(transaction.Get()));
        i_enumDDBuiltinResponses ended = i_BI_SUCCESS;
        ASSERT_EQ(m_channel->callBack->AsyncExecuteTransactionEnd(i_ddmaTOnline, transaction.Get(), &ended), S_OK);
        if (signalled)
            signalled(*Unwrap(transaction.Get()));
        ASSERT_EQ(m_channel->callBack->CommunicationSignal(i_kvxSStopped, transaction.Get()), S_OK);
        RunLoop();
    }

    // What refuses the start of an upload or download.
    struct SStartRefusal {
        const char* label;
        bool lockGranted;
        bool online;
    };
    static constexpr SStartRefusal kStartRefusals[] = {
        {"the data-set lock is refused", false, true},
        {"the device is not online", true, false},
    };

    // What a job of this kind must tell when it ends at its start.
    struct SFailedStart {
        std::vector<std::string> business;
        std::vector<std::string> finished;
        std::vector<std::string> errors;
    };

    // The start step waits while the connection is unsettled, without a
    // word to the business object or the frame; a wrong device ends the job
    // at once, as failed, before anything went to the device.
    void ExpectStartWaitsThenEndsForAWrongDevice(std::u16string_view invokeId, std::int32_t kind,
                                                 const std::string& finishedEvent, const SFailedStart& expected)
    {
        Bind();
        for (const LONG state :
             {DTMOnlineStateConnecting, DTMOnlineStateDisconnecting, DTMOnlineStateCheckConnection}) {
            PutOnlineState(state);
            m_engine->StartJob(std::u16string(invokeId), kind);
            RunLoop();
            Tick();
            const JobPtr job = m_engine->FindJob(invokeId);
            ASSERT_TRUE(job) << state;
            EXPECT_EQ(job->JobStatus, JobStatusQueued) << state;
            EXPECT_TRUE(m_business->calls.empty()) << state;
            EXPECT_EQ(m_frame->Recorder().Calls().size(), 0u) << "no frame event while waiting, state " << state;
        }
        PutOnlineState(DTMOnlineStateWrongDevice);
        Tick();
        EXPECT_FALSE(m_engine->JobExists(invokeId)) << "wrong device";
        EXPECT_EQ(m_business->calls, expected.business);
        EXPECT_EQ(FrameCallTexts(finishedEvent), expected.finished);
        EXPECT_EQ(ErrorMessages(), expected.errors);
        EXPECT_TRUE(m_channel->started.empty());
    }

    plat::CComPtr<CHoldingChannel> m_channel = plat::CreateComObject<CHoldingChannel>();
};
