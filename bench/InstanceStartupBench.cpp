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
// BM_ManyDemoInstances starts 1,000 and 10,000 instances of the sample
// device in one process, all alive together, then tears them down: the
// time is the start (per instance in start_per_instance), the teardown is
// timed apart (teardown_per_instance); peak_rss_growth is the growth of
// the process's peak resident set over the start, in total and per
// instance.
#include "bench/CoreInstance.h"
#include "bench/GeneratedLibrary.h"
#include "bench/MemoryProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ManyDemoInstances(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    double teardown = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        const CMemoryProbe probe;
        std::vector<std::unique_ptr<CCoreInstance>> instances;
        instances.reserve(count);
        const auto started = std::chrono::steady_clock::now();
        for (std::size_t n = 0; n < count; ++n)
            instances.push_back(std::make_unique<CCoreInstance>(kDemoLibrary));
        state.SetIterationTime(SecondsSince(started));
        peak = probe.PeakResidentGrowth();
        const auto tearingDown = std::chrono::steady_clock::now();
        instances.clear();
        teardown = SecondsSince(tearingDown);
    }
    const double instances = static_cast<double>(count);
    state.counters["start_per_instance"] = benchmark::Counter(
        instances, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["teardown_per_instance"] = teardown / instances;
    state.counters["peak_rss_growth"] = Bytes(static_cast<double>(peak));
    state.counters["peak_rss_per_instance"] = Bytes(static_cast<double>(peak) / instances);
}
BENCHMARK(BM_ManyDemoInstances)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
