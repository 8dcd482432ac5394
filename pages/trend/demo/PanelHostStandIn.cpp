#include "pages/trend/demo/PanelHostStandIn.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"

namespace {

constexpr CLSID kPanelHostStandInClsid = plat::MakeGuid("4C1E7B54-9A3D-4F60-8B27-6D0E5A9C3F14");
constexpr DISPID kActiveCtrlDispid = 1;

// Get returns the stored variant; put and put-by-reference both store argument 0 the same way, so
// both assignment forms behave alike.
plat::SDispMember ActiveCtrlMember(plat::EDispKind kind)
{
    plat::SDispMember member{.name = u"ActiveCtrl", .dispid = kActiveCtrlDispid, .kind = kind};
    if (kind == plat::EDispKind::PropertyGet) {
        member.resultType = VT_VARIANT;
        member.invoke = plat::Thunk<CPanelHostStandIn>([](CPanelHostStandIn& self, plat::CDispArgs&, VARIANT* result) {
            // Detach hands the variant over to the caller's result.
            plat::CVariant(self.ActiveCtrl()).Detach(result);
            return S_OK;
        });
    } else {
        member.params = {{u"value", VT_VARIANT}};
        member.invoke = plat::Thunk<CPanelHostStandIn>([](CPanelHostStandIn& self, plat::CDispArgs& args, VARIANT*) {
            self.SetActiveCtrl(plat::CVariant(args[0]));
            return S_OK;
        });
    }
    return member;
}

} // namespace

CPanelHostStandIn::CRegistration::CRegistration()
{
    plat::SClassEntry entry;
    entry.clsid = kPanelHostStandInClsid;
    entry.progId = kProgId;
    entry.create = &plat::CreateInstanceOf<CPanelHostStandIn>;
    // Cookie is kept so the destructor can revoke this exact registration.
    m_cookie = plat::CClassTable::RegisterInProcess(entry);
}

CPanelHostStandIn::CRegistration::~CRegistration()
{
    plat::CClassTable::RevokeInProcess(m_cookie);
}

const plat::CDispatchTable& CPanelHostStandIn::DispatchTable()
{
    // Built once, on first use; the interface id is GUID_NULL.
    static const plat::CDispatchTable table(GUID_NULL, u"PanelHostStandIn",
                                            {ActiveCtrlMember(plat::EDispKind::PropertyGet),
                                             ActiveCtrlMember(plat::EDispKind::PropertyPut),
                                             ActiveCtrlMember(plat::EDispKind::PropertyPutRef)});
    return table;
}

void* CPanelHostStandIn::FindInterface(REFIID iid)
{
    // Only IGuiContainer is answered here; every other interface goes to the control base.
    if (iid == IGuiContainer::kIid)
        return static_cast<IGuiContainer*>(this);
    return CControl::FindInterface(iid);
}

HRESULT CPanelHostStandIn::AddPage(std::u16string_view progId)
{
    plat::CExtender* page = nullptr;
    // On failure Add's HRESULT is returned and nothing is moved or shown.
    if (const HRESULT added = Controls().Add(progId, kPageName, nullptr, &page); FAILED(added))
        return added;
    page->Move(0, 0, Scale().ScaleWidth(), Scale().ScaleHeight());
    page->SetVisible(true);
    return S_OK;
}

HRESULT CPanelHostStandIn::get_BottomBarStyle(i_enumBottomBarStyle* style)
{
    // A null pointer gives E_POINTER; otherwise the style is always none.
    if (!style)
        return E_POINTER;
    *style = i_bbsNone;
    return S_OK;
}

void CPanelHostStandIn::OnResize()
{
    // Before a page exists, a resize does nothing.
    if (plat::CExtender* page = PageExtender())
        page->Move(0, 0, Scale().ScaleWidth(), Scale().ScaleHeight());
}
