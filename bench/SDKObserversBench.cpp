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
// - BM_ObserverBatchOfflineVariables: the observer manager itself over the
//   Context of the 5,000-variable generated device ("generated_5000",
//   offline), every variable observed offline and enabled, one batch
//   (OnTimer) per iteration on the process clock, as the 100 ms timer runs
//   them; a batch that reaches the cycle marker ends there. The
//   20,000-variable device shows the budget ending the batches. Counters: slots_per_batch (the slots a batch served),
//   us_per_slot (the batches' time over the slots they served) and
//   max_overrun_ms (the longest batch beyond its 32 ms budget). Each slot
//   asks the processing model for the variable's validity and the
//   variable, and the offline store whether it is available.
#include "bench/GeneratedDescription.h"
#include "bench/GeneratedLibrary.h"
#include "core/com/Context.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "sdk/KVXObserverManager.h"
#include "sdk/ObserverQueue.h"
#include "sdk/SDKDDObjectID.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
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

// An object observer's update face that takes what it is handed and keeps
// nothing.
class CIdleObserverUpdate final
    : public plat::CDispatchObject<CIdleObserverUpdate, plat::CPlainRefCount, ISDKObjectObserverUpdate> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CIdleObserverUpdate, ISDKObjectObserverUpdate>();
    }

    HRESULT Update(ICDDObject*) override { return S_OK; }
    HRESULT Initialize(ISDKDDObjectID*, LONG, ISDKObserverManagerCB*, IDDContext*) override { return S_OK; }
};

// The generated device's Context, by ProgID (registered in-process), and
// an observer manager over it with every variable observed offline and
// enabled, the first batch run (it sends the cycle marker behind them).
class CObservedDevice {
public:
    CObservedDevice(const std::string& name, std::int32_t variables)
        : m_cookie(plat::CClassTable::RegisterInProcess(ContextClassEntry()))
    {
        if (FAILED(plat::CreateInstanceByName(u"Devlore.Context", IDDContext::kIid, m_context.OutVoid())) ||
            FAILED(m_context->Init(plat::CBstr(std::u16string(name.begin(), name.end())).Get())) ||
            FAILED(m_context->InitProcessingModel()))
            throw std::runtime_error("the Context cannot start " + name);
        m_manager = plat::CreateComObject<CKVXObserverManager>();
        if (m_manager->Initialize(m_context.Get(), nullptr) != S_OK)
            throw std::runtime_error("the observer manager cannot start");
        m_manager->SetObserverFactory([](CSDKObjectObserver*&) {
            return plat::CComPtr<ISDKObjectObserverUpdate>(plat::CreateComObject<CIdleObserverUpdate>().Get());
        });
        for (std::int32_t n = 0; n < variables; ++n)
            Observe(generated::CGeneratedDescription::VariableId(n));
        m_manager->OnTimer();
    }
    ~CObservedDevice()
    {
        VARIANT_BOOL answer = VARIANT_FALSE;
        m_manager->Disconnect(&answer);
        m_manager.Reset();
        m_context->Disconnect();
        m_context.Reset();
        plat::CClassTable::RevokeInProcess(m_cookie);
    }
    CObservedDevice(const CObservedDevice&) = delete;
    CObservedDevice& operator=(const CObservedDevice&) = delete;

    CKVXObserverManager& Manager() { return *m_manager; }
    std::size_t Observed() const { return m_manager->Queue().EntryCount(); }

private:
    void Observe(std::int32_t id)
    {
        const plat::CComPtr<ISDKDDObjectID> objectId = CreateSDKDDObjectID(1, id);
        plat::CComPtr<ISDKObjectObserver> observer;
        m_manager->GetObjectObserver(objectId.Get(), observer.Out());
        m_manager->Enable(id, i_ddmaTOffline);
    }

    DWORD m_cookie;
    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<CKVXObserverManager> m_manager;
};

// The batches only rotate the ring: the slots a batch served follow from
// the front pair's place in the ring before and after it, less the cycle
// marker when the batch passed it (completing the cycle).
class CRingPlaces {
public:
    explicit CRingPlaces(const ServiceRing& ring)
    {
        for (const SServicePair& pair : ring)
            m_places[pair.id] = static_cast<std::int32_t>(m_places.size());
    }

    std::int32_t Served(const SServicePair& before, const SServicePair& after) const
    {
        const auto size = static_cast<std::int32_t>(m_places.size());
        const std::int32_t start = m_places.at(before.id);
        const std::int32_t moved = (m_places.at(after.id) - start + size) % size;
        // A batch serves one slot at least: back at the same place, it
        // served the whole cycle.
        if (moved == 0)
            return size - 1;
        const std::int32_t marker = (m_places.at(ServiceRing::kMarkerId) - start + size) % size;
        return marker < moved ? moved - 1 : moved;
    }

private:
    std::unordered_map<std::int32_t, std::int32_t> m_places;
};

void BM_ObserverBatchOfflineVariables(benchmark::State& state, const char* library, std::int32_t variables)
{
    CObservedDevice device(library, variables);
    if (static_cast<std::int32_t>(device.Observed()) != variables) {
        state.SkipWithError("not every variable is observed");
        return;
    }
    CKVXObserverManager& manager = device.Manager();
    const CRingPlaces places(manager.Queue().Ring());
    std::int64_t slots = 0;
    std::int64_t batches = 0;
    double seconds = 0;
    double longest = 0;
    for (auto _ : state) {
        const SServicePair before = manager.Queue().FrontPair();
        const auto start = std::chrono::steady_clock::now();
        manager.OnTimer();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        slots += places.Served(before, manager.Queue().FrontPair());
        seconds += elapsed;
        longest = std::max(longest, elapsed);
        ++batches;
    }
    if (slots == 0) {
        state.SkipWithError("no slot was served");
        return;
    }
    state.counters["slots_per_batch"] = static_cast<double>(slots) / static_cast<double>(batches);
    state.counters["us_per_slot"] = seconds * 1e6 / static_cast<double>(slots);
    state.counters["max_overrun_ms"] = std::max(0.0, longest * 1e3 - CKVXObserverManager::kBatchBudgetMs);
}
BENCHMARK_CAPTURE(BM_ObserverBatchOfflineVariables, generated_5000, generated::kLibraryName,
                  generated::kLibraryVariables)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK_CAPTURE(BM_ObserverBatchOfflineVariables, generated_20000, generated::kLargeLibraryName, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

} // namespace
