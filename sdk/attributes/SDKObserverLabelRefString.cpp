/*
 * Reports a variable's label in English as text and dispatches only when that text changes. IsNews
 * keeps the last dispatched text in m_text. PushForm rebuilds the pushed form from m_text.
 */
#include "sdk/attributes/SDKObserverLabelRefString.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverLabelRefString::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverLabelRefString::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    if (!variable)
        return false;
    plat::CBstr label;
    variable->get_Label(label.Out());
    // A null label stays nullopt instead of going through EnglishText. That keeps it apart from an
    // empty label, whose English text is an empty string.
    payload = TextVariant(label.Get() ? std::optional<std::u16string>(EnglishText(label.Get())) : std::nullopt);
    return true;
}

bool CSDKObserverLabelRefString::IsNews(const VARIANT& payload)
{
    const std::optional<std::u16string> text = TextOf(payload.vt == VT_BSTR ? payload.bstrVal : nullptr);
    // The first update always counts as news. After that, only a text different from m_text does,
    // with null and empty treated as different.
    if (Sent() && text == m_text)
        return false;
    m_text = text;
    return true;
}

bool CSDKObserverLabelRefString::PushForm(plat::CVariant& form) const
{
    form = TextVariant(m_text);
    return true;
}
