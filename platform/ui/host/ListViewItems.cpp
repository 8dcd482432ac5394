/*
 * Gives scripts the ListItems collection and its ListItem objects over a CListViewFace's rows. A
 * ListItem holds the control and its row's id from Keys, and Position turns that id into the row's
 * present place each time. Each member then reads or writes CListViewRows: column 0 for Text,
 * columns from 1 for SubItems, and the row's key, tag and selection. ListItems inserts, counts,
 * finds by index or key, clears and removes rows, handing out new ListItem objects through the
 * control's AnswerItem.
 */
#include "platform/ui/host/ListViewItems.h"

#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <string>

namespace plat {

namespace {

constexpr IID kListItemIid = MakeGuid("7A3C1E22-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr IID kListItemsIid = MakeGuid("7A3C1E23-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr const char16_t* kSource = u"ListItems";

using face::TextOf;

// A member of a live row (9 once the row is gone); `fn(rows, at, args, result)`.
template <typename Fn>
SDispMember OnRow(const char16_t* name, DISPID id, EDispKind kind, std::vector<SDispParam> params, VARTYPE type,
                  Fn fn)
{
    return face::LiveItemMember<CListViewItem>(
        name, id, kind, std::move(params), type,
        [fn](CListViewItem& self, int at, CDispArgs& args, VARIANT* result) {
            // fn gets the rows of the item's own list view and the position found, not the item
            // itself.
            return fn(self.List().Rows(), at, args, result);
        });
}

HRESULT AnswerText(std::u16string_view text, VARIANT* result)
{
    CVariant(text).Detach(result);
    return S_OK;
}

// Sub-items count from 1; 9 below that.
HRESULT SubItemColumn(const VARIANT& index, int* column)
{
    // Read as lVal, matching the VT_I4 both SubItems members declare; only the lower bound is
    // checked here.
    if (index.lVal < 1)
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    *column = index.lVal;
    return S_OK;
}

} // namespace

HRESULT CListViewItem::Position(int* at) const
{
    // Looked up by the stored id each time, so the item follows its row as rows before it are
    // inserted or removed.
    return m_list->Rows().Keys().PositionOfId(m_id, kSource, at);
}

const CDispatchTable& CListViewItem::DispatchTable()
{
    constexpr auto kGet = EDispKind::PropertyGet;
    constexpr auto kPut = EDispKind::PropertyPut;
    static const CDispatchTable table(
        kListItemIid, u"ListItem",
        {OnRow(u"Index", 1, kGet, {}, VT_I4,
               [](CListViewRows&, int at, CDispArgs&, VARIANT* result) {
                   // Positions are 0-based inside and Index is 1-based: the first row answers 1.
                   CVariant(static_cast<INT>(at + 1)).Detach(result);
                   return S_OK;
               }),
         OnRow(u"Text", 0, kGet, {}, VT_BSTR,
               [](CListViewRows& rows, int at, CDispArgs&, VARIANT* result) {
                   // Text is column 0, the cell that SubItems cannot reach.
                   return AnswerText(rows.Text(at, 0), result);
               }),
         OnRow(u"Text", 0, kPut, {{u"value", VT_BSTR}}, VT_EMPTY,
               [](CListViewRows& rows, int at, CDispArgs& args, VARIANT*) {
                   rows.SetText(at, 0, TextOf(args[0]));
                   return S_OK;
               }),
         OnRow(u"SubItems", 2, kGet, {{u"Index", VT_I4}}, VT_BSTR,
               [](CListViewRows& rows, int at, CDispArgs& args, VARIANT* result) {
                   int column = 0;
                   if (const HRESULT hr = SubItemColumn(args[0], &column); FAILED(hr))
                       return hr;
                   return AnswerText(rows.Text(at, column), result);
               }),
         OnRow(u"SubItems", 2, kPut, {{u"Index", VT_I4}, {u"value", VT_BSTR}}, VT_EMPTY,
               [](CListViewRows& rows, int at, CDispArgs& args, VARIANT*) {
                   int column = 0;
                   if (const HRESULT hr = SubItemColumn(args[0], &column); FAILED(hr))
                       return hr;
                   rows.SetText(at, column, TextOf(args[1]));
                   return S_OK;
               }),
         OnRow(u"Key", 3, kGet, {}, VT_BSTR,
               [](CListViewRows& rows, int at, CDispArgs&, VARIANT* result) {
                   return AnswerText(rows.Keys().Key(at), result);
               }),
         OnRow(u"Tag", 4, kGet, {}, VT_BSTR,
               [](CListViewRows& rows, int at, CDispArgs&, VARIANT* result) { return AnswerText(rows.Tag(at), result); }),
         OnRow(u"Tag", 4, kPut, {{u"value", VT_BSTR}}, VT_EMPTY,
               [](CListViewRows& rows, int at, CDispArgs& args, VARIANT*) {
                   rows.SetTag(at, TextOf(args[0]));
                   return S_OK;
               }),
         OnRow(u"Selected", 5, kGet, {}, VT_BOOL,
               [](CListViewRows& rows, int at, CDispArgs&, VARIANT* result) {
                   // True only for the one row that Selected reports.
                   CVariant(rows.Selected() == at).Detach(result);
                   return S_OK;
               }),
         OnRow(u"Selected", 5, kPut, {{u"value", VT_BOOL}}, VT_EMPTY,
               [](CListViewRows& rows, int at, CDispArgs& args, VARIANT*) {
                   // Assigning False leaves the selection as it is; only a true value selects this
                   // row.
                   if (args[0].boolVal != VARIANT_FALSE)
                       rows.Select(at);
                   return S_OK;
               })});
    return table;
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
              CListViewRows& rows = self.List().Rows();
              // A missing Index appends at Count(); otherwise it goes from 1-based to 0-based, so
              // Add 1 inserts at 0, before the first row.
              const int at = args.IsMissing(0) ? rows.Count() : args[0].lVal - 1;
              // A failed insert returns before any ListItem is made.
              if (const HRESULT hr = rows.Insert(at, TextOf(args[1]), TextOf(args[2])); FAILED(hr))
                  return hr;
              // The item answered is the one at the position just inserted.
              return self.List().AnswerItem(at, result);
          })},
         face::IntGet<CListViewItems>(u"Count", 2, [](CListViewItems& self) { return self.List().Rows().Count(); }),
         face::ItemGet<CListViewItems>(VT_VARIANT,
                                       [](CListViewItems& self, VARIANT& index, VARIANT* result) {
                                           int at = 0;
                                           // The index may be a 1-based number or a key; a failure
                                           // returns before any object is made.
                                           if (const HRESULT hr =
                                                   self.List().Rows().Keys().Position(index, kSource, &at);
                                               FAILED(hr))
                                               return hr;
                                           return self.List().AnswerItem(at, result);
                                       }),
         {.name = u"Clear",
          .dispid = 3,
          .invoke = Thunk<CListViewItems>([](CListViewItems& self, CDispArgs&, VARIANT*) {
              // Every row is removed through the row store; this member answers no value.
              self.List().Rows().Clear();
              return S_OK;
          })},
         {.name = u"Remove",
          .dispid = 4,
          .params = {{u"Index", VT_VARIANT}},
          .invoke = Thunk<CListViewItems>([](CListViewItems& self, CDispArgs& args, VARIANT*) {
              int at = 0;
              if (const HRESULT hr = self.List().Rows().Keys().Position(args[0], kSource, &at); FAILED(hr))
                  return hr;
              // Later rows move up one place, but their ListItem objects keep finding them by id.
              self.List().Rows().Remove(at);
              return S_OK;
          })}});
    return table;
}

} // namespace plat
