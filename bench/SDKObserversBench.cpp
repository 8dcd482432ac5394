// The SDK observer manager's service order at the size of a large device:
// 5,000 observed definitions with an online and an offline slot each,
// 10,000 pairs and the cycle marker. Every Enable moves a pair to the
// front and every served slot advances the ring, on the GUI thread inside
// a batch's 32 ms, so each call must stay far below that.
//
// - BM_ServiceRingMoveToFront: pairs at random places moved to the front.
// - BM_ServiceRingMoveToFrontFromBack: the last pair (the marker passed
//   over), the longest search, moved to the front.
// - BM_ServiceRingAdvance: the front pair sent to the back.
// - BM_ServiceRingFirstEntryOfAccess: while a read is pending, the first
//   offline pair, behind all 5,000 online pairs, pulled to the front, then
//   the ring advanced as the batch does after serving it; the queue is
//   set up again (untimed) when no offline pair is left in front of the
//   marker.
#include "sdk/ObserverQueue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kDefinitions = 5000;

// Every online pair, then every offline pair, then the marker.
ObserverQueue OnlineThenOfflineQueue()
{
    ObserverQueue queue;
    for (std::int32_t access : {ServiceRing::kOnline, ServiceRing::kOffline})
        for (std::int32_t id = 1; id <= kDefinitions; ++id)
            queue.Insert(id, ObserverEntry{}, access);
    queue.Advance();
    return queue;
}

std::vector<SServicePair> RandomPairs(std::size_t count)
{
    std::mt19937 random(5000);
    std::uniform_int_distribution<std::int32_t> id(1, kDefinitions);
    std::uniform_int_distribution<std::int32_t> access(ServiceRing::kOnline, ServiceRing::kOffline);
    std::vector<SServicePair> pairs(count);
    for (SServicePair& pair : pairs)
        pair = {id(random), access(random)};
    return pairs;
}

void BM_ServiceRingMoveToFront(benchmark::State& state)
{
    ObserverQueue queue = OnlineThenOfflineQueue();
    const std::vector<SServicePair> pairs = RandomPairs(4096);
    std::size_t next = 0;
    for (auto _ : state) {
        const SServicePair& pair = pairs[next++ % pairs.size()];
        queue.MoveToFront(pair.id, pair.access);
        benchmark::DoNotOptimize(queue.FrontPair());
    }
    state.counters["pairs"] = static_cast<double>(queue.Ring().Size());
}
BENCHMARK(BM_ServiceRingMoveToFront);

void BM_ServiceRingMoveToFrontFromBack(benchmark::State& state)
{
    ObserverQueue queue = OnlineThenOfflineQueue();
    for (auto _ : state) {
        auto last = std::prev(queue.Ring().end());
        if (last->access == ServiceRing::kMarkerAccessType)
            --last;
        const SServicePair back = *last;
        queue.MoveToFront(back.id, back.access);
        benchmark::DoNotOptimize(queue.FrontPair());
    }
}
BENCHMARK(BM_ServiceRingMoveToFrontFromBack);

void BM_ServiceRingAdvance(benchmark::State& state)
{
    ObserverQueue queue = OnlineThenOfflineQueue();
    for (auto _ : state) {
        queue.Advance();
        benchmark::DoNotOptimize(queue.FrontPair());
    }
}
BENCHMARK(BM_ServiceRingAdvance);

void BM_ServiceRingFirstEntryOfAccess(benchmark::State& state)
{
    const ObserverQueue initial = OnlineThenOfflineQueue();
    ObserverQueue queue = initial;
    for (auto _ : state) {
        ObserverEntry* entry = queue.FirstEntryOfAccess(ServiceRing::kOffline);
        benchmark::DoNotOptimize(entry);
        if (entry) {
            queue.Advance();
            continue;
        }
        state.PauseTiming();
        queue = initial;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ServiceRingFirstEntryOfAccess);

} // namespace
