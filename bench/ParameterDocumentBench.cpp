// The host's parameter document for a large device: GetParameters over a
// Context of a generated description (1,000, 5,000 and 20,000 variables),
// every variable in the menu "__KVX__ExportedVariables" and
// "GetExportedVariables" = 1 in the process's in-memory registry, so that
// every value is written into the document. The business object is the
// small one below: the Context, FDT state "configured", no bus-master part.
//
// The Context is made once, before the timed loop, by its ProgID as a host
// makes it; each iteration builds one whole document. Report the median of
// repetitions: --benchmark_repetitions=9 --benchmark_report_aggregates_only.
#include "bench/GeneratedLibrary.h"
#include "core/com/Context.h"
#include "host/documents/DocumentsBusinessObject.h"
#include "host/documents/FramoraError.h"
#include "host/documents/ParameterDocument.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/registry/Registry.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

// The DTM business object as far as the parameter document asks it.
class CBenchBusinessObject final : public IDocumentsBusinessObject {
public:
    explicit CBenchBusinessObject(IDDContext* context) : m_context(context) {}

    plat::CComPtr<IDDContext> GetContext() override { return m_context; }
    plat::CComPtr<IDDInformation> CreateContext() override
    {
        plat::CComPtr<IDDInformation> information;
        if (FAILED(m_context->get_Information(information.Out())))
            FramoraError_RaiseError(kFramoraCommunicationFailed, u"No device information");
        return information;
    }
    i_enumFDTDTMState GetFdtDtmState() override { return i_enFDTConfigured; }
    std::int32_t GetStorageState() override { return 1; }
    std::int32_t GetDataSetState() override { return 1; }
    std::int32_t GetActiveModalFunctionId() override { return 0; }
    std::int32_t GetDtmOnlineState(i_enumDDAccessType) override { return 1; }
    bool IsObserverUser() override { return false; }
    bool TakeDataSetLock() override { return true; }
    bool ReleaseDataSetLock() override { return true; }
    std::u16string ComposeBusMasterConfigurationPart() override { return {}; }
    void AnalyzeBusMasterConfigurationPart(std::u16string_view) override {}
    std::u16string SystemTag() override { return u"BENCH"; }
    plat::CComPtr<IFdtContainer> ParentContainer() override { return nullptr; }

private:
    plat::CComPtr<IDDContext> m_context;
};

// A started Context of one device library, disconnected when it goes; the
// Context class is registered in-process while it lives.
class CBenchContext {
public:
    explicit CBenchContext(const char* library) : m_cookie(plat::CClassTable::RegisterInProcess(ContextClassEntry()))
    {
        if (FAILED(plat::CreateInstanceByName(u"Devlore.Context", IDDContext::kIid, m_context.OutVoid())))
            throw std::runtime_error("Devlore.Context cannot be made");
        const std::string name(library);
        if (FAILED(m_context->Init(plat::CBstr(std::u16string(name.begin(), name.end())).Get()))
            || FAILED(m_context->InitProcessingModel()))
            throw std::runtime_error("the Context cannot start " + name);
    }
    ~CBenchContext()
    {
        m_context->Disconnect();
        m_context.Reset();
        plat::CClassTable::RevokeInProcess(m_cookie);
    }
    CBenchContext(const CBenchContext&) = delete;
    CBenchContext& operator=(const CBenchContext&) = delete;

    IDDContext* Get() const { return m_context.Get(); }

private:
    DWORD m_cookie;
    plat::CComPtr<IDDContext> m_context;
};

void EnableExportedVariables()
{
    plat::CRegistryStore& registry = plat::CRegistry::Machine();
    constexpr char16_t key[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
    registry.CreateKey(key);
    registry.SetValue(key, u"GetExportedVariables", plat::CRegistryValue::FromDWord(1));
}

void BM_GetParameters(benchmark::State& state, const char* library)
{
    EnableExportedVariables();
    const CBenchContext context(library);
    CBenchBusinessObject businessObject(context.Get());
    CParameterDocument document(businessObject);
    std::size_t characters = document.GetParameters(u"").size();
    if (characters == 0) {
        state.SkipWithError("the parameter document is empty");
        return;
    }
    for (auto _ : state) {
        const std::u16string text = document.GetParameters(u"");
        benchmark::DoNotOptimize(text.data());
        characters = text.size();
    }
    state.counters["document_characters"] = static_cast<double>(characters);
}

BENCHMARK_CAPTURE(BM_GetParameters, generated_1000, generated::kSmallLibraryName)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetParameters, generated_5000, generated::kLibraryName)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetParameters, generated_20000, generated::kLargeLibraryName)->Unit(benchmark::kMillisecond);

} // namespace
