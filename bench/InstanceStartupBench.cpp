// Start-up of device instances: a fresh library context with its stores and
// processing model loads the device library, prepares its description
// (InitProcessingModel) and disconnects again; for the sample device "demo"
// and for generated descriptions of 1,000, 5,000 and 20,000 variables, which
// show how start-up grows with the description.
//
// BM_StartInstance times one instance per iteration, from construction to
// destruction, the module loaded and released each time as the only user.
// Its memory counters come from one instance built before the timed loop:
//   heap_per_instance   heap the live instance holds (stores, model,
//                       prepared description);
//   peak_rss_growth     peak resident-set growth while it was built,
//                       module code and transient copies included.
// BM_HundredInstances builds 100 instances that stay alive together, as a
// frame with 100 devices of one type holds them: time per instance of the
// build (the teardown is not timed) and the heap each live instance holds.
// It runs for the demo and the 1,000-variable description only: 100
// instances of 5,000 variables would hold some 9 GB (BM_StartInstance gives
// the heap of one).
#include "bench/CoreInstance.h"
#include "bench/GeneratedLibrary.h"
#include "bench/MemoryProbe.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kInstancesInOneProcess = 100;
constexpr const char* kDemoLibrary = "demo";

benchmark::Counter Bytes(double bytes)
{
    return benchmark::Counter(bytes, benchmark::Counter::kDefaults, benchmark::Counter::OneK::kIs1024);
}

void BM_StartInstance(benchmark::State& state, const char* library)
{
    {
        const CMemoryProbe probe;
        std::int64_t heap = 0;
        {
            const CCoreInstance instance(library);
            heap = probe.HeapGrowth();
        }
        state.counters["heap_per_instance"] = Bytes(static_cast<double>(heap));
        state.counters["peak_rss_growth"] = Bytes(static_cast<double>(probe.PeakResidentGrowth()));
    }
    for (auto _ : state) {
        CCoreInstance instance(library);
        benchmark::DoNotOptimize(&instance);
    }
}
BENCHMARK_CAPTURE(BM_StartInstance, demo, kDemoLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartInstance, generated_1000, generated::kSmallLibraryName)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartInstance, generated_5000, generated::kLibraryName)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartInstance, generated_20000, generated::kLargeLibraryName)->Unit(benchmark::kMillisecond);

void BM_HundredInstances(benchmark::State& state, const char* library)
{
    std::int64_t heap = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CMemoryProbe probe;
        state.ResumeTiming();
        std::vector<std::unique_ptr<CCoreInstance>> instances;
        for (int n = 0; n < kInstancesInOneProcess; ++n)
            instances.push_back(std::make_unique<CCoreInstance>(library));
        state.PauseTiming();
        heap = probe.HeapGrowth();
        peak = probe.PeakResidentGrowth();
        instances.clear();
        state.ResumeTiming();
    }
    state.counters["time_per_instance"] = benchmark::Counter(
        kInstancesInOneProcess, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["heap_per_instance"] = Bytes(static_cast<double>(heap) / kInstancesInOneProcess);
    state.counters["peak_rss_per_instance"] = Bytes(static_cast<double>(peak) / kInstancesInOneProcess);
}
BENCHMARK_CAPTURE(BM_HundredInstances, demo, kDemoLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HundredInstances, generated_1000, generated::kSmallLibraryName)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
