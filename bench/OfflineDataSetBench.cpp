// Saving and loading the offline data set of the generated device of 5,000
// variables, each of which holds a value other than its default (written
// through the processing model before the timing starts). The data set
// goes through the processing model's SerializePersistentData and
// DeSerializePersistentData as a host saves and loads it, into and out of
// memory.
//
// BM_SaveDataSet writes the whole data set per iteration.
// BM_LoadDataSet reads it into the stores of a fresh device instance; later
// iterations read the same data set into the same stores again, which does
// the same work (every record is matched by name and applied). A run whose
// loaded values differ from the saved ones ends with an error.
// Counters: bytes_per_second and the data set's size in bytes.
//
// BM_WriteOfflineValue changes one float of the data set per iteration, the
// value taking turns between two others, for the demo and the generated
// devices of 1,000 and 5,000 variables: what editing one parameter costs
// as the description grows.
#include "bench/CoreInstance.h"
#include "bench/GeneratedDescription.h"
#include "bench/GeneratedLibrary.h"
#include "core/model/DDVariable.h"
#include "devices/demo/DemoObjectIds.h"
#include "core/values/DDVariantOperators.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using generated::CGeneratedDescription;

CDDDefinition VariableOf(CCoreInstance& instance, std::int32_t n)
{
    return instance.Definition(CGeneratedDescription::VariableId(n));
}

// The generated device with the other value in every variable of its data
// set; built once, kept until the program ends.
CCoreInstance& FilledInstance()
{
    static const std::unique_ptr<CCoreInstance> instance = [] {
        auto filled = std::make_unique<CCoreInstance>(generated::kLibraryName);
        for (std::int32_t n = 0; n < generated::kLibraryVariables; ++n)
            filled->Model().WriteVariableValue(i_ddmaTOffline, VariableOf(*filled, n),
                                               CGeneratedDescription::OtherValue(n));
        return filled;
    }();
    return *instance;
}

std::string Save(CCoreInstance& instance)
{
    std::ostringstream out;
    instance.Model().SerializePersistentData(out);
    return out.str();
}

bool HoldsTheSavedValues(CCoreInstance& instance)
{
    for (std::int32_t n = 0; n < generated::kLibraryVariables; n += 997) {
        const std::unique_ptr<CDDObject> stored = instance.Store(i_ddmaTOffline).ReadObject(VariableOf(instance, n));
        const CDDVariable* variable = stored ? stored->CastToVariable() : nullptr;
        if (!variable || *variable->getcValue() != CGeneratedDescription::OtherValue(n))
            return false;
    }
    return true;
}

void CountBytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_SaveDataSet(benchmark::State& state)
{
    CCoreInstance& instance = FilledInstance();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string saved = Save(instance);
        bytes = saved.size();
        benchmark::DoNotOptimize(saved.data());
    }
    CountBytes(state, bytes);
}
BENCHMARK(BM_SaveDataSet)->Unit(benchmark::kMillisecond);

void BM_LoadDataSet(benchmark::State& state)
{
    const std::string saved = Save(FilledInstance());
    CCoreInstance fresh(generated::kLibraryName);
    for (auto _ : state) {
        std::istringstream in(saved);
        fresh.Model().DeSerializePersistentData(in);
    }
    if (!HoldsTheSavedValues(fresh))
        state.SkipWithError("the loaded data set differs from the saved one");
    CountBytes(state, saved.size());
}
BENCHMARK(BM_LoadDataSet)->Unit(benchmark::kMillisecond);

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
const SOfflineWrite kDemoWrite {"demo", demo::kCalPointHi, {CDDCommonVariant(250.0f), CDDCommonVariant(750.0f)}};
const SOfflineWrite kSmallGeneratedWrite {generated::kSmallLibraryName, CGeneratedDescription::VariableId(1),
                                          {CGeneratedDescription::InitialValue(1), CGeneratedDescription::OtherValue(1)}};
const SOfflineWrite kGeneratedWrite {generated::kLibraryName, CGeneratedDescription::VariableId(1),
                                     {CGeneratedDescription::InitialValue(1), CGeneratedDescription::OtherValue(1)}};
BENCHMARK_CAPTURE(BM_WriteOfflineValue, demo, kDemoWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteOfflineValue, generated_1000, kSmallGeneratedWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteOfflineValue, generated_5000, kGeneratedWrite)->Unit(benchmark::kMicrosecond);

} // namespace
