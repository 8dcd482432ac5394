#pragma once
// The job engine over the Context of the sample device, on the thread's
// loop and virtual time: the core's main communication object is a
// scripted connection (EstablishConnection answers as told; it and
// DisestablishConnection count their calls), the frame is the recording
// frame and the business object the recording one. The test moves
// "__KVX__DTMOnlineState" itself, as the communication wrapper would.
#include "core/com/Context.h"
#include "core/com/ObjectShells.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "host/comm/DDCommWrapper.h"
#include "host/jobs/AsnycDataHandler.h"
#include "host/jobs/tests/RecordingJobsBusinessObject.h"
#include "platform/com/Bstr.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingModelProvider.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The core's main communication object as far as the connect jobs need it.
class CScriptedConnection final
    : public plat::CDispatchObject<CScriptedConnection, plat::CPlainRefCount, dtm::CInterfaceShell<IDDCommunication>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CScriptedConnection, IDDCommunication>();
    }

    HRESULT Initialize(IDDCommunicationCallBack*) override { return S_OK; }
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT Disconnect() override { return S_OK; }
    HRESULT put_AddressDescription(ICDDNamedVariantSet*) override { return S_OK; }
    HRESULT put_CommunicationMode(i_enumCommunicationMode) override { return S_OK; }
    // Always reports offline, whatever the online state the test puts.
    HRESULT IsOnline(VARIANT_BOOL* result) override
    {
        *result = VARIANT_FALSE;
        return S_OK;
    }
    // The count rises before onEstablish runs, so the callback sees its own call counted; accepts
    // is read only afterwards, so onEstablish may change the answer of the call it runs in.
    HRESULT EstablishConnection(VARIANT_BOOL* result) override
    {
        ++establishCalls;
        if (onEstablish)
            onEstablish();
        *result = accepts ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    // Always agrees, counting each call.
    HRESULT DisestablishConnection(VARIANT_BOOL* result) override
    {
        ++disestablishCalls;
        *result = VARIANT_TRUE;
        return S_OK;
    }

    bool accepts = true;
    int establishCalls = 0;
    int disestablishCalls = 0;
    // Runs inside EstablishConnection, as a wait of the wrapper would.
    std::function<void()> onEstablish;
};

class JobEngineFixture : public testing::Test {
protected:
    static constexpr char16_t kTag[] = u"PT-101";
    static constexpr char16_t kProviderTag[] = u"PT-101 (project)";

    // Steps run in order: the module is registered before the context exists, and the processing
    // model is initialised before PutOnlineState writes to it. A failed ASSERT returns from SetUp
    // at once, leaving later members unset.
    void SetUp() override
    {
        std::string error;
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        m_context = plat::CreateComObject<CContext>();
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
        ASSERT_EQ(m_context->SetMainCommunicationObject(m_connection.Get()), S_OK);
        plat::CComPtr<IDDCommunication> communication;
        ASSERT_EQ(m_context->get_Communication(communication.Out()), S_OK);
        ASSERT_EQ(communication->put_CommunicationMode(i_kvxMCommunicate), S_OK);
        m_provider->SetSystemTag(kProviderTag);
        m_engine = CAsnycDataHandler::Create();
        m_engine->SetBusinessObject(m_business.Get());
        PutOnlineState(DTMOnlineStateNotConnected);
    }

    // The null check covers a SetUp that stopped before the engine was created; running the loop
    // after Disconnect lets queued work finish while the engine and context still live.
    void TearDown() override
    {
        if (m_engine)
            m_engine->Disconnect();
        RunLoop();
        m_engine.Reset();
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK);
        }
        m_context.Reset();
    }

    void Bind() { m_engine->Connect(kTag, m_provider.Get(), m_context.Get(), m_frame.Get()); }

    // The context hands out its library context as an integer address, which LiveLibraryContext
    // turns back into the object.
    ILibraryContext& Core()
    {
        LONG_PTR address = 0;
        m_context->GetContextPtr(&address);
        return *LiveLibraryContext(address);
    }

    // Writes the same value to both the online and offline status, so either access type reads the
    // state the test set.
    void PutOnlineState(LONG value)
    {
        CProcessingModel& model = *dynamic_cast<CProcessingModel*>(Core().getProcessingModel());
        for (i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
            const std::unique_ptr<CDDDefinition> state =
                Core().getDataStore(access)->GetDefinition("__KVX__DTMOnlineState");
            model.writeValueToStatus(access, *state, CDDCommonVariant(value));
        }
    }

    // A job the engine no longer holds reads as JobStatusFinished, so removed and finished jobs
    // look alike here.
    std::int32_t StatusOf(std::u16string_view invokeId) const
    {
        const JobPtr job = m_engine->FindJob(invokeId);
        return job ? job->JobStatus : JobStatusFinished;
    }
    // Counts zero when the engine has no job list yet.
    std::size_t Queued() const { return m_engine->Jobs() ? m_engine->Jobs()->Count() : 0; }
    std::size_t FrameCalls(const std::string& name) const { return m_frame->Recorder().Count(name); }

    // The frame's calls of this name, as texts, in order.
    std::vector<std::string> FrameCallTexts(const std::string& name) const
    {
        return m_frame->Recorder().CallTexts(name);
    }
    std::vector<std::string> ErrorMessages() const { return m_frame->ErrorMessages(); }

    // Advances virtual time by exactly one engine timer interval, so each call lets the timer fire
    // once.
    void Tick() { m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs); }

    CTestRegistry m_registry;
    CTestClock<plat::CLoopVirtualClock> m_clock;
    // Members are destroyed in reverse order, so this variable, the clock and the registry outlive
    // the engine and context declared after them.
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    plat::CComPtr<CScriptedConnection> m_connection = plat::CreateComObject<CScriptedConnection>();
    plat::CComPtr<CRecordingJobsBusinessObject> m_business = plat::CreateComObject<CRecordingJobsBusinessObject>();
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CRecordingModelProvider> m_provider = plat::CreateComObject<CRecordingModelProvider>();
    plat::CComPtr<CContext> m_context;
    plat::CComPtr<CAsnycDataHandler> m_engine;
};
