/*
 * Reports a variable's unit as text with all its languages kept. The default change test applies.
 */
#include "sdk/attributes/SDKObserverUnitXLang.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverUnitXLang::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverUnitXLang::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    if (!variable)
        return false;
    const plat::CBstr unit = UnitText(*variable);
    // The unit text is passed on unchanged, with no EnglishText step, unlike the English-only unit
    // observer.
    payload = plat::CVariant(plat::BstrView(unit.Get()));
    return true;
}
