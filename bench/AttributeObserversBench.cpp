// One update of a variable observed by all 15 attribute kinds a variable
// allows, one enabled sink each: the object observer copies the object and
// every attribute observer builds its payload, tests it and calls its sink.
// The batch hands such updates over within its 32 ms; at most 100 µs per
// update lets it feed 300 fully observed variables.
//
// - BM_ObjectObserverUpdateAllVariableKinds: a float variable with a
//   scaling factor, a range, a unit and a label, its value changed before
//   every update so that Value dispatches each time.
#include "core/automation/Wrappers.h"
#include "core/model/DDVariable.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "sdk/SDKObjectObserver.h"
#include "sdk/SDKObserver.h"
#include "sdk/attributes/AttributeObserverFactory.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class CCountingSink final
    : public plat::CDispatchObject<CCountingSink, plat::CPlainRefCount, ISDKObserverCallback> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CCountingSink, ISDKObserverCallback>();
    }
    HRESULT Update(LONG, VARIANT) override
    {
        ++updates;
        return S_OK;
    }

    long updates = 0;
};

CDDVariable* MeasuredVariable()
{
    auto* variable = new CDDVariable(CDDDefinition(11, "PRESSURE", ddoKVariableDef));
    CDDType type(ddvTFloat);
    type.putScalingFactor(2.0);
    type.putMaxRangeNo(0);
    type.putMinMaxValue(0, CDDCommonVariant(-100.0F), CDDCommonVariant(1000.0F));
    type.putDisplayFormat("%.2f");
    variable->putTypeInfo(type);
    variable->putConstantUnit("kPa|de|kPa");
    variable->putLabel("Pressure|de|Druck");
    variable->putValue(CDDCommonVariant(1.0F));
    return variable;
}

void BM_ObjectObserverUpdateAllVariableKinds(benchmark::State& state)
{
    CObjectRegistry registry;
    CDDVariable* variable = MeasuredVariable();
    const plat::CComPtr<ICDDVariable> wrapped =
        plat::CComPtr<ICDDVariable>::Adopt(WrapAs<ICDDVariable>(variable, {.registry = &registry, .owner = variable}));
    const plat::CComPtr<ICDDObject> object = wrapped.As<ICDDObject>();

    const plat::CComPtr<CSDKObjectObserver> parent = plat::CreateComObject<CSDKObjectObserver>();
    const plat::CComPtr<CCountingSink> sink = plat::CreateComObject<CCountingSink>();
    // The parent's kind table, as CreateObserver fills it for an initialised
    // object observer, and the clients' references.
    std::vector<plat::CComPtr<ISDKObserverCallback>> kindTable;
    std::vector<plat::CComPtr<CSDKObserver>> observers;
    for (const LONG kind : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 20, 21}) {
        observers.push_back(CreateAttributeObserver(kind));
        kindTable.emplace_back(observers.back().Get());
        observers.back()->ConnectParent(kind, parent.Get());
        LONG handle = 0;
        observers.back()->Attach(kind, sink.Get(), &handle);
        observers.back()->Enable(handle);
    }
    float value = 0.0F;
    for (auto _ : state) {
        variable->putValue(CDDCommonVariant(value += 1.0F));
        parent->Update(object.Get());
    }
    benchmark::DoNotOptimize(sink->updates);
    state.counters["sink calls per update"] =
        benchmark::Counter(static_cast<double>(sink->updates) / static_cast<double>(state.iterations()));
    kindTable.clear();
    for (const plat::CComPtr<CSDKObserver>& observer : observers)
        parent->Detach(observer->ParentHandle());
}
BENCHMARK(BM_ObjectObserverUpdateAllVariableKinds)->Unit(benchmark::kMicrosecond);

} // namespace
