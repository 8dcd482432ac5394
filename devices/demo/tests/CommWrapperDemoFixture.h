#pragma once
// CCommWrapperDemoFixture: the sample device's Context with the host's
// communication wrapper as its main communication object (mode 3), the
// recording business object and frame, and the simulated DP-V1 channel over an image
// that holds the sample device's device-management directory and
// identification records; on the thread's loop and virtual time.
#include "core/com/Context.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleDeviceIdentity.h"
#include "devices/simulator/SimulatedChannel.h"
#include "host/comm/DDCommWrapper.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "testsupport/RecordingCommBusinessObject.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CCommWrapperDemoFixture : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        static const std::string kSchema = plat::EmptyXdrSchemaText();
        m_schemas.Write("FDTDataTypesSchema.xml", kSchema);
        m_schemas.Write("FDTProfibusDPV1CommunicationSchema.xml", kSchema);
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        m_channel = plat::CreateComObject<CSimulatedChannel>(m_schemas.Path());
        PutSampleDeviceIdentity(m_channel->Image());
    }

    void TearDown() override
    {
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK);
        }
        if (m_wrapper)
            m_wrapper->putref_FDTCommunication(nullptr);
        RunLoop();
        m_wrapper.Reset();
        m_context.Reset();
        m_channel.Reset();
        SetHostSchemaPath(m_previousSchemaPath);
    }

    // The Context over the sample device and the wrapper, wired and in
    // mode 3; the channel is not attached yet.
    void MakeWrapper()
    {
        m_context = plat::CreateComObject<CContext>();
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
        m_wrapper = CDDCommWrapper::Create();
        m_wrapper->SetBusinessObject(m_business.Get());
        m_wrapper->SetContext(m_context.Get());
        ASSERT_EQ(m_context->SetMainCommunicationObject(m_wrapper.Get()), S_OK);
        plat::CComPtr<IDDCommunication> communication;
        ASSERT_EQ(m_context->get_Communication(communication.Out()), S_OK);
        ASSERT_EQ(communication->put_CommunicationMode(i_kvxMCommunicate), S_OK);
    }

    // The wrapper with the frame as its container and the channel
    // attached: NotConnected, no connection yet.
    void StartAttached(const char16_t* systemTag)
    {
        MakeWrapper();
        m_wrapper->put_SystemTag(systemTag);
        ASSERT_EQ(m_wrapper->putref_FDTContainer(m_frame.Get()), S_OK);
        ASSERT_EQ(m_wrapper->putref_FDTCommunication(m_channel.Get()), S_OK);
        // The FDT DTM state the business object keeps in the stores: a
        // channel is set, so the device check's reads may go out.
        PutState("__KVX__FDTDTMState", i_enFDTCommunicationSet);
        PutState("__KVX__DTMOnlineState", DTMOnlineStateNoConnection);
        ASSERT_TRUE(m_wrapper->ChangeOnlineState(DTMOnlineStateNotConnected));
        m_frame->Recorder().ClearCalls();
    }

    // A connect asked for and the loop run: the connect response, the
    // directory and the device check.
    void Connect()
    {
        VARIANT_BOOL started = VARIANT_FALSE;
        ASSERT_EQ(m_wrapper->EstablishConnection(&started), S_OK);
        RunLoop();
    }

    ILibraryContext& Core()
    {
        LONG_PTR address = 0;
        m_context->GetContextPtr(&address);
        return *LiveLibraryContext(address);
    }
    CProcessingModel& Model() { return *dynamic_cast<CProcessingModel*>(Core().getProcessingModel()); }

    // The value in both stores, as the business object writes its states.
    void PutState(const char* name, long value)
    {
        for (i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
            const std::unique_ptr<CDDDefinition> state = Core().getDataStore(access)->GetDefinition(name);
            ASSERT_NE(state, nullptr) << name;
            Model().writeValueToStatus(access, *state, CDDCommonVariant(value));
        }
    }
    LONG State() const { return m_wrapper->GetOnlineState(i_ddmaTOnline); }

    // The online flags the frame was told, "true" online, "false" offline.
    std::vector<std::string> FrameOnlineFlags() const
    {
        std::vector<std::string> flags;
        for (const SRecordedCall& call : m_frame->Recorder().Calls())
            if (call.name == "OnOnlineStateChanged")
                flags.push_back(call.arguments.at(1));
        return flags;
    }

    CTestRegistry m_registry;
    CTestClock<plat::CLoopVirtualClock> m_clock;
    plat::CEventLoop& m_loop = plat::CEventLoop::Current();
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CTempFolder m_schemas {"hostlink-wrapper-schemas"};
    std::u16string m_previousSchemaPath = HostSchemaPath();
    plat::CComPtr<CSimulatedChannel> m_channel;
    plat::CComPtr<CRecordingCommBusinessObject> m_business = plat::CreateComObject<CRecordingCommBusinessObject>();
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CContext> m_context;
    plat::CComPtr<CDDCommWrapper> m_wrapper;
};
