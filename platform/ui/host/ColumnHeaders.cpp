/*
 * Exposes a list view's columns to script as a collection and as one object per column. Column
 * text and width are read from and written to the list view window on each call. Keys and stable
 * ids live in the CKeyedItems that CListViewFace holds. A header keeps only its id and finds its
 * current position through those keys on every member call. Add and Remove change the keys and the
 * window together, so a position means the same column in both.
 */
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
// Script widths are in twips, window widths in pixels: 1440 twips is 96 pixels.
constexpr int kTwipsPerPixel = 15;
constexpr const char16_t* kSource = u"ColumnHeaders";

// The column's texts and widths live in the list view's window.
std::u16string ColumnText(HWND list, int at)
{
    // The buffer starts zeroed, so a failed call answers empty text; text longer than 260
    // characters comes back cut short.
    char16_t buffer[260] = {};
    LVCOLUMNW column;
    // Only the fields named in mask are used, so the rest of the structure is left unset.
    column.mask = LVCF_TEXT;
    column.pszText = buffer;
    column.cchTextMax = 260;
    SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
    return buffer;
}

void SetColumnText(HWND list, int at, std::u16string_view text)
{
    // The structure takes a mutable pointer, so the view is copied into a string first.
    std::u16string copy(text);
    LVCOLUMNW column;
    column.mask = LVCF_TEXT;
    column.pszText = copy.data();
    SendMessageW(list, LVM_SETCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
}

int ColumnWidthTwips(HWND list, int at)
{
    // Pixels times 15: a 100-pixel column reads back as 1500.
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(at), 0)) * kTwipsPerPixel;
}

void SetColumnWidthTwips(HWND list, int at, int twips)
{
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(at),
                 MAKELPARAM(static_cast<WORD>(std::max(0, twips) / kTwipsPerPixel), 0));
}

// A member of a live column (9 once the column is gone); `fn(header, at, args, result)`.
template <typename Fn>
SDispMember OnColumn(const char16_t* name, DISPID id, EDispKind kind, std::vector<SDispParam> params, VARTYPE type,
                     Fn fn)
{
    return face::LiveItemMember<CColumnHeader>(name, id, kind, std::move(params), type, std::move(fn));
}

} // namespace

HRESULT CColumnHeader::Position(int* at) const
{
    // Looks the stored id up in the column keys; this is what lets a header follow its column when
    // others move.
    return Keys().PositionOfId(m_id, kSource, at);
}

const CDispatchTable& CColumnHeader::DispatchTable()
{
    constexpr auto kGet = EDispKind::PropertyGet;
    constexpr auto kPut = EDispKind::PropertyPut;
    static const CDispatchTable table(
        kColumnHeaderIid, u"ColumnHeader",
        {OnColumn(u"Index", 1, kGet, {}, VT_I4,
                  [](CColumnHeader&, int at, CDispArgs&, VARIANT* result) {
                      // Index is 1-based for script: the column at position 0 answers 1.
                      CVariant(static_cast<INT>(at + 1)).Detach(result);
                      return S_OK;
                  }),
         OnColumn(u"Text", 0, kGet, {}, VT_BSTR,
                  [](CColumnHeader& self, int at, CDispArgs&, VARIANT* result) {
                      CVariant(std::u16string_view(ColumnText(self.ListWindow(), at))).Detach(result);
                      return S_OK;
                  }),
         OnColumn(u"Text", 0, kPut, {{u"value", VT_BSTR}}, VT_EMPTY,
                  [](CColumnHeader& self, int at, CDispArgs& args, VARIANT*) {
                      SetColumnText(self.ListWindow(), at, face::TextOf(args[0]));
                      return S_OK;
                  }),
         OnColumn(u"Width", 2, kGet, {}, VT_R4,
                  [](CColumnHeader& self, int at, CDispArgs&, VARIANT* result) {
                      CVariant(static_cast<FLOAT>(ColumnWidthTwips(self.ListWindow(), at))).Detach(result);
                      return S_OK;
                  }),
         OnColumn(u"Width", 2, kPut, {{u"value", VT_I4}}, VT_EMPTY,
                  [](CColumnHeader& self, int at, CDispArgs& args, VARIANT*) {
                      // Width is written from a whole number of twips and read back as a float of
                      // whole pixels times 15.
                      SetColumnWidthTwips(self.ListWindow(), at, args[0].lVal);
                      return S_OK;
                  }),
         OnColumn(u"Key", 3, kGet, {}, VT_BSTR, [](CColumnHeader& self, int at, CDispArgs&, VARIANT* result) {
             CVariant(std::u16string_view(self.Keys().Key(at))).Detach(result);
             return S_OK;
         })});
    return table;
}

HRESULT CColumnHeaders::Add(int at, std::u16string key, std::u16string_view text, int widthTwips, int alignment)
{
    // Keys are updated first, so a bad position or a key already in use fails before the window
    // gets a column.
    if (const HRESULT hr = m_list->ColumnKeys().Insert(at, std::move(key), kSource); FAILED(hr))
        return hr;
    std::u16string copy(text);
    LVCOLUMNW column;
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = copy.data();
    // A width of 1440 twips gives cx = 96 pixels; alignment goes to the window unchanged as the
    // column format.
    column.cx = std::max(0, widthTwips) / kTwipsPerPixel;
    column.fmt = alignment;
    SendMessageW(m_list->ListWindow(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column));
    return S_OK;
}

HRESULT CColumnHeaders::Position(const VARIANT& indexOrKey, int* at) const
{
    return m_list->ColumnKeys().Position(indexOrKey, kSource, at);
}

void CColumnHeaders::Remove(int at)
{
    // The window column goes first, then its key; both use the same position, so the two lists
    // stay aligned.
    SendMessageW(m_list->ListWindow(), LVM_DELETECOLUMN, static_cast<WPARAM>(at), 0);
    m_list->ColumnKeys().Erase(at);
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
              // A missing Index appends at Count; a given one is 1-based, so Index 1 inserts at
              // position 0, before the first column.
              const int at = args.IsMissing(0) ? self.Count() : args[0].lVal - 1;
              const int width = args.IsMissing(3) ? 1440 : args[3].lVal;
              const int alignment = args.IsMissing(4) ? LVCFMT_LEFT : args[4].lVal;
              if (const HRESULT hr = self.Add(at, face::TextOf(args[1]), face::TextOf(args[2]), width, alignment);
                  FAILED(hr))
                  return hr;
              // Answers a header for the column just placed at `at`.
              return self.List().AnswerColumn(at, result);
          })},
         face::IntGet<CColumnHeaders>(u"Count", 2, [](CColumnHeaders& self) { return self.Count(); }),
         face::ItemGet<CColumnHeaders>(VT_VARIANT,
                                       [](CColumnHeaders& self, VARIANT& index, VARIANT* result) {
                                           int at = 0;
                                           if (const HRESULT hr = self.Position(index, &at); FAILED(hr))
                                               return hr;
                                           return self.List().AnswerColumn(at, result);
                                       }),
         {.name = u"Remove",
          .dispid = 3,
          .params = {{u"Index", VT_VARIANT}},
          .invoke = Thunk<CColumnHeaders>([](CColumnHeaders& self, CDispArgs& args, VARIANT*) {
              int at = 0;
              // A failed lookup leaves the columns untouched.
              if (const HRESULT hr = self.Position(args[0], &at); FAILED(hr))
                  return hr;
              self.Remove(at);
              return S_OK;
          })}});
    return table;
}

} // namespace plat
