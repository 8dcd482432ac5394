/*
 * Sends a variable's default value, built like the value payload but returning integers to their
 * type only for whole scaling factors, whenever it differs from the payload stored earlier.
 */
#include "sdk/attributes/SDKObserverDefaultValue.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverDefaultValue::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverDefaultValue::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    if (!variable)
        return false;
    plat::CComPtr<ICDDCommonVariant> value;
    variable->get_DefaultValue(value.Out());
    payload = BuildValue(value.Get(), TypeOf(*variable).Get(), EIntegerScaling::WholeFactorOnly).payload;
    return true;
}

bool CSDKObserverDefaultValue::IsNews(const VARIANT& payload)
{
    // Packed date and time numbers compare by value through ValuePayloadsEqual; everything else
    // compares through VariantsEqual.
    return !Sent() || !ValuePayloadsEqual(payload, StoredPayload());
}
