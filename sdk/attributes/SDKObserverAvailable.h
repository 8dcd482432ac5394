#pragma once
// CSDKObserverAvailable (kind 14): the variable's availability as read
// (-1 or 0), VT_I2; a sink enabled later gets VT_I2 1 or 0.
#include "sdk/SDKObserver.h"

class CSDKObserverAvailable final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
    bool PushForm(plat::CVariant& form) const override;

private:
    bool m_available = false;
};
