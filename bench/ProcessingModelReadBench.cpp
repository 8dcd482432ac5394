// The automation overhead of one variable read: BM_ReadCachedVariable and
// BM_ReadStaleVariable once more, through IDDProcessingModel as an
// automation client reads (the definition as a wrapper it holds, the read
// variable as a new wrapper over a new copy, released after every read).
// Set against the direct reads of the same program, the difference is what
// the automation object, the wrapper and the object registry add per read;
// both count the heap allocations per read.
#include "bench/AllocationCounter.h"
#include "bench/CoreInstance.h"
#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/ComProcessingModel.h"
#include "devices/demo/DemoObjectIds.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using demo::EDemoObjectId;

// The sample device online, with the records that the reads below fetch.
std::unique_ptr<CCoreInstance> OnlineDemoForAutomation()
{
    auto instance = std::make_unique<CCoreInstance>("demo");
    CDeviceImage& image = instance->Device().Image();
    image.Put(1, 18, CDeviceImage::CBytes(32, 'T'));
    image.Put(2, 25, {0x44, 0xBB, 0x80, 0x00});
    image.Put(2, 33, {0x43, 0x7A, 0x00, 0x00, 0x80});
    image.Put(2, 34, {0x04, 0x71});
    instance->GoOnline();
    return instance;
}

// An automation client of one instance: the processing model's object
// over the instance's model and a registry of its own, and the wrapper of
// the definition it reads.
class CAutomationReader {
public:
    CAutomationReader(CCoreInstance& instance, EDemoObjectId id) : m_definition(instance.Definition(id))
    {
        m_ok = m_object && m_object->Bind(&instance.Model(), &m_registry, nullptr) == S_OK;
        m_wrapped = WrapCDDDefinition(&m_definition, &m_registry, nullptr);
    }
    ~CAutomationReader()
    {
        if (m_wrapped)
            m_wrapped->Release();
        m_object = nullptr;
    }
    CAutomationReader(const CAutomationReader&) = delete;
    CAutomationReader& operator=(const CAutomationReader&) = delete;

    const CDDDefinition& Definition() const { return m_definition; }

    // One read, its wrapper released; false when no variable came back.
    bool Read()
    {
        ICDDVariable* variable = nullptr;
        if (m_object->ReadVariable(i_ddmaTOnline, m_wrapped, &variable) != S_OK || !variable)
            return false;
        variable->Release();
        return true;
    }

    // Reads once outside the timing; false, with the run skipped, when the
    // object or the read failed.
    bool FirstReadSucceeds(benchmark::State& state)
    {
        if (m_ok && m_wrapped && Read())
            return true;
        state.SkipWithError(("the first automation read of " + std::string(m_definition.getName().ptr()) +
                             " failed").c_str());
        return false;
    }

private:
    CDDDefinition m_definition;
    CObjectRegistry m_registry;
    plat::CComPtr<ComProcessingModel> m_object = plat::CreateComObject<ComProcessingModel>();
    ICDDDefinition* m_wrapped = nullptr;
    bool m_ok = false;
};

void CountAllocationsPerRead(benchmark::State& state, std::uint64_t before)
{
    state.counters["allocations_per_read"] = benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before),
                                                                benchmark::Counter::kAvgIterations);
}

void BM_ReadCachedVariableThroughAutomation(benchmark::State& state)
{
    const std::unique_ptr<CCoreInstance> demo = OnlineDemoForAutomation();
    CAutomationReader reader(*demo, demo::kSensorHiLim);
    if (!reader.FirstReadSucceeds(state))
        return;
    const std::size_t before = demo->Device().ExchangeCount();
    const std::uint64_t allocationsBefore = bench::HeapAllocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.Read());
    CountAllocationsPerRead(state, allocationsBefore);
    if (demo->Device().ExchangeCount() != before)
        state.SkipWithError("a cached read reached the device");
}
BENCHMARK(BM_ReadCachedVariableThroughAutomation)->Unit(benchmark::kMicrosecond);

// Marks the value stale before every read, as BM_ReadStaleVariable does.
void BM_ReadStaleVariableThroughAutomation(benchmark::State& state, EDemoObjectId id)
{
    const std::unique_ptr<CCoreInstance> demo = OnlineDemoForAutomation();
    CAutomationReader reader(*demo, id);
    if (!reader.FirstReadSucceeds(state))
        return;
    CDataStore& online = demo->Store(i_ddmaTOnline);
    const std::size_t before = demo->Device().ExchangeCount();
    const std::uint64_t allocationsBefore = bench::HeapAllocations();
    for (auto _ : state) {
        online.SetVariableAvailable(false, &reader.Definition());
        benchmark::DoNotOptimize(reader.Read());
    }
    CountAllocationsPerRead(state, allocationsBefore);
    const std::size_t exchanges = demo->Device().ExchangeCount() - before;
    if (exchanges < static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("not every read reached the device");
}
BENCHMARK_CAPTURE(BM_ReadStaleVariableThroughAutomation, float, demo::kSensorHiLim)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadStaleVariableThroughAutomation, float_with_status, demo::kPrimaryValue)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadStaleVariableThroughAutomation, text_32, demo::kTagDesc)->Unit(benchmark::kMicrosecond);

} // namespace
