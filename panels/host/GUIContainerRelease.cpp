// The container's release: the frame's PrepareToRelease through the
// release collaborator, the container as that collaborator's host, and the
// container's end of work.
#include "panels/host/GUIContainer.h"

#include "panels/host/ChildControls.h"
#include "panels/host/POConnect.h"

HRESULT ctrlGUIContainer::PrepareToRelease(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        *result = m_release.PrepareToRelease() ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

std::vector<plat::CComPtr<IUnknown>> ctrlGUIContainer::ExtensionPanelObjects()
{
    std::vector<plat::CComPtr<IUnknown>> objects;
    for (const auto& site : m_pages.Panels())
        objects.emplace_back(site->Object());
    return objects;
}

// The DTM is released last: without it a second call ends at once, so the
// business object hears of the end once. Unbound, the pages and the
// notices stay as they are.
void ctrlGUIContainer::TerminateControl()
{
    if (!m_oDtm)
        return;
    UnloadOnlineStatePage();
    tmrAsynchronizer.Release();
    tmrRefreshTrigger.Release();
    if (mPOConnect) {
        mPOConnect->Disconnect();
        mPOConnect.reset();
    }
    if (!m_oContext)
        return;
    plat::ThrowIfFailed(RemoveAllMenus());
    SendDueNotices();
    m_oDtm.Reset();
}
