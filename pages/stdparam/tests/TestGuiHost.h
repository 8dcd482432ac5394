#pragma once
// CTestGuiHost: what the standard page needs of the panel host, for the
// page's tests: a user control that holds the page as its one child
// "page", filling it, answers IGuiContainer (doing nothing) and keeps the
// property ActiveCtrl, which the page sets to nothing when it leaves a row.
// Registered by ProgID while a CTestGuiHost::CRegistration lives.
#include "host/jobs/GuiContainer.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/Variant.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/ui/host/UserControl.h"

#include <string_view>

class ctrlStdParam;

class CTestGuiHost final : public plat::CUserControl<CTestGuiHost>,
                           public joinery::CSecondDispatch<CTestGuiHost, IGuiContainer> {
    using CControl = plat::CUserControl<CTestGuiHost>;

public:
    static constexpr char16_t kProgId[] = u"PlotwidgetsTest.GuiHost";
    static constexpr char16_t kPageName[] = u"page";

    class CRegistration {
    public:
        CRegistration();
        ~CRegistration();
        CRegistration(const CRegistration&) = delete;
        CRegistration& operator=(const CRegistration&) = delete;

    private:
        DWORD m_cookie = 0;
    };

    static const plat::CDispatchTable& DispatchTable();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    // Adds the standard page, visible and filling the host.
    HRESULT AddPage();
    // The page added; null before.
    ctrlStdParam* Page();

    // What ActiveCtrl holds, and how often it was set.
    const plat::CVariant& ActiveCtrl() const { return m_activeCtrl; }
    void SetActiveCtrl(plat::CVariant value);
    int ActiveCtrlPuts() const { return m_activeCtrlPuts; }

    // IGuiContainer: accepted, nothing happens.
    HRESULT RemoveAllMenus() override { return S_OK; }
    HRESULT put_ExternalHelpFile(BSTR) override { return S_OK; }
    HRESULT get_BottomBarStyle(i_enumBottomBarStyle* style) override;
    HRESULT put_BottomBarStyle(i_enumBottomBarStyle) override { return S_OK; }

protected:
    void OnResize() override;

private:
    void* FindInterface(REFIID iid) override;

    plat::CVariant m_activeCtrl;
    int m_activeCtrlPuts = 0;
};
