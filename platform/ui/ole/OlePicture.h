#pragma once
// Picture objects, as OLE Automation offers them to controls and VB-style
// code: a bitmap, an icon or nothing, sized in HIMETRIC, drawn into a
// device context with its transparency, saved as a BMP or icon file. The pixels are
// a plat::CPicture taken when the object is made.
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Stream.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace plat {
class CPicture;
} // namespace plat

using OLE_HANDLE = UINT;
using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

struct HPALETTE__;
using HPALETTE = HPALETTE__*;

constexpr SHORT PICTYPE_UNINITIALIZED = -1;
constexpr SHORT PICTYPE_NONE = 0;
constexpr SHORT PICTYPE_BITMAP = 1;
constexpr SHORT PICTYPE_METAFILE = 2;
constexpr SHORT PICTYPE_ICON = 3;
constexpr SHORT PICTYPE_ENHMETAFILE = 4;

constexpr DWORD PICTURE_SCALABLE = 0x1;
constexpr DWORD PICTURE_TRANSPARENT = 0x2;

// Visual Basic's "File not found" (53) and "Invalid picture" (481).
constexpr HRESULT CTL_E_FILENOTFOUND = MakeHResult(0x800A0035u);
constexpr HRESULT CTL_E_INVALIDPICTURE = MakeHResult(0x800A01E1u);
constexpr HRESULT CTL_E_PATHFILEACCESSERROR = MakeHResult(0x800A004Bu);
// Visual Basic's "Resource with identifier not found" (326).
constexpr HRESULT CTL_E_RESOURCENOTFOUND = MakeHResult(0x800A0146u);

struct PICTDESC {
    UINT cbSizeofstruct = sizeof(PICTDESC);
    UINT picType = PICTYPE_NONE;
    struct {
        HBITMAP hbitmap = nullptr;
        HPALETTE hpal = nullptr;
    } bmp;
    struct {
        HICON hicon = nullptr;
    } icon;
};

struct IPicture : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("7BF80980-BF32-101A-8BBB-00AA00300CAB");
    using Base = IUnknown;

    // The bitmap or icon handle (0 for none); it fits 32 bits.
    virtual HRESULT get_Handle(OLE_HANDLE* handle) = 0;
    virtual HRESULT get_hPal(OLE_HANDLE* palette) = 0;
    virtual HRESULT get_Type(SHORT* type) = 0;
    virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
    virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
    // Draws the source rectangle (HIMETRIC, y upwards from the bottom: the
    // whole picture upright is 0, height, width, −height) into the
    // destination box of width × height pixels at (x, y); transparent
    // pixels of an icon stay transparent.
    virtual HRESULT Render(HDC hdc, LONG x, LONG y, LONG width, LONG height, OLE_XPOS_HIMETRIC xSrc,
                           OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC widthSrc, OLE_YSIZE_HIMETRIC heightSrc,
                           const RECT* bounds) = 0;
    // A bitmap as a BMP file, an icon as an icon file of one 32-bit image
    // with its mask; `size` receives the bytes written.
    virtual HRESULT SaveAsFile(IStream* stream, BOOL saveCopy, LONG* size) = 0;
    virtual HRESULT get_Attributes(DWORD* attributes) = 0;
    // The pixels (null for none): our own addition for drawing code.
    virtual std::shared_ptr<const plat::CPicture> Pixels() = 0;

protected:
    ~IPicture() = default;
};

// The automation side: Handle (0), hPal (2), Type (3), Width (4), Height (5) and Render (6).
struct IPictureDisp : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("7BF80981-BF32-101A-8BBB-00AA00300CAB");
    using Base = IDispatch;

protected:
    ~IPictureDisp() = default;
};

// A picture of a bitmap (PICTYPE_BITMAP), an icon (PICTYPE_ICON) or none
// (PICTYPE_NONE, also for a null description). With `own` the picture
// deletes the handle when it goes. E_INVALIDARG for a handle of the wrong
// kind or another type.
HRESULT OleCreatePictureIndirect(const PICTDESC* description, REFIID iid, BOOL own, void** object);

namespace plat {

// Visual Basic's LoadPicture: BMP and icon files; an empty path gives the
// empty picture. CTL_E_FILENOTFOUND for a file that cannot be read,
// CTL_E_INVALIDPICTURE for any other content, with error information set.
HRESULT LoadPicture(const std::u16string& path, IPictureDisp** picture);
// Visual Basic's LoadResPicture for a bitmap: bitmap resource `id` of
// `module` (ThisModuleInstance() for the caller's own). Error 326 when the
// module has no such bitmap, with error information set.
HRESULT LoadResPicture(HINSTANCE module, WORD id, IPictureDisp** picture);
// The bytes of a BMP or icon file as a picture; CTL_E_INVALIDPICTURE, with
// error information set, for any other bytes.
HRESULT PictureFromFileBytes(std::span<const std::uint8_t> bytes, IPictureDisp** picture);
// Visual Basic's SavePicture: a bitmap picture as a BMP file.
HRESULT SavePicture(IPictureDisp* picture, const std::u16string& path);
// The empty picture (kind none, width and height 0).
CComPtr<IPictureDisp> EmptyPicture();

} // namespace plat
