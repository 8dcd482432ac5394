#pragma once
// CStaticAvailableCallback ("X27Gui.StaticAvailableCallback"): passes every
// availability value of a variable to a display container.
#include "display/controls/StaticCallback.h"
#include "platform/outside/lensroot/BaseDisplayDlg.h"

namespace valuelens {

class CStaticAvailableCallback final : public CStaticCallback<CStaticAvailableCallback, IStaticAvailableCallback> {
public:
    static plat::SClassEntry ClassEntry();

    DTM_DECLARE_OVERRIDES(IStaticAvailableCallback_MEMBERS)
    // S_FALSE without a container.
    HRESULT Update(LONG callbackId, VARIANT value) override;

private:
    plat::CComPtr<IBaseDisplayDlg> m_container;
};

} // namespace valuelens
