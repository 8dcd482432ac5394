/*
 * Builds the list value control: a combo box in drop-down list style, added once the window exists
 * and kept at the top left at the control's width. The dispatch table offers a scale-mode put and
 * a read of the combo box site, built once on first use.
 */
#include "widgets/edit/KVXDropList.h"

#include "widgets/edit/WidgetClass.h"

namespace {

constexpr CLSID kClsid = plat::MakeGuid("5342D4E9-B4DB-439C-AAE5-06871F7CA718");
constexpr IID kFaceIid = plat::MakeGuid("727BC444-70D8-4DE5-B785-ED53F1F63903");

} // namespace

CKVXDropList::CKVXDropList()
{
    Scale().SetScaleMode(plat::vbPixels);
}

const plat::CDispatchTable& CKVXDropList::DispatchTable()
{
    static const plat::CDispatchTable table(
        kFaceIid, u"KVXDropList",
        {{.name = u"ScaleMode",
          .dispid = 1,
          .kind = plat::EDispKind::PropertyPut,
          .params = {{u"value", VT_I4}},
          .invoke = plat::Thunk<CKVXDropList>(
              [](CKVXDropList& self, plat::CDispArgs& args, VARIANT*) { return self.SetScaleMode(args[0].lVal); })},
         {.name = u"Combo",
          .dispid = 2,
          .kind = plat::EDispKind::PropertyGet,
          .resultType = VT_DISPATCH,
          .invoke = plat::Thunk<CKVXDropList>([](CKVXDropList& self, plat::CDispArgs&, VARIANT* result) {
              plat::CVariant(static_cast<IDispatch*>(self.m_cboValue)).Detach(result);
              return S_OK;
          })}});
    return table;
}

plat::SClassEntry CKVXDropList::ClassEntry()
{
    return WidgetClassEntry<CKVXDropList>(kClsid, u"Fieldwidgets drop-down list of a parameter row");
}

// Passes the scale host's result straight through, so a mode it rejects comes back to the caller
// as a failure HRESULT.
HRESULT CKVXDropList::SetScaleMode(LONG mode)
{
    return Scale().SetScaleMode(static_cast<int>(mode));
}

plat::CComboBox* CKVXDropList::ComboBox() const
{
    return m_cboValue ? dynamic_cast<plat::CComboBox*>(m_cboValue->Control()) : nullptr;
}

void CKVXDropList::OnWindowCreated()
{
    if (FAILED(Controls().Add(plat::CComboBox::kKind, u"cboValue", nullptr, &m_cboValue)))
        return;
    // Reached only after a successful add, so the combo cast is taken as non-null here.
    ComboBox()->SetStyle(plat::CComboBox::vbComboDropdownList);
    m_cboValue->SetVisible(true);
    OnResize();
}

void CKVXDropList::OnResize()
{
    // The combo keeps its own height; only its position and its width follow the control's scale
    // area.
    if (m_cboValue)
        m_cboValue->Move(Scale().ScaleLeft(), Scale().ScaleTop(), Scale().ScaleWidth(), m_cboValue->Height());
}
