#pragma once
// CStaticUnitCallback ("X27Gui.StaticUnitCallback"): passes a variable's
// unit text to a display's SetUnit, the first text (even an empty one) and
// then only changes.
#include "display/controls/StaticCallback.h"
#include "platform/outside/lensroot/BaseDisplayCtrl.h"

#include <string>

namespace valuelens {

class CStaticUnitCallback final : public CStaticCallback<CStaticUnitCallback, IStaticUnitCallback> {
public:
    static plat::SClassEntry ClassEntry();

    DTM_DECLARE_OVERRIDES(IStaticUnitCallback_MEMBERS)
    // S_FALSE without a display and for an unchanged text.
    HRESULT Update(LONG callbackId, VARIANT value) override;

private:
    plat::CComPtr<IBaseDisplayCtrl> m_display;
    bool m_unitPending = true;
    std::u16string m_lastUnit;
};

} // namespace valuelens
