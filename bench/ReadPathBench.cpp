// The software cost of one online variable read of the sample device: the
// processing model's read, command selection, request preparation, the
// simulated DP-V1 device (no bus time: it answers at once from its byte
// image, though it keeps a record of every exchange as frame text) and the
// reply processing back into the online store.
//
// Every timed read reaches the device, by one of the model's own rules:
//   BM_ReadDiagnosticVariable   DIAGNOSIS is of the diagnostic class, whose
//                               value is read again on every read;
//   BM_ReadStaleVariable        the online store marks the value
//                               unavailable first (SetVariableAvailable
//                               false), as a refresh relation or a dropped
//                               connection does, and the read fetches it;
//                               a single float, the pressure with its
//                               status in one reply, and a 32-character
//                               text.
// BM_ReadStaleGeneratedVariable reads a float of the generated device of
// 5,000 variables the same way: whether a read costs more in a large
// description.
// BM_ReadBlockRecord reads one variable of the generated device's 240-byte
// block record the same way: the reply carries 60 variables, all decoded
// and stored; BM_ReadStaleRichVariable reads its rich variable (a 32-bit
// BitEnumerator with texts for every bit and a long help). Both run with the
// frame's GUI attached, as a frame holds the instance.
// Every stale read counts the heap allocations per read.
// A run whose device saw fewer exchanges than reads ends with an error.
// BM_ReadCachedVariable reads a value that is still available: the model's
// cost without a transaction, for comparison.
#include "bench/AllocationCounter.h"
#include "bench/CoreInstance.h"
#include "bench/GeneratedDescription.h"
#include "bench/GeneratedLibrary.h"
#include "core/model/DDVariable.h"
#include "core/values/DDVariantOperators.h"
#include "devices/demo/DemoObjectIds.h"
#include "bench/BenchCoreGUI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using demo::EDemoObjectId;

// The demo, online, with the records the benchmarks read. DIAGNOSIS is
// read by its command addressed by block: the physical block starts where
// the sample device's directory says, so that DIAGNOSIS's record lies at
// slot 1, index 29.
std::unique_ptr<CCoreInstance> OnlineDemo()
{
    auto instance = std::make_unique<CCoreInstance>("demo");
    instance->Device().PlaceBlock(ddbTPhysical, 1, 1, demo::kBlockStartIndex);
    CDeviceImage& image = instance->Device().Image();
    image.Put(1, 18, CDeviceImage::CBytes(32, 'T'));
    image.Put(1, demo::kBlockStartIndex + demo::kDiagnosisRelativeIndex, {0x00, 0x00, 0x04, 0x00});
    image.Put(2, 25, {0x44, 0xBB, 0x80, 0x00});
    image.Put(2, 33, {0x43, 0x7A, 0x00, 0x00, 0x80});
    image.Put(2, 34, {0x04, 0x71});
    instance->GoOnline();
    return instance;
}

std::unique_ptr<CDDVariable> Read(CCoreInstance& instance, const CDDDefinition& definition)
{
    return instance.Model().ReadVariable(i_ddmaTOnline, definition);
}

void MarkStale(CCoreInstance& instance, const CDDDefinition& definition)
{
    instance.Store(i_ddmaTOnline).SetVariableAvailable(false, &definition);
}

std::size_t Exchanges(CCoreInstance& instance)
{
    return instance.Device().ExchangeCount();
}

// Reads once outside the timing; false, with the run skipped, when the
// read failed.
bool FirstReadSucceeds(benchmark::State& state, CCoreInstance& instance, const CDDDefinition& definition)
{
    const std::unique_ptr<CDDVariable> variable = Read(instance, definition);
    if (variable && variable->getErrorCode() == 0 && variable->getAvailablePlain())
        return true;
    state.SkipWithError(("the first read of " + std::string(definition.getName().ptr()) + " failed").c_str());
    return false;
}

void RequireExchangePerRead(benchmark::State& state, std::size_t exchanges)
{
    if (exchanges < static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("not every read reached the device");
    state.counters["exchanges_per_read"] = benchmark::Counter(static_cast<double>(exchanges),
                                                              benchmark::Counter::kAvgIterations);
}

// Marks the value stale before every read.
void ReadStale(benchmark::State& state, CCoreInstance& instance, const CDDDefinition& definition)
{
    if (!FirstReadSucceeds(state, instance, definition))
        return;
    const std::size_t before = Exchanges(instance);
    const std::uint64_t allocationsBefore = bench::HeapAllocations();
    for (auto _ : state) {
        MarkStale(instance, definition);
        benchmark::DoNotOptimize(Read(instance, definition));
    }
    state.counters["allocations_per_read"] = benchmark::Counter(
        static_cast<double>(bench::HeapAllocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    RequireExchangePerRead(state, Exchanges(instance) - before);
}

void BM_ReadDiagnosticVariable(benchmark::State& state)
{
    const std::unique_ptr<CCoreInstance> demo = OnlineDemo();
    const CDDDefinition diagnosis = demo->Definition(demo::kDiagnosis);
    if (!FirstReadSucceeds(state, *demo, diagnosis))
        return;
    const std::size_t before = Exchanges(*demo);
    for (auto _ : state)
        benchmark::DoNotOptimize(Read(*demo, diagnosis));
    RequireExchangePerRead(state, Exchanges(*demo) - before);
}
BENCHMARK(BM_ReadDiagnosticVariable)->Unit(benchmark::kMicrosecond);

void BM_ReadStaleVariable(benchmark::State& state, EDemoObjectId id)
{
    const std::unique_ptr<CCoreInstance> demo = OnlineDemo();
    ReadStale(state, *demo, demo->Definition(id));
}
BENCHMARK_CAPTURE(BM_ReadStaleVariable, float, demo::kSensorHiLim)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadStaleVariable, float_with_status, demo::kPrimaryValue)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadStaleVariable, text_32, demo::kTagDesc)->Unit(benchmark::kMicrosecond);

void BM_ReadStaleGeneratedVariable(benchmark::State& state)
{
    using generated::CGeneratedDescription;
    constexpr std::int32_t kFloat = 1;
    CCoreInstance instance(generated::kLibraryName);
    const generated::SAddress address = CGeneratedDescription::AddressOf(kFloat);
    instance.Device().Image().Put(address.slot, address.index,
                                  CGeneratedDescription::RecordOf(kFloat, CGeneratedDescription::OtherValue(kFloat)));
    instance.GoOnline();
    ReadStale(state, instance, instance.Definition(CGeneratedDescription::VariableId(kFloat)));
}
BENCHMARK(BM_ReadStaleGeneratedVariable)->Unit(benchmark::kMicrosecond);

// The generated device of 5,000 variables, online, with a frame's GUI
// attached and one more record in its device.
class CGeneratedWithGUI {
public:
    CGeneratedWithGUI(generated::SAddress address, CDeviceImage::CBytes record)
    {
        m_instance.AttachGUI(m_gui);
        m_instance.Device().Image().Put(address.slot, address.index, std::move(record));
        m_instance.GoOnline();
    }

    CCoreInstance& Instance() { return m_instance; }

private:
    // The GUI outlives the instance that holds it.
    CBenchCoreGUI m_gui;
    CCoreInstance m_instance {generated::kLibraryName};
};

void BM_ReadBlockRecord(benchmark::State& state)
{
    using generated::CGeneratedDescription;
    CGeneratedWithGUI generated(CGeneratedDescription::kBlockAddress, CGeneratedDescription::BlockRecord());
    CCoreInstance& instance = generated.Instance();
    const std::vector<std::int32_t> members = CGeneratedDescription::BlockMembers();
    ReadStale(state, instance, instance.Definition(CGeneratedDescription::VariableId(members.front())));
    const std::int32_t last = members.back();
    const std::unique_ptr<CDDVariable> stored = Read(instance, instance.Definition(CGeneratedDescription::VariableId(last)));
    if (!stored || *stored->getcValue() != CGeneratedDescription::OtherValue(last))
        state.SkipWithError("the block read did not store its last member");
}
BENCHMARK(BM_ReadBlockRecord)->Unit(benchmark::kMicrosecond);

void BM_ReadStaleRichVariable(benchmark::State& state)
{
    using generated::CGeneratedDescription;
    CGeneratedWithGUI generated(CGeneratedDescription::kRichAddress, {0x80, 0x01, 0x40, 0x02});
    ReadStale(state, generated.Instance(), generated.Instance().Definition(CGeneratedDescription::kRichVariableId));
}
BENCHMARK(BM_ReadStaleRichVariable)->Unit(benchmark::kMicrosecond);

void BM_ReadCachedVariable(benchmark::State& state)
{
    const std::unique_ptr<CCoreInstance> demo = OnlineDemo();
    const CDDDefinition definition = demo->Definition(demo::kSensorHiLim);
    if (!FirstReadSucceeds(state, *demo, definition))
        return;
    const std::size_t before = Exchanges(*demo);
    for (auto _ : state)
        benchmark::DoNotOptimize(Read(*demo, definition));
    if (Exchanges(*demo) != before)
        state.SkipWithError("a cached read reached the device");
}
BENCHMARK(BM_ReadCachedVariable)->Unit(benchmark::kMicrosecond);

} // namespace
