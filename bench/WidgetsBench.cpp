// The display panel's parameter items under a cyclic refresh: a value
// written to a shown dynamic double row (the item flips the row's state
// picture, the row converts and shows the value, the loop repaints), and an
// unchanged state written again (nothing to do, nothing repainted).
// Counter: writes_per_second. And the layout of a panel of 1,000 rows:
// everything placed, and an adjusting pass that finds nothing to change.
#include "platform/loop/EventLoop.h"
#include "platform/ui/host/TopLevelSite.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/KVXCollection.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXParam.h"

#include <benchmark/benchmark.h>

namespace {

// The thread's loop run until it is idle: the repaints the writes asked for.
void Settle()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    while (loop.PumpOnce() != 0) {
    }
}

// A shown panel with one dynamic double row, shown too.
class CShownRow {
public:
    CShownRow()
    {
        m_site.Create(CKVXDisplay::kProgId, 400 * 15, 300 * 15);
        m_site.Show();
        auto& panel = dynamic_cast<CKVXDisplay&>(*m_site.Control());
        plat::CComPtr<IDispatch> added;
        panel.ItemCollection().AddParameter(nullptr, kvxTypeDouble, nullptr, added.Out());
        m_item = dynamic_cast<clsKVXParam*>(added.Get());
        panel.ItemArea().SetVisible(true);
        m_item->Row()->Move(0, 0, 380, 21);
        m_item->Row()->SetVisible(true);
        m_item->SetParamState(kvxStateDynamic);
        Settle();
    }
    ~CShownRow() { m_site.Destroy(); }

    clsKVXParam& Item() { return *m_item; }

private:
    CFieldwidgetsRegistration m_registration;
    plat::CTopLevelSite m_site;
    plat::CComPtr<clsKVXParam> m_item;
};

void ParamValueWriteOnADynamicDoubleRow(benchmark::State& state)
{
    CShownRow shown;
    double value = 0;
    for (auto _ : state) {
        value += 0.25;
        shown.Item().SetParamValue(plat::CVariant(value));
        Settle();
    }
    state.counters["writes_per_second"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ParamValueWriteOnADynamicDoubleRow);

void UnchangedParamStateWrite(benchmark::State& state)
{
    CShownRow shown;
    for (auto _ : state) {
        shown.Item().SetParamState(kvxStateDynamic);
        Settle();
    }
    state.counters["writes_per_second"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(UnchangedParamStateWrite);

// A shown panel of 1,000 shown double rows with automatic label and unit columns.
class CThousandRows {
public:
    CThousandRows()
    {
        m_site.Create(CKVXDisplay::kProgId, 400 * 15, 600 * 15);
        m_site.Show();
        m_panel = &dynamic_cast<CKVXDisplay&>(*m_site.Control());
        for (int row = 0; row < 1000; ++row) {
            plat::CComPtr<IDispatch> added;
            m_panel->ItemCollection().AddParameter(nullptr, kvxTypeDouble, nullptr, added.Out());
            dynamic_cast<clsKVXParam&>(*added.Get()).Row()->SetVisible(true);
        }
        m_panel->SetColumnLayout(0, 1, 0, 0.1f);
        Settle();
    }
    ~CThousandRows() { m_site.Destroy(); }

    CKVXDisplay& Panel() { return *m_panel; }

private:
    CFieldwidgetsRegistration m_registration;
    plat::CTopLevelSite m_site;
    CKVXDisplay* m_panel = nullptr;
};

void LayoutOfAThousandRows(benchmark::State& state)
{
    CThousandRows panel;
    for (auto _ : state) {
        panel.Panel().LayoutControls(VARIANT_FALSE);
        Settle();
    }
}
BENCHMARK(LayoutOfAThousandRows)->Unit(benchmark::kMillisecond);

void UnchangedAdjustingLayoutOfAThousandRows(benchmark::State& state)
{
    CThousandRows panel;
    for (auto _ : state)
        panel.Panel().LayoutControls(VARIANT_TRUE);
}
BENCHMARK(UnchangedAdjustingLayoutOfAThousandRows)->Unit(benchmark::kMillisecond);

} // namespace
