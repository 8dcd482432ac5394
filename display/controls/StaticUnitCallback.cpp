/*
 * Holds the display and the last unit sent; Update converts each value to text and forwards it
 * only when it differs from that unit or when nothing has been sent yet.
 */
#include "display/controls/StaticUnitCallback.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Variant.h"

namespace valuelens {

plat::SClassEntry CStaticUnitCallback::ClassEntry()
{
    return CallbackClassEntry(CLSID_StaticUnitCallback, kStaticUnitCallbackProgId,
                              &plat::CreateInstanceOf<CStaticUnitCallback>);
}

HRESULT CStaticUnitCallback::SetUnitWindow(IUnknown* control)
{
    AssignTarget(m_display, control);
    return S_OK;
}

HRESULT CStaticUnitCallback::Update(LONG, VARIANT value)
{
    // Without a display nothing is recorded, so the first unit after SetUnitWindow is still sent.
    if (!m_display)
        return S_FALSE;
    plat::CVariant text(value);
    if (text.vt != VT_BSTR)
        text.ChangeType(VT_BSTR);
    // A value without a text form is an empty unit.
    const std::u16string_view unit = text.vt == VT_BSTR ? plat::BstrView(text.bstrVal) : std::u16string_view();
    if (!m_unitPending && unit == m_lastUnit)
        return S_FALSE;
    m_unitPending = false;
    // The text is copied out of the local variant that owns it; a later value with no text form
    // compares equal to an empty unit and is skipped.
    m_lastUnit = unit;
    const plat::CBstr forwarded(m_lastUnit);
    return m_display->SetUnit(forwarded.Get());
}

} // namespace valuelens
