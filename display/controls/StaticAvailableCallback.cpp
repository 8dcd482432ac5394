/*
 * Implements the availability callback. SetControlWindow keeps the control's IBaseDisplayDlg face,
 * and each Update forwards its value to that face through SetAvailable.
 */
#include "display/controls/StaticAvailableCallback.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Variant.h"

namespace valuelens {

plat::SClassEntry CStaticAvailableCallback::ClassEntry()
{
    return CallbackClassEntry(CLSID_StaticAvailableCallback, kStaticAvailableCallbackProgId,
                              &plat::CreateInstanceOf<CStaticAvailableCallback>);
}

HRESULT CStaticAvailableCallback::SetControlWindow(IUnknown* control)
{
    // A null control, or one without that face, leaves no container, and Update then answers
    // S_FALSE.
    AssignTarget(m_container, control);
    return S_OK;
}

HRESULT CStaticAvailableCallback::Update(LONG, VARIANT value)
{
    return m_container ? m_container->SetAvailable(plat::CVariant(value)) : S_FALSE;
}

} // namespace valuelens
