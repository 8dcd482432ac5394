/*
 * Reports a variable's availability flag, which is sent only when it changes after the first
 * dispatch. m_available keeps the last value judged news and feeds PushForm.
 */
#include "sdk/attributes/SDKObserverAvailable.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverAvailable::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverAvailable::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    if (!variable)
        return false;
    VARIANT_BOOL available = VARIANT_FALSE;
    variable->get_Available(&available);
    payload = plat::CVariant(static_cast<SHORT>(available));
    return true;
}

bool CSDKObserverAvailable::IsNews(const VARIANT& payload)
{
    // Any nonzero VT_I2 counts as available, so VARIANT_TRUE (-1) and 1 compare equal and do not
    // trigger a resend.
    const bool available = payload.vt == VT_I2 && payload.iVal != 0;
    if (Sent() && available == m_available)
        return false;
    m_available = available;
    return true;
}

bool CSDKObserverAvailable::PushForm(plat::CVariant& form) const
{
    form = plat::CVariant(static_cast<SHORT>(m_available ? 1 : 0));
    return true;
}
