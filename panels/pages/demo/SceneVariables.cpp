/*
 * Builds hand-made device variables. TypeOf turns a spec's kind and enumerator descriptions into a
 * type. MakeSceneVariable gives the variable a fresh definition id, fills in its label, help,
 * value and state, and hands it to the registry's wrapper.
 */
#include "panels/pages/demo/SceneVariables.h"

#include "core/automation/Wrappers.h"

namespace hostpanels::demo {

namespace {

// Enumerators count 1, 2, 3, …; bit enumerators take the bits 1, 2, 4, ….
CDDType TypeOf(const SSceneVariable& spec)
{
    CDDType type(spec.kind);
    // A bit-enumerator kind always gets a bit set, even an empty one. Other kinds get an
    // enumerator set only when descriptions are given, valued 1, 2, 3 in list order.
    const bool bits = spec.kind == ddvTBitEnumerator;
    std::int32_t value = 1;
    if (bits) {
        CDDBitEnumeratorSet set;
        for (const char* description : spec.enumerators) {
            CDDBitEnumerator enumerator(value);
            enumerator.putDescription(description);
            set.Add(enumerator);
            // Doubling gives each description its own bit: three descriptions get 1, 2 and 4.
            value *= 2;
        }
        type.putBitEnumeratorSet(set);
    } else if (!spec.enumerators.empty()) {
        CDDEnumeratorSet set;
        for (const char* description : spec.enumerators) {
            CDDEnumerator enumerator(value++);
            enumerator.putDescription(description);
            set.Add(enumerator);
        }
        type.putEnumeratorSet(set);
    }
    return type;
}

} // namespace

plat::CComPtr<ICDDVariable> MakeSceneVariable(CObjectRegistry& registry, const SSceneVariable& spec)
{
    // Ids are shared across all calls, starting at 5000 and growing by one per variable, so three
    // variables get 5000, 5001 and 5002.
    static std::int32_t nextId = 5000;
    auto* variable = new CDDVariable(CDDDefinition(nextId++, spec.name, ddoKVariableDef));
    variable->putTypeInfo(TypeOf(spec));
    variable->putLabel(spec.label);
    variable->putHelp(spec.help);
    variable->putValue(spec.value);
    variable->putAvailable(spec.available);
    variable->putToBeWritten(spec.toBeWritten);
    return plat::CComPtr<ICDDVariable>::Adopt(WrapCDDVariable(variable, &registry, variable));
}

} // namespace hostpanels::demo
