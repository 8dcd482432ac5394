#pragma once
// CSDKObserverType (kind 13): the variable's type code, VT_I4, from the
// type kind and, for integers, unsigned, enumerated and bit-enumerated
// types, the size (8, 16, 24 bits or other); 0 for the kinds without a
// code (password, EUC, octet, visible, time value, object reference).
#include "sdk/SDKObserver.h"

class CSDKObserverType final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;

private:
    static LONG TypeCode(i_enumDDVariableType kind, LONG size);
};
