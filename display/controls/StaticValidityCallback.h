#pragma once
// CStaticValidityCallback ("X27Gui.StaticValidityCallback"): passes the
// validity of one variable, with the variable's id, to a display
// container. Numbers (the SDK manager's VT_I2) are always passed on;
// booleans only when they change.
#include "display/controls/StaticCallback.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/outside/lensroot/BaseDisplayDlg.h"

namespace valuelens {

class CStaticValidityCallback final : public CStaticCallback<CStaticValidityCallback, IStaticValidityCallback> {
public:
    static plat::SClassEntry ClassEntry();

    DTM_DECLARE_OVERRIDES(IStaticValidityCallback_MEMBERS)
    // S_FALSE for a value passed on without a container.
    HRESULT Update(LONG callbackId, VARIANT value) override;

private:
    bool IsForwarded(const VARIANT& value) const;

    plat::CComPtr<IBaseDisplayDlg> m_container;
    plat::CBstr m_variableId;
    bool m_validityPending = true;
    plat::CVariant m_lastValue;
};

} // namespace valuelens
