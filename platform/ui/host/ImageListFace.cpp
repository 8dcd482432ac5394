/*
 * A creatable control that wraps a Win32 image list. The image size is set first; the first Add
 * fills in a zero size from its picture and creates the list lazily. A CKeyedItems holds one key
 * per image in the same order as the list, so a key's position is also the image's index, and Add
 * and Remove keep the two in step. Picture and Icon build new OLE pictures that own their handles.
 * The dispatch table exposes a ListImages collection, the size as 16-bit values and the list
 * handle as a 64-bit integer.
 */
#include "platform/ui/host/ImageListFace.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ole/OlePicture.h"
#include "platform/ui/host/ListImages.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <mutex>

namespace plat {

namespace {

constexpr CLSID kImageListClsid = MakeGuid("7A3C1E2A-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr IID kImageListIid = MakeGuid("7A3C1E2B-5B8D-4F61-9C2A-1D4E6F8A0B31");
constexpr DISPID kListImages = 1;
constexpr DISPID kImageWidth = 2;
constexpr DISPID kImageHeight = 3;
constexpr DISPID kHImageList = 4;
constexpr const char16_t* kSource = u"ImageList";

// The member pointer chooses cx or cy, so one helper serves both width and height; the value is
// cut to a SHORT.
SDispMember SizeGet(const char16_t* name, DISPID id, LONG SIZE::*side)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyGet,
            .resultType = VT_I2,
            .invoke = Thunk<CImageListFace>([side](CImageListFace& self, CDispArgs&, VARIANT* result) {
                CVariant(static_cast<SHORT>(self.ImageSize().*side)).Detach(result);
                return S_OK;
            })};
}

// Reads the current size, replaces one side and passes through SetImageSize's checks. Setting
// ImageWidth to 16 on {0, 0} gives {16, 0}.
SDispMember SizePut(const char16_t* name, DISPID id, LONG SIZE::*side)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyPut,
            .params = {{u"value", VT_I2}},
            .invoke = Thunk<CImageListFace>([side](CImageListFace& self, CDispArgs& args, VARIANT*) {
                SIZE size = self.ImageSize();
                size.*side = args[0].iVal;
                return self.SetImageSize(size);
            })};
}

} // namespace

CImageListFace::~CImageListFace()
{
    ImageList_Destroy(m_list);
}

HRESULT CImageListFace::SetImageSize(SIZE size)
{
    // Once images exist the list has already been created at the old size, so the size can no
    // longer change.
    if (size.cx < 0 || size.cy < 0 || Count() > 0)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    m_size = size;
    return S_OK;
}

HRESULT CImageListFace::Add(std::u16string key, IUnknown* picture)
{
    CComPtr<IPicture> source;
    // The picture is checked before the key is inserted, so a bad picture leaves the keys
    // unchanged.
    if (!picture || FAILED(picture->QueryInterface(IPicture::kIid, source.OutVoid())) || !source->Pixels())
        return CRuntimeErrors::Raise(kVbInvalidPicture, kSource);
    // Position Count() appends the key. A duplicate key fails here, before any image is added.
    if (const HRESULT hr = m_keys.Insert(Count(), std::move(key), kSource); FAILED(hr))
        return hr;
    const auto pixels = source->Pixels();
    // If either side is 0, both sides come from the picture: a width of 16 with a height of 0 and
    // a 32×24 first picture gives 32×24.
    if (m_size.cx == 0 || m_size.cy == 0)
        m_size = SIZE{pixels->Width(), pixels->Height()};
    // Created on the first Add, growing by one image at a time.
    if (!m_list)
        m_list = ImageList_Create(m_size.cx, m_size.cy, ILC_MASK | ILC_COLOR32, 1, 1);
    // Going through an icon carries the picture's mask into the list. The list copies the icon, so
    // the local icon is destroyed right after.
    HICON icon = CreateIconFromPicture(pixels);
    ImageList_AddIcon(m_list, icon);
    DestroyIcon(icon);
    return S_OK;
}

void CImageListFace::Remove(int at)
{
    // Removes the image and its key at the same position, so the two stay in step.
    ImageList_Remove(m_list, at);
    m_keys.Erase(at);
}

HRESULT CImageListFace::Picture(int at, IPictureDisp** picture) const
{
    // A null result for an index the list does not have becomes error 9.
    const auto pixels = CImageList::Picture(m_list, at);
    if (!pixels)
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    PICTDESC description;
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = CreateBitmapFromPicture(*pixels);
    // TRUE gives the new picture ownership of the bitmap, which is freed when the picture is
    // released.
    return OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, reinterpret_cast<void**>(picture));
}

HRESULT CImageListFace::Icon(int at, IPictureDisp** picture) const
{
    auto pixels = CImageList::Picture(m_list, at);
    if (!pixels)
        return CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
    PICTDESC description;
    description.picType = PICTYPE_ICON;
    description.icon.hicon = CreateIconFromPicture(std::move(pixels));
    return OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, reinterpret_cast<void**>(picture));
}

const CDispatchTable& CImageListFace::DispatchTable()
{
    static const CDispatchTable table(
        kImageListIid, u"ImageList",
        {{.name = u"ListImages",
          .dispid = kListImages,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_DISPATCH,
          .invoke = Thunk<CImageListFace>([](CImageListFace& self, CDispArgs&, VARIANT* result) {
              // Each read creates a new collection object that holds a reference to this control.
              CComPtr<CListImages> images = CreateComObject<CListImages>(CComPtr<CImageListFace>(&self));
              CVariant(static_cast<IDispatch*>(images.Get())).Detach(result);
              return S_OK;
          })},
         SizeGet(u"ImageWidth", kImageWidth, &SIZE::cx),
         SizePut(u"ImageWidth", kImageWidth, &SIZE::cx),
         SizeGet(u"ImageHeight", kImageHeight, &SIZE::cy),
         SizePut(u"ImageHeight", kImageHeight, &SIZE::cy),
         {.name = u"hImageList",
          .dispid = kHImageList,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_I8,
          .invoke = Thunk<CImageListFace>([](CImageListFace& self, CDispArgs&, VARIANT* result) {
              // The handle goes through intptr_t and is widened to 64 bits.
              CVariant(static_cast<LONGLONG>(reinterpret_cast<std::intptr_t>(self.List()))).Detach(result);
              return S_OK;
          })}});
    return table;
}

void CImageListFace::RegisterKind()
{
    // call_once makes repeated or concurrent calls register only once. This kind's versioned name
    // ends in ".2".
    static std::once_flag once;
    std::call_once(once, [] {
        SClassEntry entry;
        entry.clsid = kImageListClsid;
        entry.progId = kKind;
        entry.versionedProgId = std::u16string(kKind) + u".2";
        entry.description = u"Image list";
        entry.create = &CreateInstanceOf<CImageListFace>;
        CClassTable::RegisterInProcess(entry);
    });
}

} // namespace plat
