/*
 * Builds the Boolean value control. Once the window exists it adds a label and then a check box,
 * makes both visible, and stretches both over the whole scale area at every resize. The dispatch
 * table is assembled once, in a lambda: a scale-mode put, a read of the check box site, and a
 * tooltip text property routed to the label. Tooltip reads and writes do nothing until the label
 * exists.
 */
#include "widgets/edit/KVXCheck.h"

#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/Label.h"
#include "widgets/edit/WidgetClass.h"

namespace {

constexpr CLSID kClsid = plat::MakeGuid("5F17DEB6-2C61-41F1-AD4F-37EA914F7649");
constexpr IID kFaceIid = plat::MakeGuid("2B7B417A-6716-4E2E-B4A9-C2A50C8446CB");

} // namespace

CKVXCheck::CKVXCheck()
{
    Scale().SetScaleMode(plat::vbPixels);
}

const plat::CDispatchTable& CKVXCheck::DispatchTable()
{
    // A lambda builds the member list so that the text property helper can append to it before the
    // table is made; it runs once, on first use.
    static const plat::CDispatchTable table = [] {
        std::vector<plat::SDispMember> members;
        members.push_back({.name = u"ScaleMode",
                           .dispid = 1,
                           .kind = plat::EDispKind::PropertyPut,
                           .params = {{u"value", VT_I4}},
                           .invoke = plat::Thunk<CKVXCheck>([](CKVXCheck& self, plat::CDispArgs& args, VARIANT*) {
                               return self.SetScaleMode(args[0].lVal);
                           })});
        members.push_back({.name = u"Check",
                           .dispid = 2,
                           .kind = plat::EDispKind::PropertyGet,
                           .resultType = VT_DISPATCH,
                           .invoke = plat::Thunk<CKVXCheck>([](CKVXCheck& self, plat::CDispArgs&, VARIANT* result) {
                               plat::CVariant(static_cast<IDispatch*>(self.m_chkValue)).Detach(result);
                               return S_OK;
                           })});
        // ToolTipText goes through the getter and setter below, so before the window exists it
        // reads as empty and writes are dropped.
        plat::CDispatchProperties<CKVXCheck>(members).Text(u"ToolTipText", 3, &CKVXCheck::ToolTipText,
                                                           &CKVXCheck::SetToolTipText);
        return plat::CDispatchTable(kFaceIid, u"KVXCheck", std::move(members));
    }();
    return table;
}

plat::SClassEntry CKVXCheck::ClassEntry()
{
    return WidgetClassEntry<CKVXCheck>(kClsid, u"Fieldwidgets check box of a parameter row");
}

HRESULT CKVXCheck::SetScaleMode(LONG mode)
{
    return Scale().SetScaleMode(static_cast<int>(mode));
}

plat::CCheckBox* CKVXCheck::CheckBox() const
{
    return m_chkValue ? dynamic_cast<plat::CCheckBox*>(m_chkValue->Control()) : nullptr;
}

std::u16string CKVXCheck::ToolTipText() const
{
    return m_lblBack ? m_lblBack->ToolTipText() : std::u16string();
}

void CKVXCheck::SetToolTipText(std::u16string text)
{
    if (m_lblBack)
        m_lblBack->SetToolTipText(std::move(text));
}

void CKVXCheck::OnWindowCreated()
{
    // The label is added before the check box, and the loops below skip any child whose pointer is
    // still null.
    Controls().Add(plat::CLabel::kKind, u"lblBack", nullptr, &m_lblBack);
    Controls().Add(plat::CCheckBox::kKind, u"chkValue", nullptr, &m_chkValue);
    for (plat::CExtender* child : {m_lblBack, m_chkValue})
        if (child)
            child->SetVisible(true);
    // Empties the label's caption, so only its area and its tooltip are left behind the check box.
    if (m_lblBack)
        dynamic_cast<plat::CLabel&>(*m_lblBack->Control()).SetCaption({});
    OnResize();
}

void CKVXCheck::OnResize()
{
    for (plat::CExtender* child : {m_lblBack, m_chkValue})
        if (child)
            child->Move(Scale().ScaleLeft(), Scale().ScaleTop(), Scale().ScaleWidth(), Scale().ScaleHeight());
}
