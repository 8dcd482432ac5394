/*
 * Passes a variable's validity to the container's SetValidity together with the variable id given
 * at registration. The only values it holds back are booleans equal to the previous value.
 */
#include "display/controls/StaticValidityCallback.h"

#include "platform/com/ClassFactory.h"

namespace valuelens {

plat::SClassEntry CStaticValidityCallback::ClassEntry()
{
    return CallbackClassEntry(CLSID_StaticValidityCallback, kStaticValidityCallbackProgId,
                              &plat::CreateInstanceOf<CStaticValidityCallback>);
}

HRESULT CStaticValidityCallback::SetControlWindow(IUnknown* control, BSTR variableId)
{
    AssignTarget(m_container, control);
    m_variableId = plat::CBstr(plat::BstrView(variableId));
    return S_OK;
}

HRESULT CStaticValidityCallback::Update(LONG, VARIANT value)
{
    HRESULT result = S_OK;
    if (IsForwarded(value)) {
        m_validityPending = false;
        result = m_container ? m_container->SetValidity(m_variableId.Get(), plat::CVariant(value)) : S_FALSE;
    }
    // The value is kept whether or not it was forwarded, so the next call compares against it; a
    // failed copy keeps an error variant, which is not VT_BOOL and so lets the next boolean
    // through.
    m_lastValue.Clear();
    if (const HRESULT copied = VariantCopy(&m_lastValue, &value); FAILED(copied))
        m_lastValue = plat::CVariant::Error(copied);
    return result;
}

bool CStaticValidityCallback::IsForwarded(const VARIANT& value) const
{
    // Non-boolean values and the first value always pass; for example, TRUE, TRUE, FALSE forwards
    // the first and the third.
    if (value.vt != VT_BOOL || m_validityPending)
        return true;
    return m_lastValue.vt != VT_BOOL || m_lastValue.boolVal != value.boolVal;
}

} // namespace valuelens
