/*
 * Provides helpers for pictures written to temporary files: finding the temporary folder, creating
 * a uniquely named file there with the print prefix and a given type, painting a white rectangle
 * onto a device context, and wrapping a bitmap handle as an OLE picture. Failures are thrown as
 * plat::EAutomationError with kPlotwidgetsSource.
 */
#include "pages/trend/BitmapSupport.h"

#include "pages/PlotwidgetsError.h"
#include "pages/trend/TrendSupport.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComErrors.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TempFiles.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <vector>

namespace plotwidgets {

namespace {

// This runtime error number is passed both to VbError and to the standard-text lookup when no
// unique file can be created.
constexpr std::uint32_t kVbPathFileAccessError = 75;
// The buffer the temporary folder is asked into first.
constexpr DWORD kTempPathBuffer = 260;

} // namespace

std::u16string modBitmapSup_TempPath()
{
    std::vector<char16_t> buffer(kTempPathBuffer);
    // When the buffer is too small, GetTempPathW returns the size it needs, including the
    // terminator, so the second call fits; on success it returns the length without the
    // terminator.
    DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length >= buffer.size()) {
        buffer.resize(length);
        length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    // The length comes from the last call, and a failed call returns 0, which yields an empty
    // string.
    return std::u16string(buffer.data(), length);
}

std::u16string modBitmapSup_TempFileName(std::u16string_view folder, std::u16string_view type)
{
    std::string error;
    const std::string path = plat::CTempFiles::CreateUnique(plat::Utf16ToUtf8(folder), plat::Utf16ToUtf8(kPrintFilePrefix),
                                                            plat::Utf16ToUtf8(type), error);
    // An empty path means the file could not be created; the message joins the standard text with
    // the error text from CTempFiles.
    if (path.empty())
        throw plat::EAutomationError(VbError(kVbPathFileAccessError), kPlotwidgetsSource,
                                     std::u16string(plat::CRuntimeErrors::StandardText(kVbPathFileAccessError)) + u": "
                                         + plat::Utf8ToUtf16(error));
    return plat::Utf8ToUtf16(path);
}

void modBitmapSup_FillWhite(HDC dc, int left, int top, int width, int height)
{
    // Width and height become the right and bottom edges, which FillRect excludes: a left of 10
    // and a width of 5 fill columns 10 to 14.
    const RECT box{left, top, left + width, top + height};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

plat::CComPtr<IPictureDisp> modBitmapSup_PictureFromBitmap(HBITMAP bitmap, HPALETTE palette)
{
    PICTDESC description;
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = bitmap;
    description.bmp.hpal = palette;
    plat::CComPtr<IPictureDisp> picture;
    // With fOwn set to FALSE, the picture does not take ownership of the bitmap or the palette, so
    // the caller keeps both handles and remains responsible for freeing them.
    if (const HRESULT made = OleCreatePictureIndirect(&description, IPictureDisp::kIid, FALSE, picture.OutVoid());
        FAILED(made))
        throw plat::EAutomationError(made, kPlotwidgetsSource, {});
    return picture;
}

} // namespace plotwidgets
