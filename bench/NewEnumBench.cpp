// _NewEnum of a definition-set wrapper over the definitions of every top
// object of the generated description of 5,000 variables (its variables,
// commands, shared objects and upload menu): the enumerator made, walked to
// the end and released, with every element wrapper it made. Counter:
// elements_per_second.
#include "bench/GeneratedDescription.h"
#include "core/automation/Wrappers.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr std::int32_t kVariables = 5000;

CDDDefinitionSet* DefinitionsOf(const generated::CGeneratedDescription& description)
{
    auto* definitions = new CDDDefinitionSet;
    const CDDObjectSet& objects = description.Objects();
    for (auto entry = objects.getcBegin(); entry != objects.getcEnd(); ++entry)
        definitions->Insert(*entry->second.getcPtr()->getcDefinition());
    return definitions;
}

void NewEnumOverTheDefinitionSet(benchmark::State& state)
{
    const generated::CGeneratedDescription description(kVariables);
    CObjectRegistry registry;
    CDDDefinitionSet* definitions = DefinitionsOf(description);
    auto set = plat::CComPtr<ICDDDefinitionSet>::Adopt(WrapCDDDefinitionSet(definitions, &registry, definitions));
    const auto elements = static_cast<std::size_t>(definitions->getCount());
    for (auto _ : state) {
        plat::CComPtr<IUnknown> unknown;
        if (set->get__NewEnum(unknown.Out()) != S_OK)
            state.SkipWithError("_NewEnum failed");
        plat::CComPtr<IEnumVARIANT> enumerator;
        unknown->QueryInterface(IEnumVARIANT::kIid, enumerator.OutVoid());
        plat::CVariant element;
        std::size_t walked = 0;
        while (enumerator->Next(1, &element, nullptr) == S_OK) {
            element.Clear();
            ++walked;
        }
        if (walked != elements)
            state.SkipWithError("the enumerator lost elements");
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["elements_per_second"] =
        benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(NewEnumOverTheDefinitionSet)->Unit(benchmark::kMillisecond);

} // namespace
