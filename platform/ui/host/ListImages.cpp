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
    return face::AnswerObject(CreateComObject<CListImage>(CComPtr<CImageListFace>(&images), at).Get(), result);
}

} // namespace

const CDispatchTable& CListImage::DispatchTable()
{
    static const CDispatchTable table(
        kListImageIid, u"ListImage",
        {face::IntGet<CListImage>(u"Index", 1, [](CListImage& self) { return self.Position() + 1; }),
         face::TextGet<CListImage>(u"Key", 2,
                                   [](CListImage& self, HRESULT& hr) {
                                       if (self.Position() < self.Images().Count())
                                           return self.Images().Keys().Key(self.Position());
                                       hr = CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
                                       return std::u16string();
                                   }),
         {.name = u"Picture",
          .dispid = 0,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_DISPATCH,
          .invoke = Thunk<CListImage>([](CListImage& self, CDispArgs&, VARIANT* result) {
              CComPtr<IPictureDisp> picture;
              if (const HRESULT hr = self.Images().Picture(self.Position(), picture.Out()); FAILED(hr))
                  return hr;
              return face::AnswerObject(picture.Get(), result);
          })}});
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
              if (const HRESULT hr = self.Images().Add(face::TextOf(args[1]), args[2].punkVal); FAILED(hr))
                  return hr;
              return AnswerImage(self.Images(), self.Images().Count() - 1, result);
          })},
         face::IntGet<CListImages>(u"Count", 2, [](CListImages& self) { return self.Images().Count(); }),
         face::ItemGet<CListImages>(VT_VARIANT, [](CListImages& self, VARIANT& index, VARIANT* result) {
             int at = 0;
             if (const HRESULT hr = self.Images().Keys().Position(index, kSource, &at); FAILED(hr))
                 return hr;
             return AnswerImage(self.Images(), at, result);
         })});
    return table;
}

} // namespace plat
