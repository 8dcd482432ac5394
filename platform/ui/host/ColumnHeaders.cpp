#include "platform/ui/host/ColumnHeaders.h"

#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <algorithm>
#include <string>

namespace plat {

namespace {

constexpr IID kColumnHeaderIid = MakeGuid("7A3C1E20-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr IID kColumnHeadersIid = MakeGuid("7A3C1E21-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr int kTwipsPerPixel = 15;
constexpr const char16_t* kSource = u"ColumnHeaders";

} // namespace

std::u16string CColumnHeader::Text() const
{
    char16_t buffer[260] = {};
    LVCOLUMNW column;
    column.mask = LVCF_TEXT;
    column.pszText = buffer;
    column.cchTextMax = 260;
    SendMessageW(m_list, LVM_GETCOLUMNW, static_cast<WPARAM>(m_column), reinterpret_cast<LPARAM>(&column));
    return buffer;
}

void CColumnHeader::SetText(std::u16string_view text)
{
    std::u16string copy(text);
    LVCOLUMNW column;
    column.mask = LVCF_TEXT;
    column.pszText = copy.data();
    SendMessageW(m_list, LVM_SETCOLUMNW, static_cast<WPARAM>(m_column), reinterpret_cast<LPARAM>(&column));
}

int CColumnHeader::WidthTwips() const
{
    return static_cast<int>(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(m_column), 0)) *
           kTwipsPerPixel;
}

void CColumnHeader::SetWidthTwips(int twips)
{
    SendMessageW(m_list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(m_column),
                 MAKELPARAM(static_cast<WORD>(std::max(0, twips) / kTwipsPerPixel), 0));
}

const CDispatchTable& CColumnHeader::DispatchTable()
{
    static const CDispatchTable table(
        kColumnHeaderIid, u"ColumnHeader",
        {face::IntGet<CColumnHeader>(u"Index", 1, [](CColumnHeader& self) { return self.Index(); }),
         face::TextGet<CColumnHeader>(u"Text", 0, [](CColumnHeader& self, HRESULT&) { return self.Text(); }),
         face::TextPut<CColumnHeader>(u"Text", 0,
                                      [](CColumnHeader& self, const std::u16string& text) {
                                          self.SetText(text);
                                          return S_OK;
                                      }),
         {.name = u"Width",
          .dispid = 2,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_R4,
          .invoke = Thunk<CColumnHeader>([](CColumnHeader& self, CDispArgs&, VARIANT* result) {
              CVariant(static_cast<FLOAT>(self.WidthTwips())).Detach(result);
              return S_OK;
          })},
         {.name = u"Width",
          .dispid = 2,
          .kind = EDispKind::PropertyPut,
          .params = {{u"value", VT_I4}},
          .invoke = Thunk<CColumnHeader>([](CColumnHeader& self, CDispArgs& args, VARIANT*) {
              self.SetWidthTwips(args[0].lVal);
              return S_OK;
          })}});
    return table;
}

int CColumnHeaders::Count() const
{
    int count = 0;
    LVCOLUMNW column;
    while (SendMessageW(m_list, LVM_GETCOLUMNW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column)))
        ++count;
    return count;
}

HRESULT CColumnHeaders::Add(int index, std::u16string_view text, int widthTwips, int alignment, IDispatch** header)
{
    const int count = Count();
    if (index < 1 || index > count + 1)
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    std::u16string copy(text);
    LVCOLUMNW column;
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = copy.data();
    column.cx = std::max(0, widthTwips) / kTwipsPerPixel;
    column.fmt = alignment;
    const LRESULT at =
        SendMessageW(m_list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index - 1), reinterpret_cast<LPARAM>(&column));
    if (at < 0)
        return CRuntimeErrors::Raise(kVbObjectNotSet, kSource);
    *header = CreateComObject<CColumnHeader>(m_list, static_cast<int>(at)).Detach();
    return S_OK;
}

HRESULT CColumnHeaders::Item(int index, IDispatch** header)
{
    if (index < 1 || index > Count())
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    *header = CreateComObject<CColumnHeader>(m_list, index - 1).Detach();
    return S_OK;
}

const CDispatchTable& CColumnHeaders::DispatchTable()
{
    static const CDispatchTable table(
        kColumnHeadersIid, u"ColumnHeaders",
        {{.name = u"Add",
          .dispid = 1,
          .params = {{u"Index", VT_I4, false, true},
                     {u"Key", VT_BSTR, false, true},
                     {u"Text", VT_BSTR, false, true},
                     {u"Width", VT_I4, false, true},
                     {u"Alignment", VT_I4, false, true}},
          .resultType = VT_DISPATCH,
          .invoke = Thunk<CColumnHeaders>([](CColumnHeaders& self, CDispArgs& args, VARIANT* result) {
              const int index = args.IsMissing(0) ? self.Count() + 1 : args[0].lVal;
              const int width = args.IsMissing(3) ? 1440 : args[3].lVal;
              const int alignment = args.IsMissing(4) ? LVCFMT_LEFT : args[4].lVal;
              CComPtr<IDispatch> header;
              if (const HRESULT hr = self.Add(index, face::TextOf(args[2]), width, alignment, header.Out()); FAILED(hr))
                  return hr;
              return face::AnswerObject(header.Get(), result);
          })},
         face::IntGet<CColumnHeaders>(u"Count", 2, [](CColumnHeaders& self) { return self.Count(); }),
         face::ItemGet<CColumnHeaders>(VT_I4, [](CColumnHeaders& self, VARIANT& index, VARIANT* result) {
             CComPtr<IDispatch> header;
             if (const HRESULT hr = self.Item(index.lVal, header.Out()); FAILED(hr))
                 return hr;
             return face::AnswerObject(header.Get(), result);
         })});
    return table;
}

} // namespace plat
