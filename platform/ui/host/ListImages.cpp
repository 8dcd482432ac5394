/*
 * Gives scripts the ListImages collection and its ListImage objects over one shared
 * CImageListFace. A ListImage keeps its image's id from Keys, taken at creation, rather than its
 * position, and Position turns that id back into the image's present place each time it is asked.
 * The collection turns a script's index or key into a 0-based position with Keys().Position and
 * then hands out a new ListImage made for that position. Add appends through the image list and
 * answers the image it made; Remove takes it out by position.
 */
#include "platform/ui/host/ListImages.h"

#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/ole/OlePicture.h"

#include <string>

namespace plat {

namespace {

constexpr IID kListImageIid = MakeGuid("7A3C1E2C-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr IID kListImagesIid = MakeGuid("7A3C1E2D-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr const char16_t* kSource = u"ListImages";

HRESULT AnswerImage(CImageListFace& images, int at, VARIANT* result)
{
    // A new CListImage is made for each answer, so two answers for one image are distinct objects
    // that share its id.
    return face::AnswerObject(CreateComObject<CListImage>(CComPtr<CImageListFace>(&images), at).Get(), result);
}

// A member of a live image (9 once the image is gone); `fn(images, at, result)`.
template <typename Fn>
SDispMember OnImage(const char16_t* name, DISPID id, EDispKind kind, VARTYPE type, Fn fn)
{
    return face::LiveItemMember<CListImage>(name, id, kind, {}, type,
                                            [fn](CListImage& self, int at, CDispArgs&, VARIANT* result) {
                                                // fn gets the image list and the position, not the
                                                // CListImage, so the members below work only with
                                                // positions.
                                                return fn(self.Images(), at, result);
                                            });
}

} // namespace

HRESULT CListImage::Position(int* at) const
{
    // Looked up by the stored id each time rather than kept, so the answer follows the image as
    // others around it are removed.
    return m_images->Keys().PositionOfId(m_id, kSource, at);
}

const CDispatchTable& CListImage::DispatchTable()
{
    static const CDispatchTable table(
        kListImageIid, u"ListImage",
        {OnImage(u"Index", 1, EDispKind::PropertyGet, VT_I4,
                 [](CImageListFace&, int at, VARIANT* result) {
                     // Positions are 0-based inside, Index is 1-based for scripts: the image at 0
                     // answers 1.
                     CVariant(static_cast<INT>(at + 1)).Detach(result);
                     return S_OK;
                 }),
         OnImage(u"Key", 2, EDispKind::PropertyGet, VT_BSTR,
                 [](CImageListFace& images, int at, VARIANT* result) {
                     CVariant(std::u16string_view(images.Keys().Key(at))).Detach(result);
                     return S_OK;
                 }),
         OnImage(u"Picture", 0, EDispKind::PropertyGet, VT_DISPATCH,
                 [](CImageListFace& images, int at, VARIANT* result) {
                     CComPtr<IPictureDisp> picture;
                     // A failure from the image list is passed on as it is, and nothing is written
                     // to the result.
                     if (const HRESULT hr = images.Picture(at, picture.Out()); FAILED(hr))
                         return hr;
                     return face::AnswerObject(picture.Get(), result);
                 }),
         OnImage(u"ExtractIcon", 3, EDispKind::Method, VT_DISPATCH, [](CImageListFace& images, int at, VARIANT* result) {
             CComPtr<IPictureDisp> icon;
             // The same as Picture, but the picture comes from the image list's Icon.
             if (const HRESULT hr = images.Icon(at, icon.Out()); FAILED(hr))
                 return hr;
             return face::AnswerObject(icon.Get(), result);
         })});
    return table;
}

const CDispatchTable& CListImages::DispatchTable()
{
    static const CDispatchTable table(
        kListImagesIid, u"ListImages",
        {{.name = u"Add",
          .dispid = 1,
          .params = {{u"Index", VT_I4, false, true}, {u"Key", VT_BSTR, false, true}, {u"Picture", VT_UNKNOWN}},
          .resultType = VT_DISPATCH,
          .invoke = Thunk<CListImages>([](CListImages& self, CDispArgs& args, VARIANT* result) {
              // The image is appended, so it ends up at Count() - 1, the position answered below.
              if (const HRESULT hr = self.Images().Add(face::TextOf(args[1]), args[2].punkVal); FAILED(hr))
                  return hr;
              return AnswerImage(self.Images(), self.Images().Count() - 1, result);
          })},
         face::IntGet<CListImages>(u"Count", 2, [](CListImages& self) { return self.Images().Count(); }),
         face::ItemGet<CListImages>(VT_VARIANT, [](CListImages& self, VARIANT& index, VARIANT* result) {
             int at = 0;
             // A failure here returns before any ListImage is made.
             if (const HRESULT hr = self.Images().Keys().Position(index, kSource, &at); FAILED(hr))
                 return hr;
             return AnswerImage(self.Images(), at, result);
         }),
         {.name = u"Remove",
          .dispid = 3,
          .params = {{u"Index", VT_VARIANT}},
          .invoke = Thunk<CListImages>([](CListImages& self, CDispArgs& args, VARIANT*) {
              int at = 0;
              if (const HRESULT hr = self.Images().Keys().Position(args[0], kSource, &at); FAILED(hr))
                  return hr;
              // Any ListImage already handed out for this image keeps its id and no longer finds
              // it.
              self.Images().Remove(at);
              return S_OK;
          })}});
    return table;
}

} // namespace plat
