/*
 * Implements the picture objects declared in OlePicture.h with one private class that holds a
 * picture type, a GDI handle, an ownership flag and shared pixels, and serves both IPicture calls
 * and IPictureDisp calls through a dispatch table. Each way of making a picture (file path, file
 * bytes, module bitmap resource, OleCreatePictureIndirect and the empty picture) first gets a
 * CPicture and a handle, then goes through CreatePicture, which gives the handle to the object
 * only once QueryInterface has succeeded. SavePicture goes the other way: SaveAsFile writes into a
 * memory stream, which is then copied to a file. The VB-style functions report failures through
 * RaiseError with kSource as the error source.
 */
#include "platform/ui/ole/OlePicture.h"

#include "platform/base/CodePage.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/BmpReader.h"
#include "platform/ui/BmpWriter.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/IcoReader.h"
#include "platform/ui/IcoWriter.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"

#include <fstream>
#include <string>

namespace plat {

namespace {

// Source name passed to every RaiseError call in this file.
constexpr const char16_t* kSource = u"Picture";

// The pixels are fixed at construction and never change; m_type picks how the handle is freed,
// what SaveAsFile writes and which attributes are reported.
class COlePicture final : public CDispatchObject<COlePicture, CAtomicRefCount, IPictureDisp, IPicture> {
public:
    // CreatePicture always passes own as false here and calls Own() later, so a half-made object
    // never frees a caller's handle.
    COlePicture(SHORT type, HGDIOBJ handle, bool own, std::shared_ptr<const CPicture> pixels)
        : m_type(type), m_handle(handle), m_own(own), m_pixels(std::move(pixels))
    {
    }

    // Built once on first use; maps the automation names and dispids to thunks that call the
    // IPicture methods below.
    static const CDispatchTable& DispatchTable();

    HRESULT get_Handle(OLE_HANDLE* handle) override
    {
        if (!handle)
            return E_POINTER;
        *handle = static_cast<OLE_HANDLE>(reinterpret_cast<std::uintptr_t>(m_handle));
        return S_OK;
    }
    HRESULT get_hPal(OLE_HANDLE* palette) override
    {
        if (!palette)
            return E_POINTER;
        *palette = 0;
        return S_OK;
    }
    HRESULT get_Type(SHORT* type) override
    {
        if (!type)
            return E_POINTER;
        *type = m_type;
        return S_OK;
    }
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override
    {
        if (!width)
            return E_POINTER;
        *width = m_pixels ? PixelsToWholeHimetric(m_pixels->Width()) : 0;
        return S_OK;
    }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override
    {
        if (!height)
            return E_POINTER;
        *height = m_pixels ? PixelsToWholeHimetric(m_pixels->Height()) : 0;
        return S_OK;
    }
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG width, LONG height, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC widthSrc, OLE_YSIZE_HIMETRIC heightSrc, const RECT*) override
    {
        // A non-positive destination box is refused before anything else, even for the empty
        // picture.
        if (width <= 0 || height <= 0)
            return E_INVALIDARG;
        // Nothing to draw for the empty picture, which counts as success.
        if (!m_pixels)
            return S_OK;
        // Source y counts upwards from the bottom edge; pixel rows count downwards.
        const int top = m_pixels->Height() - HimetricToWholePixels(ySrc);
        // For the whole picture upright (ySrc is the full height, heightSrc its negative), top
        // works out to 0 and the negated heightSrc gives a positive row count, so rows run top to
        // bottom; the chosen source part is then stretched to width × height pixels.
        auto shown = m_pixels->Stretched(HimetricToWholePixels(xSrc), top, HimetricToWholePixels(widthSrc), -HimetricToWholePixels(heightSrc), width, height);
        // A failed draw is reported as E_INVALIDARG.
        return DrawPicture(hdc, x, y, 0, 0, std::move(shown)) ? S_OK : E_INVALIDARG;
    }
    HRESULT SaveAsFile(IStream* stream, BOOL, LONG* size) override
    {
        if (!stream)
            return E_POINTER;
        // Empty pictures and any other type cannot be saved and give E_NOTIMPL.
        if ((m_type != PICTYPE_BITMAP && m_type != PICTYPE_ICON) || !m_pixels)
            return E_NOTIMPL;
        // Icons are written as an icon file; every other type reaching this line is a bitmap and
        // is written as BMP.
        const std::vector<std::uint8_t> bytes =
            m_type == PICTYPE_ICON ? CIcoWriter::Write(*m_pixels) : CBmpWriter::Write(*m_pixels);
        ULONG written = 0;
        const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        // The count of bytes actually written is reported even when Write failed.
        if (size)
            *size = static_cast<LONG>(written);
        // A stream error is passed on unchanged; a short write with no error becomes
        // STG_E_MEDIUMFULL.
        return FAILED(hr) ? hr : written == bytes.size() ? S_OK : STG_E_MEDIUMFULL;
    }
    HRESULT get_Attributes(DWORD* attributes) override
    {
        if (!attributes)
            return E_POINTER;
        *attributes = m_type == PICTYPE_ICON ? PICTURE_TRANSPARENT : 0;
        return S_OK;
    }
    std::shared_ptr<const CPicture> Pixels() override { return m_pixels; }

    // From now on the picture deletes its handle when it goes.
    void Own() { m_own = true; }

private:
    // Only an owned, non-null handle is freed; icons need DestroyIcon, and bitmaps use
    // DeleteObject.
    ~COlePicture() override
    {
        if (!m_own || !m_handle)
            return;
        if (m_type == PICTYPE_ICON)
            DestroyIcon(static_cast<HICON>(m_handle));
        else
            DeleteObject(m_handle);
    }

    SHORT m_type;
    HGDIOBJ m_handle;
    // False until Own() is called, so the destructor leaves the handle alone.
    bool m_own;
    std::shared_ptr<const CPicture> m_pixels;
};

// Builds a property-get member from a getter that fills a LONG; the variant is typed vt, with the
// value stored in iVal for VT_I2 (as Type uses) and in lVal otherwise.
template <typename Getter>
SDispMember LongProperty(std::u16string name, DISPID id, VARTYPE vt, Getter get)
{
    return {.name = std::move(name), .dispid = id, .kind = EDispKind::PropertyGet, .resultType = vt,
            .invoke = Thunk<COlePicture>([get, vt](COlePicture& self, CDispArgs&, VARIANT* result) {
                LONG value = 0;
                const HRESULT hr = get(self, &value);
                // On failure the result variant is left as it was and the getter's HRESULT is
                // returned.
                if (SUCCEEDED(hr)) {
                    result->vt = vt;
                    if (vt == VT_I2)
                        result->iVal = static_cast<SHORT>(value);
                    else
                        result->lVal = value;
                }
                return hr;
            })};
}

// The dispids here are the ones listed on IPictureDisp in the header: Handle 0 (DISPID_VALUE),
// hPal 2, Type 3, Width 4, Height 5, Render 6.
const CDispatchTable& COlePicture::DispatchTable()
{
    static const CDispatchTable table(
        IPictureDisp::kIid, u"IPictureDisp",
        {LongProperty(u"Handle", DISPID_VALUE, VT_I4,
                      [](COlePicture& self, LONG* value) {
                          OLE_HANDLE handle = 0;
                          const HRESULT hr = self.get_Handle(&handle);
                          *value = static_cast<LONG>(handle);
                          return hr;
                      }),
         LongProperty(u"hPal", 2, VT_I4,
                      [](COlePicture&, LONG* value) {
                          *value = 0;
                          return S_OK;
                      }),
         LongProperty(u"Type", 3, VT_I2,
                      [](COlePicture& self, LONG* value) {
                          SHORT type = 0;
                          const HRESULT hr = self.get_Type(&type);
                          *value = type;
                          return hr;
                      }),
         LongProperty(u"Width", 4, VT_I4, [](COlePicture& self, LONG* value) { return self.get_Width(value); }),
         LongProperty(u"Height", 5, VT_I4, [](COlePicture& self, LONG* value) { return self.get_Height(value); }),
         {.name = u"Render", .dispid = 6, .kind = EDispKind::Method,
          .params = {{u"hdc", VT_I4}, {u"x", VT_I4}, {u"y", VT_I4}, {u"cx", VT_I4}, {u"cy", VT_I4},
                     {u"xSrc", VT_I4}, {u"ySrc", VT_I4}, {u"cxSrc", VT_I4}, {u"cySrc", VT_I4},
                     {u"prcWBounds", VT_VARIANT, false, true}},
          .invoke = Thunk<COlePicture>([](COlePicture& self, CDispArgs& args, VARIANT*) {
              // Device context handles are small numbers, so a 32-bit argument carries them.
              const auto hdc = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(static_cast<ULONG>(args[0].lVal)));
              // Arguments 0 to 8 follow the order of the first nine params above.
              return self.Render(hdc, args[1].lVal, args[2].lVal, args[3].lVal, args[4].lVal, args[5].lVal,
                                 args[6].lVal, args[7].lVal, args[8].lVal, nullptr);
          })}});
    return table;
}

// If QueryInterface fails, the local pointer releases the object at return; because ownership was
// not yet set, the destructor then leaves the handle to the caller.
HRESULT CreatePicture(SHORT type, HGDIOBJ handle, bool own, std::shared_ptr<const CPicture> pixels, REFIID iid,
                      void** object)
{
    // The handle stays the caller's until the picture is surely handed out.
    CComPtr<COlePicture> picture = CreateComObject<COlePicture>(type, handle, false, std::move(pixels));
    if (!picture)
        return E_OUTOFMEMORY;
    // On success *object holds its own reference, so the object outlives the local pointer.
    const HRESULT hr = picture->QueryInterface(iid, object);
    if (SUCCEEDED(hr) && own)
        picture->Own();
    return hr;
}

} // namespace

// A PICTYPE_NONE picture with no handle and no pixels: width and height 0, Render draws nothing,
// SaveAsFile refuses it.
CComPtr<IPictureDisp> EmptyPicture()
{
    CComPtr<IPictureDisp> picture;
    CreatePicture(PICTYPE_NONE, nullptr, false, nullptr, IPictureDisp::kIid, picture.OutVoid());
    return picture;
}

// *picture is cleared first, so any failure leaves the caller with null.
HRESULT LoadPicture(const std::u16string& path, IPictureDisp** picture)
{
    if (!picture)
        return E_POINTER;
    *picture = nullptr;
    // An empty path never touches the file system.
    if (path.empty())
        return EmptyPicture().CopyTo(picture);
    const auto bytes = CImageDecoder::ReadFile(Utf16ToUtf8(path));
    // Any failure to read the file is reported as file not found.
    if (!bytes)
        return RaiseError(CTL_E_FILENOTFOUND, kSource, u"File not found");
    return PictureFromFileBytes(*bytes, picture);
}

HRESULT PictureFromFileBytes(std::span<const std::uint8_t> bytes, IPictureDisp** picture)
{
    if (!picture)
        return E_POINTER;
    *picture = nullptr;
    void** out = reinterpret_cast<void**>(picture);
    // PNG content is recognised but not supported, so it gets the same invalid-picture error as
    // unknown bytes.
    switch (CImageDecoder::FormatOf(bytes)) {
    case EImageFormat::Bmp:
        if (auto pixels = CBmpReader::ReadFile(bytes)) {
            // The new bitmap handle is made from the decoded pixels and is passed with own set, so
            // the picture frees it.
            HBITMAP bitmap = CreateBitmapFromPicture(*pixels);
            return CreatePicture(PICTYPE_BITMAP, bitmap, true, std::move(pixels), IPictureDisp::kIid, out);
        }
        break;
    case EImageFormat::Icon:
        // The reader's result carries a picture only when decoding worked; otherwise control falls
        // through to the error below.
        if (auto image = CIcoReader::Read(bytes, 32); image.picture) {
            HICON icon = CreateIconFromPicture(image.picture);
            return CreatePicture(PICTYPE_ICON, icon, true, std::move(image.picture), IPictureDisp::kIid, out);
        }
        break;
    case EImageFormat::Png:
    case EImageFormat::Unknown:
        break;
    }
    // Every format that failed to decode ends here.
    return RaiseError(CTL_E_INVALIDPICTURE, kSource, u"Invalid picture");
}

HRESULT LoadResPicture(HINSTANCE module, WORD id, IPictureDisp** picture)
{
    if (!picture)
        return E_POINTER;
    *picture = nullptr;
    HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
    auto pixels = bitmap ? BitmapPicture(bitmap) : nullptr;
    // LoadBitmapW can fail, and so can reading pixels from a loaded bitmap; both cases give error
    // 326.
    if (!pixels) {
        // A bitmap that loaded but gave no pixels is deleted here, since no picture will own it.
        if (bitmap)
            DeleteObject(bitmap);
        // The id is written in decimal, so id 101 gives "Resource with identifier '101' not
        // found".
        const std::string number = std::to_string(id);
        return RaiseError(CTL_E_RESOURCENOTFOUND, kSource,
                          u"Resource with identifier '" + std::u16string(number.begin(), number.end())
                              + u"' not found");
    }
    return CreatePicture(PICTYPE_BITMAP, bitmap, true, std::move(pixels), IPictureDisp::kIid,
                         reinterpret_cast<void**>(picture));
}

HRESULT SavePicture(IPictureDisp* picture, const std::u16string& path)
{
    CComPtr<IPicture> pixels;
    // Any object that also answers IPicture is accepted; anything else gives E_INVALIDARG without
    // error information.
    if (!picture || FAILED(CComPtr<IPictureDisp>(picture).QueryInterface(pixels)))
        return E_INVALIDARG;
    CComPtr<IStream> stream = CMemoryStream::Create();
    LONG size = 0;
    // Every SaveAsFile failure, including E_NOTIMPL for an empty picture, becomes "Invalid
    // picture".
    if (const HRESULT hr = pixels->SaveAsFile(stream.Get(), TRUE, &size); FAILED(hr))
        return RaiseError(CTL_E_INVALIDPICTURE, kSource, u"Invalid picture");
    // The buffer is sized from the byte count SaveAsFile reported.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    LARGE_INTEGER start;
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    // trunc replaces any existing file content.
    std::ofstream file(Utf16ToUtf8(path), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(read));
    // A file that failed to open and a failed write both leave the stream in a failed state, so
    // both are caught by this one check.
    if (!file)
        return RaiseError(CTL_E_PATHFILEACCESSERROR, kSource, u"Path/File access error");
    return S_OK;
}

} // namespace plat

// Handles are not copied: the picture uses the caller's handle and frees it only when own is set.
HRESULT OleCreatePictureIndirect(const PICTDESC* description, REFIID iid, BOOL own, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // A null description or PICTYPE_NONE gives the empty picture, and own is ignored.
    if (!description || description->picType == static_cast<UINT>(PICTYPE_NONE))
        return plat::CreatePicture(PICTYPE_NONE, nullptr, false, nullptr, iid, object);
    if (description->picType == static_cast<UINT>(PICTYPE_BITMAP)) {
        // Reading pixels is also the check on the handle; if it fails, the caller keeps the handle
        // and gets E_INVALIDARG.
        auto pixels = plat::BitmapPicture(description->bmp.hbitmap);
        if (!pixels)
            return E_INVALIDARG;
        return plat::CreatePicture(PICTYPE_BITMAP, description->bmp.hbitmap, own != FALSE, std::move(pixels), iid,
                                   object);
    }
    if (description->picType == static_cast<UINT>(PICTYPE_ICON)) {
        auto pixels = plat::IconPicture(description->icon.hicon);
        if (!pixels)
            return E_INVALIDARG;
        return plat::CreatePicture(PICTYPE_ICON, description->icon.hicon, own != FALSE, std::move(pixels), iid,
                                   object);
    }
    // Metafile types and any unknown value are refused.
    return E_INVALIDARG;
}
