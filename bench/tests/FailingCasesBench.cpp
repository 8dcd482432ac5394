// Cases that fail on purpose, for the test of the benchmark programs' main
// function (ExpectFailedCases.cmake): one measures, one reports an error, and
// one needs a device library that no folder holds.
#include "bench/CoreInstance.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Measures(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}

void BM_ReportsAnError(benchmark::State& state)
{
    for (auto _ : state)
        state.SkipWithError("the case found a wrong result");
}

void BM_NeedsAMissingDeviceLibrary(benchmark::State& state)
{
    const CCoreInstance instance("no_such_device_library");
    for (auto _ : state)
        benchmark::DoNotOptimize(&instance);
}

BENCHMARK(BM_Measures)->Iterations(1);
BENCHMARK(BM_ReportsAnError)->Iterations(1);
BENCHMARK(BM_NeedsAMissingDeviceLibrary)->Iterations(1);

} // namespace
