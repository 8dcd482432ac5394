#pragma once
// CSDKObserverFormatString (kind 10): the type's display format, VT_BSTR,
// unfiltered; a null format and an empty one are different texts.
#include "sdk/SDKObserver.h"

#include <optional>
#include <string>

class CSDKObserverFormatString final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
    bool PushForm(plat::CVariant& form) const override;

private:
    std::optional<std::u16string> m_text;
};
