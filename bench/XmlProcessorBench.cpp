// The FDT parameter document of the 5,000-variable generated description
// (and of the sample device): the XML processor made by its ProgID from the
// registered Hostkit module, bound to a started Context, GetParameters once
// per iteration.
//
// Counters, from one document written before the timed loop (after a first
// one, whose reads leave the core's attributes calculated):
//   document_bytes    the size of the document (UTF-16) in bytes;
//   peak_rss_growth   the process's peak resident-set growth while it was
//                     written (the writer's output buffer, the objects read
//                     for it and the result string);
//   heap_left         heap still held once the document is freed (none:
//                     a document keeps nothing).
#include "bench/GeneratedLibrary.h"
#include "bench/MemoryProbe.h"
#include "core/com/Context.h"
#include "hostkit/HostkitLib.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

// A Context of one device library and the processor bound to it, made by
// their ProgIDs; the Context is disconnected when it goes.
class CBoundXmlProcessor {
public:
    explicit CBoundXmlProcessor(const char* library)
        : m_contextClass(plat::CClassTable::RegisterInProcess(ContextClassEntry()))
    {
        std::string error;
        if (FAILED(plat::RegisterServerModule(HOSTKIT_MODULE, error)))
            throw std::runtime_error("Hostkit cannot be registered: " + error);
        const std::string name(library);
        const std::u16string wideName(name.begin(), name.end());
        if (FAILED(plat::CreateInstanceByName(u"Devlore.Context", IDDContext::kIid, m_context.OutVoid()))
            || FAILED(m_context->Init(plat::CBstr(wideName).Get())) || FAILED(m_context->InitProcessingModel()))
            throw std::runtime_error("the Context cannot start " + name);
        if (FAILED(plat::CreateInstanceByName(u"Hostkit.KVXPBXMLProcessor", IKVXPBXMLProcessor::kIid,
                                              m_processor.OutVoid()))
            || FAILED(m_processor->Initialize(m_context.Get(), plat::CBstr(wideName).Get(), plat::CBstr(u"en").Get())))
            throw std::runtime_error("the XML processor cannot be bound to " + name);
    }
    ~CBoundXmlProcessor()
    {
        m_processor.Reset();
        m_context->Disconnect();
        m_context.Reset();
        plat::CClassTable::RevokeInProcess(m_contextClass);
    }
    CBoundXmlProcessor(const CBoundXmlProcessor&) = delete;
    CBoundXmlProcessor& operator=(const CBoundXmlProcessor&) = delete;

    // The document's length; throws when the processor fails.
    UINT WriteParameters() const
    {
        BSTR document = nullptr;
        if (FAILED(m_processor->GetParameters(nullptr, &document)))
            throw std::runtime_error("GetParameters failed");
        const UINT length = SysStringLen(document);
        SysFreeString(document);
        return length;
    }

private:
    DWORD m_contextClass;
    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IKVXPBXMLProcessor> m_processor;
};

benchmark::Counter Bytes(double bytes)
{
    return benchmark::Counter(bytes, benchmark::Counter::kDefaults, benchmark::Counter::OneK::kIs1024);
}

void BM_GetParameters(benchmark::State& state, const char* library)
{
    const CBoundXmlProcessor processor(library);
    processor.WriteParameters();
    {
        const CMemoryProbe probe;
        state.counters["document_bytes"] = Bytes(2.0 * processor.WriteParameters());
        state.counters["peak_rss_growth"] = Bytes(static_cast<double>(probe.PeakResidentGrowth()));
        state.counters["heap_left"] = Bytes(static_cast<double>(probe.HeapGrowth()));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(processor.WriteParameters());
}
BENCHMARK_CAPTURE(BM_GetParameters, demo, "demo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetParameters, generated_5000, generated::kLibraryName)->Unit(benchmark::kMillisecond);

} // namespace
