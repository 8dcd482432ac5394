// DTM_INSTANCES DTM instances of the sample device in one process, each
// brought up as a frame brings up a new instance: a business object made,
// then Environment, InitNew and Config, all alive together. The core
// context, the SDK manager "Sidecar.SDKManager" and the modal message
// object "Hostpanels.clsModalMessage" are the real classes, registered
// in-process; the frame is the recording frame, one for all instances.
// Each number of instances is a program of its own
// (bench_dtm_instances_<N>), so that it runs in a fresh process.
//   time                    the whole bring-up; the instances are dropped
//                           afterwards, untimed, without a release job
//   environment_per_instance, init_new_per_instance, config_per_instance
//                           each step alone (InitNew creates and wires the
//                           core)
//   peak_rss                the process's peak resident set (VmHWM) at the
//                           end of the bring-up: everything the process
//                           held at its worst moment, start-up and loaded
//                           modules included
//   peak_rss_growth         the process's peak resident set over the run
//   heap_per_instance       heap each live instance holds
//   core_heap_per_instance  the part of it a core instance alone holds
//                           (a bare core context of the same device), so
//                           that the host's share is the difference
#include "bench/CoreInstance.h"
#include "bench/MemoryProbe.h"
#include "core/com/Context.h"
#include "host/dtm/FDT12BusinessObject.h"
#include "panels/pages/ModalMessage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/loop/EventLoop.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryValue.h"
#include "sdk/SDKManager.h"
#include "testsupport/RecordingFrame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr char16_t kDeviceKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PA pressure";
constexpr char16_t kDeviceTypeDocument[] =
    u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType subDeviceType=\"PA pressure\"/></FDT>";
constexpr char16_t kUserInformation[] =
    u"<FDT><FDTUserInformation userLevel=\"maintenance\" projectName=\"Plant 4\" userName=\"bench\"/></FDT>";

benchmark::Counter Bytes(double bytes)
{
    return benchmark::Counter(bytes, benchmark::Counter::kDefaults, benchmark::Counter::OneK::kIs1024);
}

// The classes a DTM creates by name, registered for the process, and the
// sample device under its device type in a registry of the benchmark's own.
class CDtmEnvironment {
public:
    CDtmEnvironment()
    {
        std::string error;
        if (plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error) != S_OK)
            throw std::runtime_error("the asynchronizer module does not register: " + error);
        m_registry.CreateKey(kDeviceKey);
        m_registry.SetValue(kDeviceKey, u"DLLPATH", plat::CRegistryValue::FromString(u"demo"));
        m_cookies = {plat::CClassTable::RegisterInProcess(ContextClassEntry()),
                     plat::CClassTable::RegisterInProcess(SDKManagerClassEntry()),
                     plat::CClassTable::RegisterInProcess(ModalMessageClassEntry())};
        m_frame->CreateSchemaFolder();
    }
    ~CDtmEnvironment()
    {
        for (const DWORD cookie : m_cookies)
            plat::CClassTable::RevokeInProcess(cookie);
    }
    CDtmEnvironment(const CDtmEnvironment&) = delete;
    CDtmEnvironment& operator=(const CDtmEnvironment&) = delete;

    IFdtContainer* Frame() const { return m_frame.Get(); }

private:
    plat::CRegistryStore m_registry;
    plat::CScopedRegistry m_scope {m_registry};
    std::vector<DWORD> m_cookies;
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
};

void Require(HRESULT result, VARIANT_BOOL answer, const char* step)
{
    if (FAILED(result) || answer == VARIANT_FALSE)
        throw std::runtime_error(std::string(step) + " failed");
}

// The time each step of the bring-up took, summed over the instances.
struct SStepTimes {
    std::chrono::nanoseconds environment {};
    std::chrono::nanoseconds initNew {};
    std::chrono::nanoseconds config {};
};

// Runs one entry point, adds its time and requires it to answer True.
template <typename Call>
void TimedStep(std::chrono::nanoseconds& total, const char* step, Call call)
{
    VARIANT_BOOL answer = VARIANT_FALSE;
    const auto start = std::chrono::steady_clock::now();
    const HRESULT result = call(&answer);
    total += std::chrono::steady_clock::now() - start;
    Require(result, answer, step);
}

// One instance up to Configured.
plat::CComPtr<clsFDT12BusinessObject> BringUp(const CDtmEnvironment& environment, int number, SStepTimes& times)
{
    auto dtm = clsFDT12BusinessObject::Create();
    const std::string digits = std::to_string(number);
    const plat::CBstr tag(u"PT-" + std::u16string(digits.begin(), digits.end()));
    const plat::CBstr deviceType(kDeviceTypeDocument);
    const plat::CBstr user(kUserInformation);
    TimedStep(times.environment, "Environment",
              [&](VARIANT_BOOL* answer) { return dtm->Environment(tag.Get(), environment.Frame(), answer); });
    TimedStep(times.initNew, "InitNew", [&](VARIANT_BOOL* answer) { return dtm->InitNew(deviceType.Get(), answer); });
    TimedStep(times.config, "Config", [&](VARIANT_BOOL* answer) { return dtm->Config(user.Get(), answer); });
    return dtm;
}

std::int64_t CoreHeapPerInstance()
{
    const CMemoryProbe probe;
    const CCoreInstance instance("demo");
    return probe.HeapGrowth();
}

void BM_ManyDtmInstances(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const CDtmEnvironment environment;
    SStepTimes times;
    std::int64_t heap = 0;
    std::int64_t peak = 0;
    std::int64_t peakResident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CMemoryProbe probe;
        std::vector<plat::CComPtr<clsFDT12BusinessObject>> instances;
        instances.reserve(static_cast<std::size_t>(count));
        state.ResumeTiming();
        for (int n = 0; n < count; ++n)
            instances.push_back(BringUp(environment, n, times));
        state.PauseTiming();
        heap = probe.HeapGrowth();
        peak = probe.PeakResidentGrowth();
        peakResident = CMemoryProbe::PeakResident();
        instances.clear();
        plat::CEventLoop::Current().PumpOnce();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    const auto perInstance = [&](std::chrono::nanoseconds total) {
        return benchmark::Counter(std::chrono::duration<double>(total).count() / runs / count);
    };
    state.counters["environment_per_instance"] = perInstance(times.environment);
    state.counters["init_new_per_instance"] = perInstance(times.initNew);
    state.counters["config_per_instance"] = perInstance(times.config);
    state.counters["peak_rss"] = Bytes(static_cast<double>(peakResident));
    state.counters["peak_rss_growth"] = Bytes(static_cast<double>(peak));
    state.counters["heap_per_instance"] = Bytes(static_cast<double>(heap) / count);
    state.counters["core_heap_per_instance"] = Bytes(static_cast<double>(CoreHeapPerInstance()));
}
BENCHMARK(BM_ManyDtmInstances)->Arg(DTM_INSTANCES)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
