// The host's software cost of one DP-V1 read of the sample device's float
// SENSOR_HI_LIM: the Context's communication adaptor in mode 3 with the
// host's communication wrapper as main communication object, the FDT
// communication proxy with its job queue, and the simulated DP-V1 channel
// (CSimulatedChannel: request and response documents as text, answered on
// the thread's loop from the device image). No bus time: the channel
// answers at the loop's next pass.
//   BM_HostSynchronousRead   a stale read through the processing model, as
//                            BM_ReadStaleVariable/float of bench_read_path
//                            runs it against the core alone: the wrapper
//                            waits on the loop, with the core GUI locked;
//   BM_HostAsynchronousRead  the read command started asynchronously and
//                            the loop run until the wrapper has ended it
//                            for the core.
// The wrapper connects through the proxy and the device check's outcome is
// set, as a host that has checked the device has it. A run whose channel
// saw fewer requests than reads ends with an error.
#include "core/com/Context.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleDeviceIdentity.h"
#include "devices/simulator/SimulatedChannel.h"
#include "host/comm/DDCommWrapper.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/InterfaceDispatch.h"
#include "platform/loop/EventLoop.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "platform/xml/XdrSchema.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

const CDeviceImage::CBytes kHostBenchFloat1500 {0x44, 0xBB, 0x80, 0x00};
const CDeviceImage::CBytes kHostBenchUnitBar {0x04, 0x71};

// The business object as the wrapper and the channel need it: the channel's
// events go on to the proxy.
class CHostBenchBusinessObject final
    : public plat::CDispatchObject<CHostBenchBusinessObject, plat::CPlainRefCount, IFdtCommunicationEvents,
                                   ICommBusinessObject> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CHostBenchBusinessObject, IFdtCommunicationEvents>();
    }

    HRESULT OnAbort(BSTR reference) override { return m_sink ? m_sink->OnAbort(reference) : S_OK; }
    HRESULT OnConnectResponse(BSTR id, BSTR response) override
    {
        return m_sink ? m_sink->OnConnectResponse(id, response) : S_OK;
    }
    HRESULT OnDisconnectResponse(BSTR id, BSTR response) override
    {
        return m_sink ? m_sink->OnDisconnectResponse(id, response) : S_OK;
    }
    HRESULT OnTransactionResponse(BSTR id, BSTR response) override
    {
        return m_sink ? m_sink->OnTransactionResponse(id, response) : S_OK;
    }

    i_enumFDTDTMState GetFdtDtmState() override { return i_enFDTOnline; }
    void SetFdtDtmState(i_enumFDTDTMState) override {}
    void AbortOnlineJobs() override {}
    void SetCommunicationEventSink(IFdtCommunicationEvents* sink) override { m_sink = sink; }

private:
    plat::CComPtr<IFdtCommunicationEvents> m_sink;
};

// A folder of its own with the two FDT schemas the documents name.
class CHostBenchSchemas {
public:
    CHostBenchSchemas()
        : m_folder(std::filesystem::temp_directory_path() / ("bench-host-read-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_folder);
        for (const char* name : {"FDTDataTypesSchema.xml", "FDTProfibusDPV1CommunicationSchema.xml"})
            std::ofstream(m_folder / name) << plat::EmptyXdrSchemaText();
        SetHostSchemaPath(plat::Utf8ToUtf16(m_folder.string()));
    }
    ~CHostBenchSchemas()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    const std::filesystem::path& Path() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

// The sample device online through the wrapper, the proxy and the channel.
class CHostReadInstance {
public:
    CHostReadInstance()
    {
        m_channel->Image().Put(2, 25, kHostBenchFloat1500);
        m_channel->Image().Put(2, 34, kHostBenchUnitBar);
        PutSampleDeviceIdentity(m_channel->Image());
        Check(m_context->Init(plat::CBstr(u"demo").Get()));
        Check(m_context->InitProcessingModel());
        m_wrapper->SetBusinessObject(m_business.Get());
        m_wrapper->SetContext(m_context.Get());
        Check(m_context->SetMainCommunicationObject(m_wrapper.Get()));
        plat::CComPtr<IDDCommunication> communication;
        Check(m_context->get_Communication(communication.Out()));
        Check(communication->put_CommunicationMode(i_kvxMCommunicate));
        Check(m_wrapper->putref_FDTCommunication(m_channel.Get()));
        Connect();
        PutState("__KVX__FDTDTMState", i_enFDTOnline);
    }
    ~CHostReadInstance()
    {
        m_context->Disconnect();
        m_wrapper->putref_FDTCommunication(nullptr);
        RunLoop();
    }

    CProcessingModel& Model() { return *dynamic_cast<CProcessingModel*>(Core().getProcessingModel()); }
    IDataStore& Online() { return *Core().getDataStore(i_ddmaTOnline); }
    CDDDefinition Definition(std::int32_t id) { return *Online().GetDefinitionById(id); }
    std::size_t Requests() const { return m_channel->RequestCount(); }
    bool Idle() const { return m_wrapper->RequestsInProgress().Empty(); }

    void RunLoop()
    {
        while (plat::CEventLoop::Current().PumpOnce() > 0) {
        }
    }

private:
    static void Check(HRESULT result)
    {
        if (FAILED(result))
            throw std::runtime_error("the host's set-up failed");
    }

    ILibraryContext& Core()
    {
        LONG_PTR address = 0;
        m_context->GetContextPtr(&address);
        return *LiveLibraryContext(address);
    }

    // The wrapper's own connect request through the proxy to the channel,
    // then the device's directory and identification read and checked.
    void Connect()
    {
        PutState("__KVX__FDTDTMState", i_enFDTCommunicationSet);
        PutState("__KVX__DTMOnlineState", DTMOnlineStateNotConnected);
        VARIANT_BOOL started = VARIANT_FALSE;
        Check(m_wrapper->EstablishConnection(&started));
        RunLoop();
        if (m_wrapper->getCommunicationReference() != CSimulatedChannel::kReference)
            throw std::runtime_error("the channel did not connect");
        if (m_wrapper->GetOnlineState(i_ddmaTOnline) != DTMOnlineStateConnected)
            throw std::runtime_error("the device check did not end Connected");
    }

    void PutState(const char* name, long value)
    {
        for (i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
            const std::unique_ptr<CDDDefinition> state = Core().getDataStore(access)->GetDefinition(name);
            Model().writeValueToStatus(access, *state, CDDCommonVariant(value));
        }
    }

    // Registered before the wrapper and the proxy make their asynchronizers.
    struct SRegisteredAsynchronizer {
        SRegisteredAsynchronizer()
        {
            std::string error;
            if (FAILED(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error)))
                throw std::runtime_error(error);
        }
    } m_asynchronizer;
    CHostBenchSchemas m_schemas;
    plat::CComPtr<CSimulatedChannel> m_channel = plat::CreateComObject<CSimulatedChannel>(m_schemas.Path());
    plat::CComPtr<CHostBenchBusinessObject> m_business = plat::CreateComObject<CHostBenchBusinessObject>();
    plat::CComPtr<CContext> m_context = plat::CreateComObject<CContext>();
    plat::CComPtr<CDDCommWrapper> m_wrapper = CDDCommWrapper::Create();
};

void EndUnlessEveryReadReachedTheChannel(benchmark::State& state, std::size_t requests)
{
    if (requests < static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("not every read reached the channel");
}

void BM_HostSynchronousRead(benchmark::State& state)
{
    CHostReadInstance instance;
    const CDDDefinition definition = instance.Definition(demo::kSensorHiLim);
    const std::unique_ptr<CDDVariable> first = instance.Model().ReadVariable(i_ddmaTOnline, definition);
    if (!first || first->getErrorCode() != 0 || !first->getAvailablePlain()) {
        state.SkipWithError("the first read failed");
        return;
    }
    const std::size_t before = instance.Requests();
    for (auto _ : state) {
        instance.Online().SetVariableAvailable(false, &definition);
        benchmark::DoNotOptimize(instance.Model().ReadVariable(i_ddmaTOnline, definition));
    }
    EndUnlessEveryReadReachedTheChannel(state, instance.Requests() - before);
}
BENCHMARK(BM_HostSynchronousRead)->Unit(benchmark::kMicrosecond);

void BM_HostAsynchronousRead(benchmark::State& state)
{
    CHostReadInstance instance;
    const CDDDefinition definition = instance.Definition(demo::kSensorHiLim);
    const std::size_t before = instance.Requests();
    for (auto _ : state) {
        instance.Model().AsyncExecuteTransactionStart(i_ddmaTOnline,
                                                      instance.Model().FindReadCommand(i_ddmaTOnline, definition,
                                                                                       nullptr));
        while (!instance.Idle())
            plat::CEventLoop::Current().PumpOnce();
    }
    EndUnlessEveryReadReachedTheChannel(state, instance.Requests() - before);
}
BENCHMARK(BM_HostAsynchronousRead)->Unit(benchmark::kMicrosecond);

} // namespace
