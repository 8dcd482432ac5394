#include "platform/ui/host/ListImages.h"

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
    CComPtr<CListImage> image = CreateComObject<CListImage>(CComPtr<CImageListFace>(&images), at);
    CVariant(static_cast<IDispatch*>(image.Get())).Detach(result);
    return S_OK;
}

} // namespace

const CDispatchTable& CListImage::DispatchTable()
{
    static const CDispatchTable table(
        kListImageIid, u"ListImage",
        {{.name = u"Index",
          .dispid = 1,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_I4,
          .invoke = Thunk<CListImage>([](CListImage& self, CDispArgs&, VARIANT* result) {
              CVariant(static_cast<INT>(self.Position() + 1)).Detach(result);
              return S_OK;
          })},
         {.name = u"Key",
          .dispid = 2,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_BSTR,
          .invoke = Thunk<CListImage>([](CListImage& self, CDispArgs&, VARIANT* result) {
              if (self.Position() >= self.Images().Count())
                  return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
              CVariant(std::u16string_view(self.Images().Keys().Key(self.Position()))).Detach(result);
              return S_OK;
          })},
         {.name = u"Picture",
          .dispid = 0,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_DISPATCH,
          .invoke = Thunk<CListImage>([](CListImage& self, CDispArgs&, VARIANT* result) {
              IPictureDisp* picture = nullptr;
              if (const HRESULT hr = self.Images().Picture(self.Position(), &picture); FAILED(hr))
                  return hr;
              result->vt = VT_DISPATCH;
              result->pdispVal = picture;
              return S_OK;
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
              std::u16string key = args.IsMissing(1) || !args[1].bstrVal ? std::u16string() : args[1].bstrVal;
              if (const HRESULT hr = self.Images().Add(std::move(key), args[2].punkVal); FAILED(hr))
                  return hr;
              return AnswerImage(self.Images(), self.Images().Count() - 1, result);
          })},
         {.name = u"Count",
          .dispid = 2,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_I4,
          .invoke = Thunk<CListImages>([](CListImages& self, CDispArgs&, VARIANT* result) {
              CVariant(static_cast<INT>(self.Images().Count())).Detach(result);
              return S_OK;
          })},
         {.name = u"Item",
          .dispid = 0,
          .kind = EDispKind::PropertyGet,
          .params = {{u"Index", VT_VARIANT}},
          .resultType = VT_DISPATCH,
          .invoke = Thunk<CListImages>([](CListImages& self, CDispArgs& args, VARIANT* result) {
              int at = 0;
              if (const HRESULT hr = self.Images().Keys().Position(args[0], kSource, &at); FAILED(hr))
                  return hr;
              return AnswerImage(self.Images(), at, result);
          })}});
    return table;
}

} // namespace plat
