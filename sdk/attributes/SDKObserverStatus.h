#pragma once
// CSDKObserverStatus (kind 4): the variable's status code, VT_I4, the first
// that applies: 1 error without a response code kind, 9 warning, 8 error
// response, 2 to be written, 6 or 7 dynamic, 3 available at its default
// value, 4 available, else 0. A dynamic variable alternates between 6 and
// 7 with every new set time, so each new setting dispatches. Dispatched
// unless unchanged, already sent, not of class local and not 2. It serves
// variables only: created for a method, array or item array it never
// dispatches.
#include "sdk/SDKObserver.h"

class CSDKObserverStatus final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;

private:
    LONG CodeOf(ICDDVariable& variable, LONG errorCode, LONG responseKind, bool dynamic);
    LONG DynamicCode(ICDDVariable& variable);
    static plat::CComPtr<ICDDVariableClass> ClassOf(ICDDVariable& variable);
    static bool HasClass(ICDDVariableClass* variableClass, i_enumDDVariableClassType flag);
    static bool Flag(ICDDVariable& variable, HRESULT (ICDDVariable::*get)(VARIANT_BOOL*));

    LONG m_code = 0;
    LONG m_setTime = 0;
    LONG m_builtCode = 0;
    bool m_builtLocal = false;
};
