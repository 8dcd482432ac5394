/*
 * Reports whether a variable can be read and written as one VT_I4. It takes the default change
 * test, because it overrides only Serves and BuildPayload.
 */
#include "sdk/attributes/SDKObserverHandling.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverHandling::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverHandling::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    if (!variable)
        return false;
    VARIANT_BOOL readable = VARIANT_FALSE;
    VARIANT_BOOL writable = VARIANT_FALSE;
    variable->get_Handling(i_ddvhTRead, &readable);
    variable->get_Handling(i_ddvhTWrite, &writable);
    // Both flags start false, so a failed read counts as "no". Readable and writable gives 1 + 2 =
    // 3, write-only gives 2, and neither gives 0.
    payload = plat::CVariant(static_cast<LONG>((readable ? 1 : 0) + (writable ? 2 : 0)));
    return true;
}
