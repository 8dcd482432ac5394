#pragma once
// CSDKObserverValue (kind 1): the variable's current value, arithmetic
// types scaled unless the value prints as not a number, float as VT_R4 and
// double as VT_R8, date and time packed (ObserverPayloads.h), any other
// type as read. Dispatched when the value or the not-a-number flag changed;
// nothing is pushed while the stored value is VT_EMPTY.
#include "sdk/SDKObserver.h"

class CSDKObserverValue final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
    bool PushForm(plat::CVariant& form) const override;

private:
    bool m_notANumber = false;
    bool m_builtNotANumber = false;
};
