/*
 * Reports a variable's current value. BuildPayload records the not-a-number flag of the built
 * value in m_builtNotANumber. IsNews dispatches when the flag or the value changed and commits the
 * flag. PushForm pushes only a stored value that is not empty.
 */
#include "sdk/attributes/SDKObserverValue.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverValue::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverValue::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    if (!variable)
        return false;
    const plat::CComPtr<ICDDType> type = TypeOf(*variable);
    plat::CComPtr<ICDDCommonVariant> value;
    variable->get_Value(value.Out());
    SBuiltValue built = BuildValue(value.Get(), type.Get(), EIntegerScaling::WholeFactorOnly);
    const i_enumDDVariableType kind = TypeKindOf(type.Get());
    // Float and double payloads are forced to VT_R4 and VT_R8 whatever type scaling produced.
    if (kind == i_ddvTFloat)
        built.payload.ChangeType(VT_R4);
    else if (kind == i_ddvTDouble)
        built.payload.ChangeType(VT_R8);
    // The flag is kept for IsNews, which receives only the payload.
    m_builtNotANumber = built.notANumber;
    payload = std::move(built.payload);
    return true;
}

bool CSDKObserverValue::IsNews(const VARIANT& payload)
{
    // The flag is compared separately, so a change to or from not-a-number dispatches even when
    // ValuePayloadsEqual reports the payloads as equal.
    const bool news = !Sent() || m_builtNotANumber != m_notANumber || !ValuePayloadsEqual(payload, StoredPayload());
    if (news)
        m_notANumber = m_builtNotANumber;
    return news;
}

bool CSDKObserverValue::PushForm(plat::CVariant& form) const
{
    // While the stored payload is VT_EMPTY, nothing is pushed to a newly enabled sink.
    return PushStoredIfAny(form);
}
