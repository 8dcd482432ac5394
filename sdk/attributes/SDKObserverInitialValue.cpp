/*
 * Reports the initial value of a variable's type. It is dispatched on the first update and
 * afterwards only when the payload differs from the stored one under ValuePayloadsEqual.
 */
#include "sdk/attributes/SDKObserverInitialValue.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverInitialValue::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverInitialValue::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    const plat::CComPtr<ICDDType> type = variable ? TypeOf(*variable) : nullptr;
    if (!type)
        return false;
    plat::CComPtr<ICDDCommonVariant> value;
    type->get_InitialValue(value.Out());
    // EIntegerScaling::Always sets this apart from the value observer, which builds with
    // WholeFactorOnly. The result's other fields are dropped.
    payload = BuildValue(value.Get(), type.Get(), EIntegerScaling::Always).payload;
    return true;
}

bool CSDKObserverInitialValue::IsNews(const VARIANT& payload)
{
    // Before anything was sent, any payload is news, even one equal to the stored payload.
    return !Sent() || !ValuePayloadsEqual(payload, StoredPayload());
}
