// Saving and loading the offline data set of the generated devices of 1,000,
// 5,000 and 20,000 variables, each of which holds a value other than its
// default (written through the processing model before the timing starts).
// The data set goes through the processing model's SerializePersistentData
// and DeSerializePersistentData as a host saves and loads it, into and out
// of memory.
//
// BM_SaveDataSet writes the whole data set per iteration, into a stream
// whose buffer is kept from one iteration to the next, as a file stream's
// buffer is, and is grown to the data set's size before the timing starts:
// the harness's own allocations (a growing string and its copy) are not the
// save, and freeing and faulting them in again per iteration would be timed
// as if they were.
// BM_LoadDataSet reads it into the stores of one device instance again and
// again (every record is matched by name and applied), the first load done
// before the timing starts;
// BM_LoadDataSetFresh reads it into a new device instance per iteration,
// as a host opens a saved project (the instance's start is not timed).
// A load reads the saved bytes in place, through a memory stream as the
// host's COM layer does, not from a copy.
// The timed save and load are functions of their own (TimedSave,
// TimedLoad), so that callgrind's --toggle-collect counts them alone.
// A run whose loaded values differ from the saved ones ends with an error.
// Counters: bytes_per_second, the data set's size in bytes and the time per
// variable (us_per_variable).
//
// BM_WriteOfflineValue changes one float of the data set per iteration, the
// value taking turns between two others, for the demo and the three
// generated devices: what editing one parameter costs as the description
// grows.
#include "bench/CoreInstance.h"
#include "bench/GeneratedDescription.h"
#include "bench/GeneratedLibrary.h"
#include "core/model/DDVariable.h"
#include "core/values/DDIMemoryStream.h"
#include "core/values/DDVariantOperators.h"
#include "devices/demo/DemoObjectIds.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using generated::CGeneratedDescription;

struct SGeneratedDevice {
    const char* library;
    std::int32_t variables;
};

const SGeneratedDevice kSmall {generated::kSmallLibraryName, 1000};
const SGeneratedDevice kMedium {generated::kLibraryName, generated::kLibraryVariables};
const SGeneratedDevice kLarge {generated::kLargeLibraryName, 20000};

CDDDefinition VariableOf(CCoreInstance& instance, std::int32_t n)
{
    return instance.Definition(CGeneratedDescription::VariableId(n));
}

// The generated device with the other value in every variable of its data
// set; built once per device, kept until the program ends.
CCoreInstance& FilledInstance(const SGeneratedDevice& device)
{
    static std::map<std::string, std::unique_ptr<CCoreInstance>> filled;
    std::unique_ptr<CCoreInstance>& instance = filled[device.library];
    if (!instance) {
        instance = std::make_unique<CCoreInstance>(device.library);
        for (std::int32_t n = 0; n < device.variables; ++n)
            instance->Model().WriteVariableValue(i_ddmaTOffline, VariableOf(*instance, n),
                                                 CGeneratedDescription::OtherValue(n));
    }
    return *instance;
}

std::string Save(CCoreInstance& instance)
{
    std::ostringstream out;
    instance.Model().SerializePersistentData(out);
    return out.str();
}

void Load(CCoreInstance& instance, const std::string& saved)
{
    CDDIMemoryStream in(saved.data(), static_cast<std::int32_t>(saved.size()));
    instance.Model().DeSerializePersistentData(in);
}

[[gnu::noinline]] void TimedLoad(CCoreInstance& instance, const std::string& saved)
{
    Load(instance, saved);
}

bool HoldsTheSavedValues(CCoreInstance& instance, const SGeneratedDevice& device)
{
    for (std::int32_t n = 0; n < device.variables; n += 997) {
        const std::unique_ptr<CDDObject> stored = instance.Store(i_ddmaTOffline).ReadObject(VariableOf(instance, n));
        const CDDVariable* variable = stored ? stored->CastToVariable() : nullptr;
        if (!variable || *variable->getcValue() != CGeneratedDescription::OtherValue(n))
            return false;
    }
    return true;
}

void CountBytes(benchmark::State& state, std::size_t bytes, std::int32_t variables)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["us_per_variable"] = benchmark::Counter(
        1e-6 * variables, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Saves into the kept string's buffer, emptied first.
[[gnu::noinline]] void TimedSave(CCoreInstance& instance, std::string& kept)
{
    kept.clear();
    std::ostringstream out(std::move(kept));
    instance.Model().SerializePersistentData(out);
    kept = std::move(out).str();
}

void BM_SaveDataSet(benchmark::State& state, const SGeneratedDevice& device)
{
    CCoreInstance& instance = FilledInstance(device);
    std::string saved = Save(instance);
    for (auto _ : state) {
        TimedSave(instance, saved);
        benchmark::DoNotOptimize(saved.data());
    }
    CountBytes(state, saved.size(), device.variables);
}

void BM_LoadDataSet(benchmark::State& state, const SGeneratedDevice& device)
{
    const std::string saved = Save(FilledInstance(device));
    CCoreInstance again(device.library);
    Load(again, saved);
    for (auto _ : state)
        TimedLoad(again, saved);
    if (!HoldsTheSavedValues(again, device))
        state.SkipWithError("the loaded data set differs from the saved one");
    CountBytes(state, saved.size(), device.variables);
}

void BM_LoadDataSetFresh(benchmark::State& state, const SGeneratedDevice& device)
{
    const std::string saved = Save(FilledInstance(device));
    bool sameValues = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<CCoreInstance>(device.library);
        state.ResumeTiming();
        TimedLoad(*fresh, saved);
        state.PauseTiming();
        sameValues = sameValues && HoldsTheSavedValues(*fresh, device);
        fresh.reset();
        state.ResumeTiming();
    }
    if (!sameValues)
        state.SkipWithError("the loaded data set differs from the saved one");
    CountBytes(state, saved.size(), device.variables);
}

#define DATA_SET_BENCHMARKS(function)                                                       \
    BENCHMARK_CAPTURE(function, generated_1000, kSmall)->Unit(benchmark::kMillisecond);     \
    BENCHMARK_CAPTURE(function, generated_5000, kMedium)->Unit(benchmark::kMillisecond);    \
    BENCHMARK_CAPTURE(function, generated_20000, kLarge)->Unit(benchmark::kMillisecond)

DATA_SET_BENCHMARKS(BM_SaveDataSet);
DATA_SET_BENCHMARKS(BM_LoadDataSet);
DATA_SET_BENCHMARKS(BM_LoadDataSetFresh);

struct SOfflineWrite {
    const char* library;
    std::int32_t variableId;
    CDDCommonVariant values[2];
};

void BM_WriteOfflineValue(benchmark::State& state, const SOfflineWrite& write)
{
    CCoreInstance instance(write.library);
    const CDDDefinition definition = instance.Definition(write.variableId);
    std::size_t turn = 0;
    for (auto _ : state) {
        if (instance.Model().WriteVariableValue(i_ddmaTOffline, definition, write.values[turn]) != i_BI_SUCCESS) {
            state.SkipWithError("the write failed");
            break;
        }
        turn = 1 - turn;
    }
}

SOfflineWrite GeneratedWrite(const SGeneratedDevice& device)
{
    return {device.library, CGeneratedDescription::VariableId(1),
            {CGeneratedDescription::InitialValue(1), CGeneratedDescription::OtherValue(1)}};
}

const SOfflineWrite kDemoWrite {"demo", demo::kCalPointHi, {CDDCommonVariant(250.0f), CDDCommonVariant(750.0f)}};
const SOfflineWrite kSmallGeneratedWrite = GeneratedWrite(kSmall);
const SOfflineWrite kGeneratedWrite = GeneratedWrite(kMedium);
const SOfflineWrite kLargeGeneratedWrite = GeneratedWrite(kLarge);
BENCHMARK_CAPTURE(BM_WriteOfflineValue, demo, kDemoWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteOfflineValue, generated_1000, kSmallGeneratedWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteOfflineValue, generated_5000, kGeneratedWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteOfflineValue, generated_20000, kLargeGeneratedWrite)->Unit(benchmark::kMicrosecond);

} // namespace
