// Writing and reading a device description of 5,000 variables (Int, Float,
// Enumerator and ASCII types with ranges, dedicated values, enumerators and
// string options) and the commands that read them, as one object set.
// Counters: bytes_per_second of the binary form, objects_per_second of top
// objects.
#include "core/model/DDObjectSet.h"
#include "core/values/DDPersistent.h"
#include "testsupport/SyntheticDescription.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

constexpr std::int32_t kVariables = 5000;

const CDDObjectSet& Description()
{
    static const CDDObjectSet description = synthetic::VariablesAndCommands(kVariables);
    return description;
}

std::string BytesOf(const CDDObjectSet& set)
{
    std::ostringstream out;
    set.Serialize(out);
    return out.str();
}

void CountThroughput(benchmark::State& state, std::size_t bytes, std::size_t objects)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["objects_per_second"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["objects"] = static_cast<double>(objects);
}

void BM_SerializeDescription(benchmark::State& state)
{
    const CDDObjectSet& description = Description();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string written = BytesOf(description);
        bytes = written.size();
        benchmark::DoNotOptimize(written.data());
    }
    CountThroughput(state, bytes, static_cast<std::size_t>(description.getCount()));
}
BENCHMARK(BM_SerializeDescription)->Unit(benchmark::kMillisecond);

void BM_DeserializeDescription(benchmark::State& state)
{
    const std::string bytes = BytesOf(Description());
    std::int32_t objects = 0;
    for (auto _ : state) {
        std::istringstream in(bytes);
        CDDObjectSet read;
        CDDPersistent::ReadExpected(in, read, "Deserialize", "Deserialize_Object");
        objects = read.getCount();
        benchmark::DoNotOptimize(objects);
    }
    CountThroughput(state, bytes.size(), static_cast<std::size_t>(objects));
}
BENCHMARK(BM_DeserializeDescription)->Unit(benchmark::kMillisecond);

} // namespace
