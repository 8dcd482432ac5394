/*
 * Tests the OLE picture layer from end to end. Pictures are made empty, from GDI handles through
 * OleCreatePictureIndirect, from bmp and icon files, and from module resources. Each is then
 * checked through IPicture and through IDispatch by property name. DispatchLong looks up a name
 * with GetIDsOfNames and reads it with a property-get Invoke, and PictureOf turns an IPictureDisp
 * into its IPicture. Rendering is checked by drawing onto a CCyanCanvas, whose cyan fill shows
 * wherever transparency lets the background through. Ownership is checked by asking GDI with
 * GetObjectW whether a bitmap handle still exists after the picture that held it is gone.
 */
#include "platform/ui/ole/OlePicture.h"

#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/BmpReader.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using plat::CComPtr;

namespace {

// The bitmap the test program carries as a resource (CMakeLists.txt).
constexpr WORD kCheckBitmapResource = 301;

std::u16string ResourcePath(const char* name)
{
    // The name is appended with no separator, so UI_TEST_RESOURCES must already end in one.
    const std::string path = std::string(UI_TEST_RESOURCES) + name;
    // Each byte is widened to one UTF-16 unit, which gives the right path only for ASCII names.
    return std::u16string(path.begin(), path.end());
}

CComPtr<IPicture> PictureOf(const CComPtr<IPictureDisp>& picture)
{
    return picture.As<IPicture>();
}

// On a lookup or Invoke failure the EXPECT records a test failure, but the function still returns
// whatever the variant holds.
LONG DispatchLong(IDispatch* object, const char16_t* name)
{
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK) << "member";
    DISPPARAMS none;
    plat::CVariant result;
    EXPECT_EQ(object->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    // A SHORT property such as Type comes back as VT_I2, so iVal is widened. Any other type is
    // read as lVal.
    return result.vt == VT_I2 ? result.iVal : result.lVal;
}

// A memory device context over a cyan bitmap.
class CCyanCanvas {
public:
    // The members are declared in the order this list needs: the bitmap is made for the DC, and
    // the selection needs both. The fill only lands in the bitmap because the bitmap is selected
    // first.
    CCyanCanvas(int width, int height)
        : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(CreateCompatibleBitmap(m_dc, width, height)),
          m_previous(SelectObject(m_dc, m_bitmap))
    {
        HBRUSH cyan = CreateSolidBrush(RGB(0, 255, 255));
        const RECT all{0, 0, width, height};
        FillRect(m_dc, &all, cyan);
        // The brush was never selected into the DC, so it can be deleted as soon as the fill is
        // done.
        DeleteObject(cyan);
    }
    ~CCyanCanvas()
    {
        // The DC's original bitmap goes back in first, so that m_bitmap is no longer selected when
        // it is deleted.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

} // namespace

TEST(OlePicture, TheEmptyPictureHasNoKindAndNoSize)
{
    CComPtr<IPictureDisp> empty = plat::EmptyPicture();
    ASSERT_TRUE(empty);
    // These sentinels must be overwritten by the getters, so the zeros checked below come from the
    // empty picture and not from the test's own starting values.
    SHORT type = -5;
    OLE_XSIZE_HIMETRIC width = -1;
    OLE_HANDLE handle = 99;
    CComPtr<IPicture> picture = PictureOf(empty);
    picture->get_Type(&type);
    picture->get_Width(&width);
    picture->get_Handle(&handle);
    EXPECT_EQ(type, PICTYPE_NONE);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(DispatchLong(empty.Get(), u"Width"), 0) << "through automation";
    // An empty picture has no pixel buffer at all.
    EXPECT_EQ(picture->Pixels(), nullptr);

    CComPtr<IPictureDisp> fromNull;
    // A null description still succeeds and yields a picture whose kind is none.
    ASSERT_EQ(OleCreatePictureIndirect(nullptr, IPictureDisp::kIid, FALSE, fromNull.OutVoid()), S_OK);
    EXPECT_EQ(DispatchLong(fromNull.Get(), u"Type"), PICTYPE_NONE);
}

TEST(OlePicture, ABitmapPictureIsSizedInHimetricAndSavesAsBmp)
{
    // Builds a white 640x480 bitmap with one red pixel at (5,7). The bitmap is deselected and its
    // DC deleted before it is handed to the picture.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 640, 480);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, 640, 480};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(dc, 5, 7, RGB(255, 0, 0));
    SelectObject(dc, previous);
    DeleteDC(dc);

    PICTDESC description;
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = bitmap;
    CComPtr<IPictureDisp> picture;
    // fOwn is TRUE, so the picture takes the bitmap and deletes it on release; the end of the test
    // checks this.
    ASSERT_EQ(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid()), S_OK);
    EXPECT_EQ(DispatchLong(picture.Get(), u"Type"), PICTYPE_BITMAP);
    // Worked numbers: 640 × 2540 / 96 = 16933.3 and 480 × 2540 / 96 = 12700.
    EXPECT_EQ(DispatchLong(picture.Get(), u"Width"), 16933) << "640 pixels at 96 dpi in hundredths of a millimetre";
    EXPECT_EQ(DispatchLong(picture.Get(), u"Height"), 12700);
    // The Handle property is the very bitmap that was passed in.
    EXPECT_EQ(DispatchLong(picture.Get(), u"Handle"), HandleToLong(bitmap));

    // The process id in the name keeps test runs that happen at the same time from sharing one
    // file.
    const std::string path = testing::TempDir() + "ole-picture-" + std::to_string(getpid()) + ".bmp";
    ASSERT_EQ(plat::SavePicture(picture.Get(), std::u16string(path.begin(), path.end())), S_OK);
    const auto bytes = plat::CImageDecoder::ReadFile(path);
    // The file is removed before any assert, so a failed read leaves nothing behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(bytes);
    const auto read = plat::CBmpReader::ReadFile(*bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Width(), 640);
    // The saved BMP keeps the red pixel at (5,7) and white beside it. They read back as opaque
    // values with alpha in the top byte, then red, green, blue.
    EXPECT_EQ(read->Pixel(5, 7), 0xFFFF0000u);
    EXPECT_EQ(read->Pixel(6, 7), 0xFFFFFFFFu);

    // Dropping the last reference destroys the picture and, because it owned the bitmap, the
    // bitmap with it.
    picture.Reset();
    BITMAP info;
    EXPECT_EQ(GetObjectW(bitmap, sizeof(info), &info), 0) << "an owned bitmap goes with the picture";
}

TEST(OlePicture, PicturesRenderUprightWithTheirTransparency)
{
    CComPtr<IPictureDisp> check;
    // The later checks rely on check.bmp being red at its top left, yellow at its bottom right,
    // and white at its bottom left.
    ASSERT_EQ(plat::LoadPicture(ResourcePath("check.bmp"), check.Out()), S_OK);
    CComPtr<IPicture> picture = PictureOf(check);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    {
        // The block ends this canvas's life, releasing its DC and bitmap, before the icon gets a
        // canvas of its own.
        CCyanCanvas canvas(6, 4);
        // Render takes the source in HIMETRIC with y counted up from the bottom. Starting at
        // height and spanning -height therefore draws the picture upright, stretched over the 6x4
        // destination.
        ASSERT_EQ(picture->Render(canvas.Dc(), 0, 0, 6, 4, 0, height, width, -height, nullptr), S_OK);
        EXPECT_EQ(GetPixel(canvas.Dc(), 0, 0), RGB(255, 0, 0)) << "top left red, scaled twice";
        EXPECT_EQ(GetPixel(canvas.Dc(), 1, 1), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(canvas.Dc(), 5, 3), RGB(255, 255, 0)) << "bottom right yellow";
        // With ySrc 0 and a positive height the picture comes out upside down, so pixel (0,0)
        // shows the image's bottom-left white. Only the 3x2 corner is redrawn.
        ASSERT_EQ(picture->Render(canvas.Dc(), 0, 0, 3, 2, 0, 0, width, height, nullptr), S_OK);
        EXPECT_EQ(GetPixel(canvas.Dc(), 0, 0), RGB(255, 255, 255)) << "a positive source height turns it over";
        // A zero destination width is refused rather than drawing nothing.
        EXPECT_EQ(picture->Render(canvas.Dc(), 0, 0, 0, 2, 0, 0, width, height, nullptr), E_INVALIDARG);
    }

    CComPtr<IPictureDisp> icon;
    ASSERT_EQ(plat::LoadPicture(ResourcePath("dot.ico"), icon.Out()), S_OK);
    EXPECT_EQ(DispatchLong(icon.Get(), u"Type"), PICTYPE_ICON);
    // Worked number: 32 × 2540 / 96 = 846.7, which is reported rounded as 847.
    EXPECT_EQ(DispatchLong(icon.Get(), u"Width"), 847) << "32 pixels";
    CComPtr<IPicture> iconPicture = PictureOf(icon);
    iconPicture->get_Width(&width);
    iconPicture->get_Height(&height);
    CCyanCanvas canvas(32, 32);
    ASSERT_EQ(iconPicture->Render(canvas.Dc(), 0, 0, 32, 32, 0, height, width, -height, nullptr), S_OK);
    // Cyan at the corner shows the icon's mask kept the canvas visible there.
    EXPECT_EQ(GetPixel(canvas.Dc(), 0, 0), RGB(0, 255, 255)) << "transparent corner";
    EXPECT_EQ(GetPixel(canvas.Dc(), 16, 16), RGB(0, 0, 255));

    // The memory stream collects what SaveAsFile writes, so its byte count can be compared with
    // the size SaveAsFile reports.
    CComPtr<IStream> stream = plat::CMemoryStream::Create();
    LONG size = 0;
    ASSERT_EQ(iconPicture->SaveAsFile(stream.Get(), TRUE, &size), S_OK) << "an icon saves as an icon file";
    const std::vector<std::uint8_t>& bytes = static_cast<plat::CMemoryStream*>(stream.Get())->Bytes();
    EXPECT_EQ(size, static_cast<LONG>(bytes.size()));
    CComPtr<IPictureDisp> reread;
    // The saved bytes are read back directly, with no file in between.
    ASSERT_EQ(plat::PictureFromFileBytes(bytes, reread.Out()), S_OK) << "and reads back";
    EXPECT_EQ(DispatchLong(reread.Get(), u"Type"), PICTYPE_ICON);
    const auto original = iconPicture->Pixels();
    const auto copy = PictureOf(reread)->Pixels();
    ASSERT_EQ(copy->Width(), original->Width());
    ASSERT_EQ(copy->Height(), original->Height());
    // Every pixel must match, alpha included, so the icon's transparency survives the save and the
    // reload.
    for (int y = 0; y < original->Height(); ++y)
        for (int x = 0; x < original->Width(); ++x)
            ASSERT_EQ(copy->Pixel(x, y), original->Pixel(x, y)) << "pixel " << x << ", " << y << " with its transparency";
}

TEST(OlePicture, LoadPictureTakesBmpAndIconFilesOnly)
{
    struct Case {
        const char* label;
        std::u16string path;
        HRESULT result;
    };
    // An empty path succeeds and still hands out a picture, and a cursor file loads as a picture.
    // A missing file and a non-image are told apart by their CTL_E codes.
    const Case cases[] = {
        {"empty path", u"", S_OK},
        {"bitmap", ResourcePath("check.bmp"), S_OK},
        {"icon", ResourcePath("dot.ico"), S_OK},
        {"missing file", ResourcePath("missing.bmp"), CTL_E_FILENOTFOUND},
        {"text", ResourcePath("strings.txt"), CTL_E_INVALIDPICTURE},
        {"cursor as a picture", ResourcePath("pointer.cur"), S_OK},
    };
    for (const Case& c : cases) {
        // This non-null sentinel shows that a failure writes nullptr and a success writes a live
        // picture.
        IPictureDisp* picture = reinterpret_cast<IPictureDisp*>(1);
        EXPECT_EQ(plat::LoadPicture(c.path, &picture), c.result) << c.label;
        if (SUCCEEDED(c.result)) {
            ASSERT_NE(picture, nullptr) << c.label;
            picture->Release();
        } else {
            EXPECT_EQ(picture, nullptr) << c.label;
            IErrorInfo* error = nullptr;
            // GetErrorInfo hands over and clears the thread's error object, so finding one here
            // shows this very call set it.
            EXPECT_EQ(GetErrorInfo(0, &error), S_OK) << c.label << ": error information is set";
            if (error)
                error->Release();
        }
    }
}

TEST(OlePicture, HandlesOfTheWrongKindAreRefusedAndStayTheCallers)
{
    // One 4x4 bitmap serves as the wrong-kind handle for every refused call; the test deletes it
    // at the end.
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 4, 4);
    PICTDESC asIcon;
    asIcon.picType = PICTYPE_ICON;
    // A bitmap handle passed as an icon is refused with E_INVALIDARG, even though fOwn is TRUE.
    asIcon.icon.hicon = reinterpret_cast<HICON>(bitmap);
    void* object = nullptr;
    EXPECT_EQ(OleCreatePictureIndirect(&asIcon, IPictureDisp::kIid, TRUE, &object), E_INVALIDARG);
    PICTDESC metafile;
    metafile.picType = PICTYPE_ENHMETAFILE;
    // The enhanced-metafile kind is refused as a kind.
    EXPECT_EQ(OleCreatePictureIndirect(&metafile, IPictureDisp::kIid, TRUE, &object), E_INVALIDARG);

    PICTDESC asBitmap;
    asBitmap.picType = PICTYPE_BITMAP;
    asBitmap.bmp.hbitmap = bitmap;
    // A well-formed bitmap description fails with E_NOINTERFACE when asked for an interface the
    // picture does not offer, and the out pointer is cleared.
    EXPECT_EQ(OleCreatePictureIndirect(&asBitmap, IStream::kIid, TRUE, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    BITMAP info;
    // None of the refused calls took the bitmap, so it still exists and stays the test's to
    // delete.
    EXPECT_NE(GetObjectW(bitmap, sizeof(info), &info), 0) << "not handed out, so not taken";
    DeleteObject(bitmap);
}

TEST(OlePicture, LoadResPictureTakesABitmapOfTheModulesResources)
{
    CComPtr<IPictureDisp> picture;
    // Resource 301 is the check bitmap that the test program carries.
    ASSERT_EQ(plat::LoadResPicture(plat::ThisModuleInstance(), kCheckBitmapResource, picture.Out()), S_OK);
    EXPECT_EQ(DispatchLong(picture.Get(), u"Type"), PICTYPE_BITMAP) << "a bitmap";
    // The same bitmap read from its file gives the expected width. The resource is compared with
    // it by width only.
    const auto expected = plat::CBmpReader::ReadFile(*plat::CImageDecoder::ReadFile(UI_TEST_RESOURCES "check.bmp"));
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(PictureOf(picture)->Pixels(), nullptr);
    EXPECT_EQ(PictureOf(picture)->Pixels()->Width(), expected->Width()) << "the resource's size";

    // A non-null sentinel again, so the failed call must be seen to write nullptr.
    IPictureDisp* none = reinterpret_cast<IPictureDisp*>(1);
    EXPECT_EQ(plat::LoadResPicture(plat::ThisModuleInstance(), 999, &none), CTL_E_RESOURCENOTFOUND) << "no such bitmap";
    EXPECT_EQ(none, nullptr) << "nothing handed out";
    IErrorInfo* error = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &error), S_OK) << "error information is set";
    plat::CBstr description;
    error->GetDescription(description.Out());
    // The error description names the missing identifier in quotes.
    EXPECT_EQ(std::u16string(description.Get()), u"Resource with identifier '999' not found");
    error->Release();
}
