/*
 * Reports a variable type's display format as text and dispatches only when that text changes.
 * BuildPayload reads the format through the variable's type. IsNews compares the payload's text
 * with m_text, the last text that counted as news, and stores the new one. PushForm rebuilds the
 * pushed form from m_text.
 */
#include "sdk/attributes/SDKObserverFormatString.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverFormatString::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKVariableDef;
}

bool CSDKObserverFormatString::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    const plat::CComPtr<ICDDType> type = variable ? TypeOf(*variable) : nullptr;
    if (!type)
        return false;
    plat::CBstr format;
    type->get_DisplayFormat(format.Out());
    payload = TextVariant(TextOf(format.Get()));
    return true;
}

bool CSDKObserverFormatString::IsNews(const VARIANT& payload)
{
    // A payload that is not VT_BSTR is read as a null BSTR. A null text and an empty text stay
    // distinct, so a change between them counts as news.
    const std::optional<std::u16string> text = TextOf(payload.vt == VT_BSTR ? payload.bstrVal : nullptr);
    if (Sent() && text == m_text)
        return false;
    m_text = text;
    return true;
}

bool CSDKObserverFormatString::PushForm(plat::CVariant& form) const
{
    form = TextVariant(m_text);
    return true;
}
