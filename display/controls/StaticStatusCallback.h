#pragma once
// CStaticStatusCallback ("X27Gui.StaticStatusCallback"): routes the values
// of one attribute observer to one of twelve receivers. Each registration
// call keeps its target and selects its route; only the last call's route
// is active, while the targets of earlier calls stay held until replaced.
// The incoming callback id plays no part in routing.
#include "display/controls/StaticCallback.h"
#include "platform/com/Bstr.h"
#include "platform/outside/lensroot/BaseAttributes.h"
#include "platform/outside/lensroot/BaseDisplayCtrl.h"
#include "platform/outside/lensroot/BaseDisplayDlg.h"
#include "platform/outside/lensroot/BaseRange.h"

namespace valuelens {

class CStaticStatusCallback final : public CStaticCallback<CStaticStatusCallback, IStaticStatusCallback> {
public:
    enum ERoute : LONG {
        kStatus = 0,
        kRanges = 1,
        kHandling = 2,
        kEnumeration = 3,
        kExtEnumeration = 4,
        kFormat = 5,
        kLabelRef = 6,
        kMenuItemsExt = 7,
        kType = 8,
        kValidity = 9,
        kTransparent = 10,
        kRaw = 11,
        kNoRoute = 12,
    };

    static plat::SClassEntry ClassEntry();

    DTM_DECLARE_OVERRIDES(IStaticStatusCallback_MEMBERS)
    HRESULT Update(LONG callbackId, VARIANT value) override;

    ERoute GetRoute() const { return m_route; }

private:
    // Keeps the target as its face I and makes `route` the active one.
    template <typename I>
    HRESULT Register(plat::CComPtr<I>& target, IUnknown* control, ERoute route)
    {
        AssignTarget(target, control);
        m_route = route;
        return S_OK;
    }
    HRESULT ForwardValidity(const VARIANT& value);

    plat::CComPtr<IBaseDisplayCtrl> m_display;
    plat::CComPtr<IBaseDisplayDlg> m_container;
    plat::CComPtr<IBaseRange> m_range;
    plat::CComPtr<IBaseAttributes> m_attributes;
    plat::CComPtr<ISDKObserverCallback> m_raw;
    ERoute m_route = kNoRoute;
    plat::CBstr m_variableId;
    LONG m_index = 0;
    bool m_validityPending = true;
    LONG m_lastValidity = 0;
};

} // namespace valuelens
