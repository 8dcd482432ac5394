/*
 * Builds the script members of a single tab and of a strip's tab collection. Both objects only
 * hold a reference to a CTabStripFace and forward every read and write to it. A tab object keeps
 * the stable id of its tab rather than a position, and each tab member first turns that id into
 * the present position through OnTab, so members of a removed tab fail instead of acting on
 * whichever tab now sits there. Add, Item and Remove on the collection resolve indexes and keys
 * through the strip's keyed items, and each answered tab is a new CTab made for the resolved
 * position.
 */
#include "platform/ui/host/Tabs.h"

#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <string>

namespace plat {

namespace {

constexpr IID kTabIid = MakeGuid("7A3C1E28-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr IID kTabsIid = MakeGuid("7A3C1E29-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr const char16_t* kSource = u"Tabs";

using face::TextOf;

HRESULT AnswerTab(CTabStripFace& strip, int at, VARIANT* result)
{
    // Makes a fresh tab object taking the id of the tab now at the position, and hands it back as
    // the script result.
    return face::AnswerObject(CreateComObject<CTab>(CComPtr<CTabStripFace>(&strip), at).Get(), result);
}

// A tab member that works on a live tab: 9 once the tab is gone.
template <typename Fn>
DispThunk OnTab(Fn fn)
{
    return face::OnLiveItem<CTab>([fn](CTab& self, int at, CDispArgs& args, VARIANT* result) {
        // The wrapped member gets the strip and the present position, since every tab member works
        // through the strip.
        return fn(self.Strip(), at, args, result);
    });
}

} // namespace

HRESULT CTab::Position(int* at) const
{
    // The id was taken when the tab object was made, so this lookup gives the position after any
    // inserts or removals; e.g. a tab made at 2 reads 1 once the tab at 0 is removed.
    return m_strip->Keys().PositionOfId(m_id, kSource, at);
}

const CDispatchTable& CTab::DispatchTable()
{
    static const CDispatchTable table(
        kTabIid, u"Tab",
        {{.name = u"Index",
          .dispid = 1,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_I4,
          .invoke = OnTab([](CTabStripFace&, int at, CDispArgs&, VARIANT* result) {
              // Positions are 0-based inside the strip; Index is 1-based for scripts.
              CVariant(static_cast<INT>(at + 1)).Detach(result);
              return S_OK;
          })},
         {.name = u"Key",
          .dispid = 2,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_BSTR,
          .invoke = OnTab([](CTabStripFace& strip, int at, CDispArgs&, VARIANT* result) {
              CVariant(std::u16string_view(strip.Keys().Key(at))).Detach(result);
              return S_OK;
          })},
         {.name = u"Caption",
          .dispid = 0,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_BSTR,
          .invoke = OnTab([](CTabStripFace& strip, int at, CDispArgs&, VARIANT* result) {
              CVariant(std::u16string_view(strip.Caption(at))).Detach(result);
              return S_OK;
          })},
         {.name = u"Caption",
          .dispid = 0,
          .kind = EDispKind::PropertyPut,
          .params = {{u"value", VT_BSTR}},
          .invoke = OnTab([](CTabStripFace& strip, int at, CDispArgs& args, VARIANT*) {
              strip.SetCaption(at, TextOf(args[0]));
              return S_OK;
          })},
         {.name = u"Tag",
          .dispid = 3,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_BSTR,
          .invoke = OnTab([](CTabStripFace& strip, int at, CDispArgs&, VARIANT* result) {
              CVariant(std::u16string_view(strip.Tag(at))).Detach(result);
              return S_OK;
          })},
         {.name = u"Tag",
          .dispid = 3,
          .kind = EDispKind::PropertyPut,
          .params = {{u"value", VT_BSTR}},
          .invoke = OnTab([](CTabStripFace& strip, int at, CDispArgs& args, VARIANT*) {
              strip.SetTag(at, TextOf(args[0]));
              return S_OK;
          })},
         {.name = u"Image",
          .dispid = 5,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_VARIANT,
          .invoke = OnTab([](CTabStripFace& strip, int at, CDispArgs&, VARIANT* result) {
              // Copies the stored variant, so the script reads back exactly the index or key it
              // set, or 0 for none.
              return VariantCopy(result, &strip.Image(at));
          })},
         {.name = u"Image",
          .dispid = 5,
          .kind = EDispKind::PropertyPut,
          .params = {{u"value", VT_VARIANT}},
          .invoke = OnTab([](CTabStripFace& strip, int at, CDispArgs& args, VARIANT*) {
              return strip.SetImage(at, args[0]);
          })},
         {.name = u"Selected",
          .dispid = 4,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_BOOL,
          .invoke = OnTab([](CTabStripFace& strip, int at, CDispArgs&, VARIANT* result) {
              CVariant(strip.Selected() == at).Detach(result);
              return S_OK;
          })},
         {.name = u"Selected",
          .dispid = 4,
          .kind = EDispKind::PropertyPut,
          .params = {{u"value", VT_BOOL}},
          .invoke = OnTab([](CTabStripFace& strip, int at, CDispArgs& args, VARIANT*) {
              // Only True selects the tab (and raises Click); False changes nothing.
              if (args[0].boolVal != VARIANT_FALSE)
                  strip.Select(at);
              return S_OK;
          })}});
    return table;
}

const CDispatchTable& CTabs::DispatchTable()
{
    static const CDispatchTable table(
        kTabsIid, u"Tabs",
        {{.name = u"Add",
          .dispid = 1,
          .params = {{u"Index", VT_I4, false, true},
                     {u"Key", VT_BSTR, false, true},
                     {u"Caption", VT_BSTR, false, true},
                     {u"Image", VT_VARIANT, false, true}},
          .resultType = VT_DISPATCH,
          .invoke = Thunk<CTabs>([](CTabs& self, CDispArgs& args, VARIANT* result) {
              // Without Index the tab goes at the end; otherwise the 1-based Index becomes the
              // 0-based position it is inserted before, e.g. Add 1 inserts at 0, in front of every
              // tab.
              const int at = args.IsMissing(0) ? self.Strip().Count() : args[0].lVal - 1;
              if (const HRESULT hr = self.Strip().Insert(at, TextOf(args[1]), TextOf(args[2])); FAILED(hr))
                  return hr;
              // The image is set after the tab exists because SetImage works on a position; if it
              // fails the new tab is removed again, so a failing Add leaves the strip as it was.
              if (!args.IsMissing(3))
                  if (const HRESULT hr = self.Strip().SetImage(at, args[3]); FAILED(hr)) {
                      self.Strip().Remove(at);
                      return hr;
                  }
              return AnswerTab(self.Strip(), at, result);
          })},
         face::IntGet<CTabs>(u"Count", 2, [](CTabs& self) { return self.Strip().Count(); }),
         face::ItemGet<CTabs>(VT_VARIANT,
                              [](CTabs& self, VARIANT& index, VARIANT* result) {
                                  int at = 0;
                                  // Position accepts either an index from 1 or a key and raises
                                  // the error itself when neither matches.
                                  if (const HRESULT hr = self.Strip().Keys().Position(index, kSource, &at); FAILED(hr))
                                      return hr;
                                  return AnswerTab(self.Strip(), at, result);
                              }),
         {.name = u"Remove",
          .dispid = 3,
          .params = {{u"Index", VT_VARIANT}},
          .invoke = Thunk<CTabs>([](CTabs& self, CDispArgs& args, VARIANT*) {
              int at = 0;
              if (const HRESULT hr = self.Strip().Keys().Position(args[0], kSource, &at); FAILED(hr))
                  return hr;
              // Uses the same lookup as Item, so a key removes a tab as well as an index does.
              return self.Strip().Remove(at);
          })},
         {.name = u"Clear",
          .dispid = 4,
          .invoke = Thunk<CTabs>([](CTabs& self, CDispArgs&, VARIANT*) {
              self.Strip().Clear();
              return S_OK;
          })}});
    return table;
}

} // namespace plat
