// One variable read by a panel that MarshalMode 2 sends through a GUI
// marshaler, set against the same read on the Context's own processing
// model: a Context over the sample device, the offline value of the sensor's
// high limit read with IDDProcessingModel::ReadVariable, its wrapper
// released after every read.
//
//   BM_ReadVariableDirect           the Context's processing model: the new
//                                   copy wrapped on the Context's registry;
//   BM_ReadVariableThroughMarshaler the marshaler's face: the definition
//                                   written into a buffer, rebuilt on the
//                                   Context's side, the variable written into
//                                   a reply buffer, rebuilt, copied and
//                                   wrapped on the marshaler's registry, both
//                                   buffers freed.
//
// The difference is what the marshaled road adds per read; both count the
// heap allocations per read.
#include "bench/AllocationCounter.h"
#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/Context.h"
#include "core/com/DDGUIMarshaler.h"
#include "core/com/ObjectShells.h"
#include "devices/demo/DemoObjectIds.h"
#include "platform/com/Bstr.h"
#include "platform/loop/EventLoop.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// A Context with the sample device, a panel's GUI marshaler bound to it and
// the wrapped definition the panel reads.
class CMarshaledPanel {
public:
    CMarshaledPanel()
    {
        const LONG thread = static_cast<LONG>(plat::CEventLoop::Current().ThreadId());
        m_ok = m_context->Init(plat::CBstr(u"demo").Get()) == S_OK && m_context->InitProcessingModel() == S_OK &&
               m_marshaler->Init(m_context.Get(), thread) == S_OK && m_marshaler->Advise(m_panel.Get(), &m_panelId) == S_OK &&
               m_context->get_ProcessingModel(m_direct.Out()) == S_OK &&
               m_marshaler->get_ProcessingModel(m_marshaled.Out()) == S_OK && LimitDefinition();
    }
    ~CMarshaledPanel()
    {
        m_definition.Reset();
        m_marshaled.Reset();
        m_direct.Reset();
        m_marshaler->Unadvise(m_panelId);
        m_marshaler.Reset();
        m_context->Disconnect();
    }
    CMarshaledPanel(const CMarshaledPanel&) = delete;
    CMarshaledPanel& operator=(const CMarshaledPanel&) = delete;

    // One read on `model`, its wrapper released; false when no variable came back.
    bool Read(IDDProcessingModel& model)
    {
        ICDDVariable* variable = nullptr;
        if (model.ReadVariable(i_ddmaTOffline, m_definition.Get(), &variable) != S_OK || !variable)
            return false;
        variable->Release();
        return true;
    }

    // Reads once outside the timing; false, with the run skipped, when
    // anything failed.
    bool FirstReadSucceeds(benchmark::State& state, IDDProcessingModel& model)
    {
        if (m_ok && Read(model))
            return true;
        state.SkipWithError("the Context, the marshaler or the first read failed");
        return false;
    }

    IDDProcessingModel& Direct() { return *m_direct.Get(); }
    IDDProcessingModel& Marshaled() { return *m_marshaled.Get(); }

private:
    bool LimitDefinition()
    {
        plat::CComPtr<IDDStatus> status;
        return m_context->get_Status(i_ddmaTOffline, status.Out()) == S_OK &&
               status->get_DefinitionById(demo::kSensorHiLim, m_definition.Out()) == S_OK && m_definition;
    }

    plat::CComPtr<CContext> m_context = plat::CreateComObject<CContext>();
    plat::CComPtr<DDGUIMarshaler> m_marshaler = plat::CreateComObject<DDGUIMarshaler>();
    // The panel advised on the marshaler (so that its last Unadvise lets
    // the Context go): a sink that answers nothing.
    plat::CComPtr<dtm::CObjectShell<IDDGUI>> m_panel = plat::CreateComObject<dtm::CObjectShell<IDDGUI>>();
    LONG m_panelId = 0;
    plat::CComPtr<IDDProcessingModel> m_direct;
    plat::CComPtr<IDDProcessingModel> m_marshaled;
    plat::CComPtr<ICDDDefinition> m_definition;
    bool m_ok = false;
};

void RunReads(benchmark::State& state, IDDProcessingModel& (CMarshaledPanel::*face)())
{
    CMarshaledPanel panel;
    IDDProcessingModel& model = (panel.*face)();
    if (!panel.FirstReadSucceeds(state, model))
        return;
    const std::uint64_t before = bench::HeapAllocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(panel.Read(model));
    state.counters["allocations_per_read"] =
        benchmark::Counter(static_cast<double>(bench::HeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_ReadVariableDirect(benchmark::State& state) { RunReads(state, &CMarshaledPanel::Direct); }
BENCHMARK(BM_ReadVariableDirect)->Unit(benchmark::kMicrosecond);

void BM_ReadVariableThroughMarshaler(benchmark::State& state) { RunReads(state, &CMarshaledPanel::Marshaled); }
BENCHMARK(BM_ReadVariableThroughMarshaler)->Unit(benchmark::kMicrosecond);

} // namespace
