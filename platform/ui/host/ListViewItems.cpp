#include "platform/ui/host/ListViewItems.h"

#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <string>

namespace plat {

namespace {

constexpr IID kListItemIid = MakeGuid("7A3C1E22-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr IID kListItemsIid = MakeGuid("7A3C1E23-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr const char16_t* kSource = u"ListItems";
constexpr int kLongestText = 1024;

} // namespace

std::u16string CListViewItem::Text(int column) const
{
    char16_t buffer[kLongestText] = {};
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = kLongestText;
    SendMessageW(m_list, LVM_GETITEMTEXTW, static_cast<WPARAM>(m_row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

void CListViewItem::SetText(int column, std::u16string_view text)
{
    std::u16string copy(text);
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = copy.data();
    SendMessageW(m_list, LVM_SETITEMTEXTW, static_cast<WPARAM>(m_row), reinterpret_cast<LPARAM>(&item));
}

const CDispatchTable& CListViewItem::DispatchTable()
{
    static const CDispatchTable table(
        kListItemIid, u"ListItem",
        {face::IntGet<CListViewItem>(u"Index", 1, [](CListViewItem& self) { return self.Index(); }),
         face::TextGet<CListViewItem>(u"Text", 0, [](CListViewItem& self, HRESULT&) { return self.Text(0); }),
         face::TextPut<CListViewItem>(u"Text", 0,
                                      [](CListViewItem& self, const std::u16string& text) {
                                          self.SetText(0, text);
                                          return S_OK;
                                      }),
         {.name = u"SubItems",
          .dispid = 2,
          .kind = EDispKind::PropertyGet,
          .params = {{u"Index", VT_I4}},
          .resultType = VT_BSTR,
          .invoke = Thunk<CListViewItem>([](CListViewItem& self, CDispArgs& args, VARIANT* result) {
              if (args[0].lVal < 1)
                  return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
              CVariant(std::u16string_view(self.Text(args[0].lVal))).Detach(result);
              return S_OK;
          })},
         {.name = u"SubItems",
          .dispid = 2,
          .kind = EDispKind::PropertyPut,
          .params = {{u"Index", VT_I4}, {u"value", VT_BSTR}},
          .invoke = Thunk<CListViewItem>([](CListViewItem& self, CDispArgs& args, VARIANT*) {
              if (args[0].lVal < 1)
                  return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
              self.SetText(args[0].lVal, face::TextOf(args[1]));
              return S_OK;
          })}});
    return table;
}

int CListViewItems::Count() const
{
    return static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
}

HRESULT CListViewItems::Add(int index, std::u16string_view text, IDispatch** added)
{
    if (index < 1 || index > Count() + 1)
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    std::u16string copy(text);
    LVITEMW item;
    item.mask = LVIF_TEXT;
    item.iItem = index - 1;
    item.pszText = copy.data();
    const LRESULT at = SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (at < 0)
        return CRuntimeErrors::Raise(kVbObjectNotSet, kSource);
    *added = CreateComObject<CListViewItem>(m_list, static_cast<int>(at)).Detach();
    return S_OK;
}

HRESULT CListViewItems::Item(int index, IDispatch** item)
{
    if (index < 1 || index > Count())
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    *item = CreateComObject<CListViewItem>(m_list, index - 1).Detach();
    return S_OK;
}

void CListViewItems::Clear()
{
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
}

const CDispatchTable& CListViewItems::DispatchTable()
{
    static const CDispatchTable table(
        kListItemsIid, u"ListItems",
        {{.name = u"Add",
          .dispid = 1,
          .params = {{u"Index", VT_I4, false, true}, {u"Key", VT_BSTR, false, true}, {u"Text", VT_BSTR, false, true}},
          .resultType = VT_DISPATCH,
          .invoke = Thunk<CListViewItems>([](CListViewItems& self, CDispArgs& args, VARIANT* result) {
              const int index = args.IsMissing(0) ? self.Count() + 1 : args[0].lVal;
              CComPtr<IDispatch> item;
              if (const HRESULT hr = self.Add(index, face::TextOf(args[2]), item.Out()); FAILED(hr))
                  return hr;
              return face::AnswerObject(item.Get(), result);
          })},
         face::IntGet<CListViewItems>(u"Count", 2, [](CListViewItems& self) { return self.Count(); }),
         face::ItemGet<CListViewItems>(VT_I4,
                                       [](CListViewItems& self, VARIANT& index, VARIANT* result) {
                                           CComPtr<IDispatch> item;
                                           if (const HRESULT hr = self.Item(index.lVal, item.Out()); FAILED(hr))
                                               return hr;
                                           return face::AnswerObject(item.Get(), result);
                                       }),
         {.name = u"Clear",
          .dispid = 3,
          .invoke = Thunk<CListViewItems>([](CListViewItems& self, CDispArgs&, VARIANT*) {
              self.Clear();
              return S_OK;
          })}});
    return table;
}

} // namespace plat
