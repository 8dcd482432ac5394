// The host's software cost of one DP-V1 read: the Context's communication
// adaptor in mode 3 with the host's communication wrapper as main
// communication object, the FDT communication proxy with its job queue, and
// the simulated DP-V1 channel (CSimulatedChannel: request and response
// documents as text, answered on the thread's loop from the device image).
// No bus time: the channel answers at the loop's next pass.
//   BM_HostSynchronousRead       a stale read of the sample device's float
//                                SENSOR_HI_LIM through the processing model,
//                                as BM_ReadStaleVariable/float of
//                                bench_read_path runs it against the core
//                                alone: the wrapper waits on the loop, with
//                                the core GUI locked;
//   BM_HostAsynchronousRead      its read command started asynchronously
//                                and the loop run until the wrapper has
//                                ended it for the core;
//   BM_HostSynchronousBlockRead  the same two for the generated device's
//   BM_HostAsynchronousBlockRead 240-byte block record: 60 variables in one
//                                reply, all decoded and stored;
//   BM_CoreBlockRead             the block read of the core alone, with the
//                                core's simulated device behind it, as
//                                bench_read_path's BM_ReadBlockRecord runs
//                                it: the host road's share is the ratio of
//                                the block figures to this one, taken in
//                                the same run;
//   BM_HostDeviceCheck           the sample device disconnected and connected
//                                again: the connect, the device-management
//                                directory read in its four steps, the
//                                identification read and the check.
// Every case counts the heap allocations per read.
// The wrapper connects through the proxy and the device check's outcome is
// set, as a host that has checked the device has it. A run whose channel
// saw fewer requests than reads ends with an error.
#include "bench/AllocationCounter.h"
#include "bench/BenchCoreGUI.h"
#include "bench/CoreInstance.h"
#include "bench/GeneratedDescription.h"
#include "bench/GeneratedLibrary.h"
#include "core/com/Context.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/values/DDVariantOperators.h"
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

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// A device online through the wrapper, the proxy and the channel, whose
// image holds what `fill` puts into it.
class CHostReadInstance {
public:
    CHostReadInstance(std::u16string_view deviceLibrary, const std::function<void(CDeviceImage&)>& fill)
    {
        fill(m_channel->Image());
        Check(m_context->Init(plat::CBstr(deviceLibrary).Get()));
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
    CHostReadInstance(const CHostReadInstance&) = delete;
    CHostReadInstance& operator=(const CHostReadInstance&) = delete;
    ~CHostReadInstance()
    {
        m_context->Disconnect();
        m_wrapper->putref_FDTCommunication(nullptr);
        RunLoop();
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
    void Disconnect()
    {
        VARIANT_BOOL ended = VARIANT_FALSE;
        Check(m_wrapper->DisestablishConnection(&ended));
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

// The sample device with the float and its unit, and its identity.
std::unique_ptr<CHostReadInstance> SampleDevice()
{
    return std::make_unique<CHostReadInstance>(u"demo", [](CDeviceImage& image) {
        image.Put(2, 25, kHostBenchFloat1500);
        image.Put(2, 34, kHostBenchUnitBar);
        PutSampleDeviceIdentity(image);
    });
}

// The generated device with its block record.
std::unique_ptr<CHostReadInstance> GeneratedDevice()
{
    using generated::CGeneratedDescription;
    const std::string_view library = generated::kLibraryName;
    return std::make_unique<CHostReadInstance>(std::u16string(library.begin(), library.end()),
                                               [](CDeviceImage& image) {
                                                   image.Put(CGeneratedDescription::kBlockAddress.slot,
                                                             CGeneratedDescription::kBlockAddress.index,
                                                             CGeneratedDescription::BlockRecord());
                                               });
}

std::int32_t BlockMemberId(bool last)
{
    using generated::CGeneratedDescription;
    const std::vector<std::int32_t> members = CGeneratedDescription::BlockMembers();
    return CGeneratedDescription::VariableId(last ? members.back() : members.front());
}

// Skips the run unless the block's last member holds what the device holds.
void RequireLastBlockMemberStored(benchmark::State& state, IProcessingModel& model, const CDDDefinition& last)
{
    using generated::CGeneratedDescription;
    const std::unique_ptr<CDDVariable> stored = model.GetVariable(i_ddmaTOnline, last);
    const CDDCommonVariant expected = CGeneratedDescription::OtherValue(
        CGeneratedDescription::BlockMembers().back());
    if (!stored || !stored->getAvailablePlain() || *stored->getcValue() != expected)
        state.SkipWithError("the block read did not store its last member");
}

// The timed loop: one read an iteration, with the heap allocations counted
// per read. Out of line, so that a profiler can count the loop alone
// (valgrind --toggle-collect), without the set-up and the first read.
[[gnu::noinline]] void TimedReads(benchmark::State& state, const std::function<void()>& read)
{
    const std::uint64_t before = bench::HeapAllocations();
    for (auto _ : state)
        read();
    state.counters["allocations_per_read"] = benchmark::Counter(
        static_cast<double>(bench::HeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void EndUnlessEveryReadReachedTheChannel(benchmark::State& state, std::size_t requests)
{
    if (requests < static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("not every read reached the channel");
}

bool FirstReadSucceeds(benchmark::State& state, IProcessingModel& model, const CDDDefinition& definition)
{
    const std::unique_ptr<CDDVariable> first = model.ReadVariable(i_ddmaTOnline, definition);
    if (first && first->getErrorCode() == 0 && first->getAvailablePlain())
        return true;
    state.SkipWithError("the first read failed");
    return false;
}

// Marks the value stale before every read, which therefore reaches the
// channel.
void SynchronousRead(benchmark::State& state, CHostReadInstance& instance, const CDDDefinition& definition)
{
    if (!FirstReadSucceeds(state, instance.Model(), definition))
        return;
    const std::size_t before = instance.Requests();
    TimedReads(state, [&] {
        instance.Online().SetVariableAvailable(false, &definition);
        benchmark::DoNotOptimize(instance.Model().ReadVariable(i_ddmaTOnline, definition));
    });
    EndUnlessEveryReadReachedTheChannel(state, instance.Requests() - before);
}

// Starts the read command of `definition` and runs the loop until the
// wrapper has ended it. The first read, which sets up what later ones find
// made, is not timed, as for the synchronous read.
void AsynchronousRead(benchmark::State& state, CHostReadInstance& instance, const CDDDefinition& definition)
{
    const auto read = [&] {
        instance.Model().AsyncExecuteTransactionStart(
            i_ddmaTOnline, instance.Model().FindReadCommand(i_ddmaTOnline, definition, nullptr));
        while (!instance.Idle())
            plat::CEventLoop::Current().PumpOnce();
    };
    read();
    const std::size_t before = instance.Requests();
    TimedReads(state, read);
    EndUnlessEveryReadReachedTheChannel(state, instance.Requests() - before);
}

void BM_HostSynchronousRead(benchmark::State& state)
{
    const std::unique_ptr<CHostReadInstance> instance = SampleDevice();
    SynchronousRead(state, *instance, instance->Definition(demo::kSensorHiLim));
}
BENCHMARK(BM_HostSynchronousRead)->Unit(benchmark::kMicrosecond);

void BM_HostAsynchronousRead(benchmark::State& state)
{
    const std::unique_ptr<CHostReadInstance> instance = SampleDevice();
    AsynchronousRead(state, *instance, instance->Definition(demo::kSensorHiLim));
}
BENCHMARK(BM_HostAsynchronousRead)->Unit(benchmark::kMicrosecond);

void BM_HostSynchronousBlockRead(benchmark::State& state)
{
    const std::unique_ptr<CHostReadInstance> instance = GeneratedDevice();
    SynchronousRead(state, *instance, instance->Definition(BlockMemberId(false)));
    RequireLastBlockMemberStored(state, instance->Model(), instance->Definition(BlockMemberId(true)));
}
BENCHMARK(BM_HostSynchronousBlockRead)->Unit(benchmark::kMicrosecond);

void BM_HostAsynchronousBlockRead(benchmark::State& state)
{
    const std::unique_ptr<CHostReadInstance> instance = GeneratedDevice();
    AsynchronousRead(state, *instance, instance->Definition(BlockMemberId(false)));
    RequireLastBlockMemberStored(state, instance->Model(), instance->Definition(BlockMemberId(true)));
}
BENCHMARK(BM_HostAsynchronousBlockRead)->Unit(benchmark::kMicrosecond);

// The core alone, with a frame's GUI attached as in bench_read_path.
void BM_CoreBlockRead(benchmark::State& state)
{
    using generated::CGeneratedDescription;
    CBenchCoreGUI gui;
    CCoreInstance instance(generated::kLibraryName);
    instance.AttachGUI(gui);
    instance.Device().Image().Put(CGeneratedDescription::kBlockAddress.slot,
                                  CGeneratedDescription::kBlockAddress.index, CGeneratedDescription::BlockRecord());
    instance.GoOnline();
    const CDDDefinition definition = instance.Definition(BlockMemberId(false));
    if (!FirstReadSucceeds(state, instance.Model(), definition))
        return;
    const std::size_t before = instance.Device().ExchangeCount();
    TimedReads(state, [&] {
        instance.Store(i_ddmaTOnline).SetVariableAvailable(false, &definition);
        benchmark::DoNotOptimize(instance.Model().ReadVariable(i_ddmaTOnline, definition));
    });
    if (instance.Device().ExchangeCount() - before < static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("not every read reached the device");
    RequireLastBlockMemberStored(state, instance.Model(), instance.Definition(BlockMemberId(true)));
}
BENCHMARK(BM_CoreBlockRead)->Unit(benchmark::kMicrosecond);

// Each check reads the whole directory again: a new connection makes a new
// one. The connect's errors end the run (the set-up's checks).
void BM_HostDeviceCheck(benchmark::State& state)
{
    const std::unique_ptr<CHostReadInstance> instance = SampleDevice();
    const std::size_t before = instance->Requests();
    TimedReads(state, [&] {
        instance->Disconnect();
        instance->Connect();
    });
    EndUnlessEveryReadReachedTheChannel(state, instance->Requests() - before);
}
BENCHMARK(BM_HostDeviceCheck)->Unit(benchmark::kMicrosecond);

} // namespace
