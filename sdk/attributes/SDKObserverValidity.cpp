/*
 * Reports the validity flag of a variable, menu or method as a VT_I2. The default change test
 * applies.
 */
#include "sdk/attributes/SDKObserverValidity.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverValidity::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef || kind == i_ddoKMenuDef || kind == i_ddoKMethodDef;
}

bool CSDKObserverValidity::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    VARIANT_BOOL valid = VARIANT_FALSE;
    // The variable cast is tried first, then the menu cast, then the method cast. The first one
    // that yields an object supplies the flag.
    if (const plat::CComPtr<ICDDVariable> variable = VariableOf(object)) {
        variable->get_Validity(&valid);
    } else if (plat::CComPtr<ICDDMenu> menu; SUCCEEDED(object.get_CastToMenu(menu.Out())) && menu) {
        menu->get_Validity(&valid);
    } else if (plat::CComPtr<ICDDMethod> method; SUCCEEDED(object.get_CastToMethod(method.Out())) && method) {
        method->get_Validity(&valid);
    } else {
        return false;
    }
    // The VARIANT_BOOL is passed on as it was read, so true arrives as -1, not 1.
    payload = plat::CVariant(static_cast<SHORT>(valid));
    return true;
}
