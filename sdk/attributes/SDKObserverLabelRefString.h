#pragma once
// CSDKObserverLabelRefString (kind 11): the variable's label in English,
// VT_BSTR; a null label and an empty one are different texts. It serves
// variables only: created for a method it never dispatches.
#include "sdk/SDKObserver.h"

#include <optional>
#include <string>

class CSDKObserverLabelRefString final : public CSDKObserver {
protected:
    bool Serves(i_enumDDObjectKind kind) const override;
    bool BuildPayload(ICDDObject& object, plat::CVariant& payload) override;
    bool IsNews(const VARIANT& payload) override;
    bool PushForm(plat::CVariant& form) const override;

private:
    std::optional<std::u16string> m_text;
};
