/*
 * Reports a variable's unit in English as text. The default change test decides on dispatch.
 */
#include "sdk/attributes/SDKObserverUnit.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverUnit::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverUnit::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    if (!variable)
        return false;
    const plat::CBstr unit = UnitText(*variable);
    // EnglishText picks out the English text of the unit string before it is wrapped as a VT_BSTR.
    payload = plat::CVariant(std::u16string_view(EnglishText(unit.Get())));
    return true;
}
