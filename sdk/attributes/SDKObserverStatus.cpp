/*
 * Reports a variable's status as one code. BuildPayload stores the built code and the local flag
 * in m_built* for IsNews to decide on. IsNews then commits the code to m_code. DynamicCode reads
 * m_code and m_setTime to alternate between 6 and 7, so BuildPayload must precede IsNews for each
 * update.
 */
#include "sdk/attributes/SDKObserverStatus.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverStatus::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverStatus::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    if (!variable)
        return false;
    LONG errorCode = 0;
    variable->get_ErrorCode(&errorCode);
    plat::CComPtr<ICDDResponseCode> response;
    variable->get_LastResponseCode(response.Out());
    // Without a response code, the kind stays 0, which CodeOf treats as "no response kind".
    auto responseKind = static_cast<i_enumDDResponseCodeType>(0);
    if (response)
        response->get_Kind(&responseKind);
    const plat::CComPtr<ICDDVariableClass> variableClass = ClassOf(*variable);
    // These values are kept because IsNews receives only the payload and needs both of them.
    m_builtLocal = HasClass(variableClass.Get(), i_ddvCLocal);
    m_builtCode = CodeOf(*variable, errorCode, static_cast<LONG>(responseKind), HasClass(variableClass.Get(), i_ddvCDynamic));
    payload = plat::CVariant(m_builtCode);
    return true;
}

bool CSDKObserverStatus::IsNews(const VARIANT& /*payload*/)
{
    // A resend is skipped only when all four hold: already sent, the same code, not local, and not
    // 2. A local variable or a variable still to be written dispatches at every update.
    if (Sent() && m_builtCode == m_code && !m_builtLocal && m_builtCode != 2)
        return false;
    m_code = m_builtCode;
    return true;
}

LONG CSDKObserverStatus::CodeOf(ICDDVariable& variable, LONG errorCode, LONG responseKind, bool dynamic)
{
    // An error code alone gives 1. A response kind of 1 or 2 gives 9, and any larger kind gives 8.
    // Example: error code 5 with response kind 0 gives 1.
    if (errorCode != 0 || responseKind > 0) {
        if (responseKind < 1)
            return 1;
        return responseKind <= 2 ? 9 : 8;
    }
    // The order of these checks sets precedence: to-be-written wins over dynamic, and dynamic wins
    // over availability.
    if (Flag(variable, &ICDDVariable::get_ToBeWritten))
        return 2;
    if (dynamic)
        return DynamicCode(variable);
    if (Flag(variable, &ICDDVariable::get_Available))
        return Flag(variable, &ICDDVariable::get_IsDefaultValue) ? 3 : 4;
    return 0;
}

LONG CSDKObserverStatus::DynamicCode(ICDDVariable& variable)
{
    // The first dynamic status, or any status after a non-dynamic code, starts at 6 without
    // looking at the set time.
    if (m_code != 6 && m_code != 7)
        return 6;
    LONG setTime = 0;
    variable.get_LastSetTime(&setTime);
    // With an unchanged set time the code stays the same, so IsNews sees no change.
    if (setTime == m_setTime)
        return m_code;
    m_setTime = setTime;
    // A new set time flips the code and records the time. Example: m_code 6 and a new time give 7,
    // and the next new time gives 6 again.
    return m_code == 6 ? 7 : 6;
}

plat::CComPtr<ICDDVariableClass> CSDKObserverStatus::ClassOf(ICDDVariable& variable)
{
    plat::CComPtr<ICDDVariableClass> variableClass;
    variable.get_Class(variableClass.Out());
    return variableClass;
}

bool CSDKObserverStatus::HasClass(ICDDVariableClass* variableClass, i_enumDDVariableClassType flag)
{
    VARIANT_BOOL has = VARIANT_FALSE;
    if (variableClass)
        variableClass->get_ClassInfo(flag, &has);
    // Without a class, or when the read fails, the flag counts as absent.
    return has != VARIANT_FALSE;
}

bool CSDKObserverStatus::Flag(ICDDVariable& variable, HRESULT (ICDDVariable::*get)(VARIANT_BOOL*))
{
    VARIANT_BOOL flag = VARIANT_FALSE;
    (variable.*get)(&flag);
    // Any nonzero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
    return flag != VARIANT_FALSE;
}
