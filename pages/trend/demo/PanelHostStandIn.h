#pragma once
// CPanelHostStandIn: what the pages need of the panel host, for the scenes
// and tests of the trend page and the standard page: a user control that
// holds the page as its one child "page", filling it, answers IGuiContainer
// (doing nothing), so that the page finds the parent it expects, and keeps
// the property ActiveCtrl, which the standard page sets to nothing when it
// opens an action row or leaves a row. Registered by ProgID while a
// CPanelHostStandIn::CRegistration lives.
#include "host/jobs/GuiContainer.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/Variant.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/UserControl.h"

#include <string_view>
#include <utility>

class CPanelHostStandIn final : public plat::CUserControl<CPanelHostStandIn>,
                                public joinery::CSecondDispatch<CPanelHostStandIn, IGuiContainer> {
    using CControl = plat::CUserControl<CPanelHostStandIn>;

public:
    static constexpr char16_t kProgId[] = u"PlotwidgetsDemo.PanelHostStandIn";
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

    // Adds the page of that ProgID, visible and filling the host; its creation error when it cannot be made.
    HRESULT AddPage(std::u16string_view progId);
    plat::CExtender* PageExtender() { return Controls().Item(kPageName); }
    // The page added, as a T; null before, or when the page is of another class.
    template <typename T>
    T* Page()
    {
        plat::CExtender* page = PageExtender();
        return page ? dynamic_cast<T*>(page->Control()) : nullptr;
    }

    const plat::CVariant& ActiveCtrl() const { return m_activeCtrl; }
    void SetActiveCtrl(plat::CVariant value) { m_activeCtrl = std::move(value); }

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
};
