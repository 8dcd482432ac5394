/*
 * Implements the test host control that the page's tests place the standard page in. A
 * CRegistration registers the class in-process under kProgId and a fixed class ID, and revokes it
 * when destroyed. The dispatch table exposes one member, ActiveCtrl, in get, put and putref forms,
 * all routed to ActiveCtrl() and SetActiveCtrl(). FindInterface answers IGuiContainer from this
 * object and passes every other interface to the user control base. AddPage creates the page as
 * the child named kPageName and sizes it to the host, and OnResize keeps it filling the host.
 */
#include "pages/stdparam/tests/TestGuiHost.h"

#include "pages/stdparam/StdParam.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/host/Extender.h"

#include <utility>

namespace {

constexpr CLSID kTestGuiHostClsid = plat::MakeGuid("8E3B61C6-2F7A-4D95-A1C8-5B09D7E4F213");
constexpr DISPID kActiveCtrlDispid = 1;

plat::SDispMember ActiveCtrlMember(plat::EDispKind kind)
{
    // Put and putref share this dispid, so a plain assignment and a Set assignment from a script
    // reach the same setter and both add to the put count.
    plat::SDispMember member{.name = u"ActiveCtrl", .dispid = kActiveCtrlDispid, .kind = kind};
    if (kind == plat::EDispKind::PropertyGet) {
        member.resultType = VT_VARIANT;
        // The getter returns a copy of the stored variant, and Detach moves that temporary into
        // the caller's result slot.
        member.invoke = plat::Thunk<CTestGuiHost>([](CTestGuiHost& self, plat::CDispArgs&, VARIANT* result) {
            plat::CVariant(self.ActiveCtrl()).Detach(result);
            return S_OK;
        });
    } else {
        // Put and putref each take one VARIANT argument, which is wrapped in a CVariant and handed
        // to SetActiveCtrl by value.
        member.params = {{u"value", VT_VARIANT}};
        member.invoke = plat::Thunk<CTestGuiHost>([](CTestGuiHost& self, plat::CDispArgs& args, VARIANT*) {
            self.SetActiveCtrl(plat::CVariant(args[0]));
            return S_OK;
        });
    }
    return member;
}

} // namespace

CTestGuiHost::CRegistration::CRegistration()
{
    plat::SClassEntry entry;
    entry.clsid = kTestGuiHostClsid;
    entry.progId = kProgId;
    entry.create = &plat::CreateInstanceOf<CTestGuiHost>;
    // The destructor revokes the registration with this cookie, so the ProgID resolves only while
    // the registration object lives.
    m_cookie = plat::CClassTable::RegisterInProcess(entry);
}

CTestGuiHost::CRegistration::~CRegistration()
{
    plat::CClassTable::RevokeInProcess(m_cookie);
}

const plat::CDispatchTable& CTestGuiHost::DispatchTable()
{
    // The table is built once, on the first call, and shared by every instance; all three entries
    // come from one helper, so they share one name and one dispid.
    static const plat::CDispatchTable table(GUID_NULL, u"TestGuiHost",
                                            {ActiveCtrlMember(plat::EDispKind::PropertyGet),
                                             ActiveCtrlMember(plat::EDispKind::PropertyPut),
                                             ActiveCtrlMember(plat::EDispKind::PropertyPutRef)});
    return table;
}

void* CTestGuiHost::FindInterface(REFIID iid)
{
    if (iid == IGuiContainer::kIid)
        return static_cast<IGuiContainer*>(this);
    return CControl::FindInterface(iid);
}

HRESULT CTestGuiHost::AddPage()
{
    plat::CExtender* page = nullptr;
    // On failure the page pointer is not used, and Add's HRESULT is returned unchanged.
    if (const HRESULT added = Controls().Add(ctrlStdParam::kProgId, kPageName, nullptr, &page); FAILED(added))
        return added;
    // The page is placed at the origin with the host's scale width and height so that it fills the
    // host.
    page->Move(0, 0, Scale().ScaleWidth(), Scale().ScaleHeight());
    page->SetVisible(true);
    return S_OK;
}

ctrlStdParam* CTestGuiHost::Page()
{
    // The child is looked up by kPageName on each call, so this returns null before AddPage has
    // run or when the child's control is not a ctrlStdParam.
    plat::CExtender* page = Controls().Item(kPageName);
    return page ? dynamic_cast<ctrlStdParam*>(page->Control()) : nullptr;
}

void CTestGuiHost::SetActiveCtrl(plat::CVariant value)
{
    // Every put is counted, including one that stores the same value again.
    m_activeCtrl = std::move(value);
    ++m_activeCtrlPuts;
}

HRESULT CTestGuiHost::get_BottomBarStyle(i_enumBottomBarStyle* style)
{
    if (!style)
        return E_POINTER;
    *style = i_bbsNone;
    return S_OK;
}

void CTestGuiHost::OnResize()
{
    // Before AddPage no child has this name, so a resize does nothing.
    if (plat::CExtender* page = Controls().Item(kPageName))
        page->Move(0, 0, Scale().ScaleWidth(), Scale().ScaleHeight());
}
