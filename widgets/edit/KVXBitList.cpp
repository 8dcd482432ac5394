/*
 * Builds the bit-list control. Its scale is in pixels from construction. Once the window exists it
 * adds a check list as a child, adds a focus rule that makes the first entry current, and
 * stretches the list over the whole scale area at every resize. Its single dispatch member hands
 * out the list's site.
 */
#include "widgets/edit/KVXBitList.h"

#include "platform/ui/host/EventInfo.h"
#include "widgets/edit/WidgetClass.h"

namespace {

constexpr CLSID kClsid = plat::MakeGuid("5A859146-4CDE-444A-B68F-48DB7AB1D4EB");
constexpr IID kFaceIid = plat::MakeGuid("8E14E79E-94D6-470E-92CA-476806AD2D18");

} // namespace

CKVXBitList::CKVXBitList()
{
    Scale().SetScaleMode(plat::vbPixels);
}

const plat::CDispatchTable& CKVXBitList::DispatchTable()
{
    static const plat::CDispatchTable table(
        kFaceIid, u"KVXBitList",
        {{.name = u"List",
          .dispid = 1,
          .kind = plat::EDispKind::PropertyGet,
          .resultType = VT_DISPATCH,
          .invoke = plat::Thunk<CKVXBitList>([](CKVXBitList& self, plat::CDispArgs&, VARIANT* result) {
              plat::CVariant(static_cast<IDispatch*>(self.m_lstBits)).Detach(result);
              return S_OK;
          })}});
    return table;
}

plat::SClassEntry CKVXBitList::ClassEntry()
{
    return WidgetClassEntry<CKVXBitList>(kClsid, u"Fieldwidgets bit list of a parameter row");
}

plat::CCheckListBox* CKVXBitList::ListBox() const
{
    // Null both before the child is added and when the site's control is not a check list.
    return m_lstBits ? dynamic_cast<plat::CCheckListBox*>(m_lstBits->Control()) : nullptr;
}

void CKVXBitList::OnWindowCreated()
{
    if (FAILED(Controls().Add(plat::CCheckListBox::kKind, u"lstBits", nullptr, &m_lstBits)))
        return;
    m_lstBits->SetVisible(true);
    m_lstBits->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        plat::CCheckListBox* list = ListBox();
        // Only a list that has entries and no current one gets index 0, so an entry the user
        // already made current is kept.
        if (event.Dispid() == plat::kGotFocusEvent && list && list->ListCount() > 0 && list->ListIndex() == -1)
            list->SetListIndex(0);
    });
    // Lays the new list out at once rather than waiting for the next resize.
    OnResize();
}

void CKVXBitList::OnResize()
{
    if (m_lstBits)
        m_lstBits->Move(Scale().ScaleLeft(), Scale().ScaleTop(), Scale().ScaleWidth(), Scale().ScaleHeight());
}
