// Start-up of device instances through the automation layer, beside
// BM_StartInstance (the core assembled directly, CCoreInstance): a Context
// made by its ProgID ("Devlore.Context", registered in-process), Init with
// the device name and InitProcessingModel; the iteration ends with
// Disconnect and the last Release. For the sample device "demo" and the
// 5,000-variable generated description.
//
// BM_StartContext times one Context per iteration. Its memory counters come
// from one Context built before the timed loop:
//   heap_per_instance   heap the live Context holds (its core, tracer, GUI
//                       dispatcher, registry and the prepared description);
//   peak_rss_growth     peak resident-set growth while it was built.
#include "bench/GeneratedLibrary.h"
#include "bench/MemoryProbe.h"
#include "core/com/Context.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

// A started Context of one device library, disconnected and released when
// it goes.
class CStartedContext {
public:
    explicit CStartedContext(const char* library)
    {
        if (FAILED(plat::CreateInstanceByName(u"Devlore.Context", IDDContext::kIid, m_context.OutVoid())))
            throw std::runtime_error("Devlore.Context cannot be made");
        const std::string name(library);
        if (FAILED(m_context->Init(plat::CBstr(std::u16string(name.begin(), name.end())).Get())) ||
            FAILED(m_context->InitProcessingModel()))
            throw std::runtime_error("the Context cannot start " + name);
    }
    ~CStartedContext() { m_context->Disconnect(); }
    CStartedContext(const CStartedContext&) = delete;
    CStartedContext& operator=(const CStartedContext&) = delete;

private:
    plat::CComPtr<IDDContext> m_context;
};

// The Context's class, by ProgID, while the benchmark runs.
class CContextClassRegistration {
public:
    CContextClassRegistration() : m_cookie(plat::CClassTable::RegisterInProcess(ContextClassEntry())) {}
    ~CContextClassRegistration() { plat::CClassTable::RevokeInProcess(m_cookie); }
    CContextClassRegistration(const CContextClassRegistration&) = delete;
    CContextClassRegistration& operator=(const CContextClassRegistration&) = delete;

private:
    DWORD m_cookie;
};

benchmark::Counter ContextBytes(double bytes)
{
    return benchmark::Counter(bytes, benchmark::Counter::kDefaults, benchmark::Counter::OneK::kIs1024);
}

void BM_StartContext(benchmark::State& state, const char* library)
{
    const CContextClassRegistration registration;
    {
        const CMemoryProbe probe;
        std::int64_t heap = 0;
        {
            const CStartedContext context(library);
            heap = probe.HeapGrowth();
        }
        state.counters["heap_per_instance"] = ContextBytes(static_cast<double>(heap));
        state.counters["peak_rss_growth"] = ContextBytes(static_cast<double>(probe.PeakResidentGrowth()));
    }
    for (auto _ : state) {
        CStartedContext context(library);
        benchmark::DoNotOptimize(&context);
    }
}
BENCHMARK_CAPTURE(BM_StartContext, demo, "demo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartContext, generated_5000, generated::kLibraryName)->Unit(benchmark::kMillisecond);

} // namespace
