// Memory device contexts and the bitmaps they draw into.
#include "platform/ui/Bitmaps.h"

#include "platform/ui/BitmapSurface.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ScreenUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using plat::CBitmapObject;
using plat::CBitmapSurface;
using plat::CDeviceContext;
using plat::CGdiObjectTable;

namespace {

// The depth GetDeviceCaps reports for BITSPIXEL, the same 32 bits a compatible bitmap uses.
constexpr int kScreenBitsPerPixel = 32;

// Turns a new surface into a bitmap handle by storing it in the shared object table. A null
// surface (bad size or no memory) gives a null handle and adds no entry, so the Create functions
// can pass their factory's result straight through.
HBITMAP AddBitmap(std::shared_ptr<CBitmapSurface> surface)
{
    if (!surface)
        return nullptr;
    return static_cast<HBITMAP>(CGdiObjectTable::Instance().Add(CBitmapObject{std::move(surface)}));
}

// Null when hdc is unknown or is not a memory device context, which is why GetPixel, SetPixel and
// the BitBlt source work only on memory contexts.
std::shared_ptr<CBitmapSurface> SelectedSurface(HDC hdc)
{
    const CDeviceContext* context = CDeviceContext::Find(hdc);
    return context && context->IsMemory() ? context->surface : nullptr;
}

// Copies one scan line of the surface into `row` as 24- or 32-bit pixels.
void CopyScanLine(const CBitmapSurface& surface, int y, int bitsPerPixel, std::uint8_t* row)
{
    // Bytes go out blue, green, red, as DIB rows store them, taking the low byte of the 0x00RRGGBB
    // value first; a 32-bit pixel gets a zero fourth byte. The caller must give room for Width()
    // pixels at this depth.
    const int bytesPerPixel = bitsPerPixel / 8;
    for (int x = 0; x < surface.Width(); ++x) {
        const std::uint32_t rgb = surface.Pixel(x, y);
        std::uint8_t* pixel = row + static_cast<std::size_t>(x) * bytesPerPixel;
        pixel[0] = static_cast<std::uint8_t>(rgb);
        pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
        pixel[2] = static_cast<std::uint8_t>(rgb >> 16);
        if (bytesPerPixel == 4)
            pixel[3] = 0;
    }
}

} // namespace

HDC CreateCompatibleDC(HDC)
{
    return CDeviceContext::OpenMemory();
}

BOOL DeleteDC(HDC hdc)
{
    // Only memory contexts are closed here; any other handle answers FALSE and stays open.
    const CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context || !context->IsMemory())
        return FALSE;
    return CDeviceContext::Close(hdc) ? TRUE : FALSE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return AddBitmap(CBitmapSurface::CreateCompatible(width, height));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    // Cleared first so that every failure leaves the caller with a null pixel pointer.
    if (bits)
        *bits = nullptr;
    // The minimum LONG height is refused because std::abs could not negate it.
    if (!info || usage != DIB_RGB_COLORS || section || info->bmiHeader.biBitCount != 24 ||
        info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biHeight == std::numeric_limits<LONG>::min())
        return nullptr;
    const LONG height = info->bmiHeader.biHeight;
    // A negative height asks for a top-down section with the same number of rows: biHeight -20
    // makes a 20-row surface whose first row in memory is the top.
    auto surface = CBitmapSurface::CreateDibSection(info->bmiHeader.biWidth, std::abs(height), height < 0);
    if (!surface)
        return nullptr;
    // The pointer is the surface's own block, so writes through it change the bitmap directly.
    if (bits)
        *bits = surface->Bits();
    return AddBitmap(std::move(surface));
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    const auto surface = CGdiObjectTable::Instance().Bitmap(bitmap);
    if (!surface || !info || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    // Query form: with no buffer and a zero bit count the header is reset and filled with the
    // bitmap's own depth, 32 for a compatible bitmap and 24 for a DIB section. A 10×3 compatible
    // bitmap reports 40-byte rows and a 120-byte image.
    if (!bits && header.biBitCount == 0) {
        header = BITMAPINFOHEADER{};
        header.biWidth = surface->Width();
        header.biHeight = surface->Height();
        header.biBitCount = static_cast<WORD>(surface->BitsPerPixel());
        header.biSizeImage = static_cast<DWORD>(surface->RowBytes() * surface->Height());
        return 1;
    }
    if ((header.biBitCount != 24 && header.biBitCount != 32) || header.biCompression != BI_RGB)
        return 0;
    const bool topDown = header.biHeight < 0;
    // Row size follows the requested depth, not the bitmap's: 10 pixels at 24 bits give (240 + 31)
    // / 32 × 4 = 32 bytes, and at 32 bits 40 bytes.
    const int rowBytes = CBitmapSurface::DibRowBytes(surface->Width(), header.biBitCount);
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = surface->Width();
    header.biHeight = topDown ? -surface->Height() : surface->Height();
    header.biPlanes = 1;
    header.biSizeImage = static_cast<DWORD>(rowBytes * surface->Height());
    if (!bits)
        return 1;
    // Scan lines are counted in the output's row order and clamped to the bitmap; a start past the
    // last line gives first = height and a count of 0.
    const UINT first = std::min<UINT>(start, static_cast<UINT>(surface->Height()));
    const UINT count = std::min<UINT>(lines, static_cast<UINT>(surface->Height()) - first);
    auto* out = static_cast<std::uint8_t*>(bits);
    for (UINT line = 0; line < count; ++line) {
        const int scan = static_cast<int>(first + line);
        // For bottom-up output, scan 0 is the bitmap's last row.
        const int y = topDown ? scan : surface->Height() - 1 - scan;
        std::uint8_t* row = out + static_cast<std::size_t>(line) * rowBytes;
        // Zeroing the row first leaves its padding bytes at 0.
        std::memset(row, 0, static_cast<std::size_t>(rowBytes));
        CopyScanLine(*surface, y, header.biBitCount, row);
    }
    return static_cast<int>(count);
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop)
{
    CDeviceContext* destination = CDeviceContext::Find(target);
    const auto pixels = SelectedSurface(source);
    if (!destination || !pixels || rop != SRCCOPY || width < 0 || height < 0)
        return FALSE;
    // A negative source origin is clamped to 0, and the width, height and destination origin shift
    // by the same amount. With xSrc -5, width 20 and x 10, 15 columns are copied from source
    // column 0 to destination column 15.
    const int left = std::max(xSrc, 0);
    const int top = std::max(ySrc, 0);
    auto picture = pixels->Snapshot(left, top, width - (left - xSrc), height - (top - ySrc));
    plat::CDrawOp op;
    op.kind = plat::EDrawOp::Picture;
    const int destinationLeft = x + (left - xSrc);
    const int destinationTop = y + (top - ySrc);
    // The destination rectangle takes the snapshot's size, which is already clipped to the source
    // surface.
    op.rect = RECT{destinationLeft, destinationTop, destinationLeft + picture->Width(),
                   destinationTop + picture->Height()};
    op.picture = std::move(picture);
    // The copy reaches the target as a picture draw operation, so a memory target rasterises it
    // and a window context records it.
    destination->Draw(std::move(op));
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    const auto surface = SelectedSurface(hdc);
    if (!surface || x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height())
        return CLR_INVALID;
    const std::uint32_t rgb = surface->Pixel(x, y);
    // The surface keeps red in bits 16–23; RGB rebuilds the COLORREF layout from the three bytes.
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    const auto surface = SelectedSurface(hdc);
    if (!surface || x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height())
        return CLR_INVALID;
    // The colour goes through CPicture::Opaque before it reaches the surface; the call answers the
    // colour it was given, not the stored one.
    surface->SetPixel(x, y, plat::CPicture::Opaque(color));
    return color;
}

int GetDeviceCaps(HDC hdc, int index)
{
    // Every known context reports the same fixed screen values; unknown handles and unlisted
    // indices give 0.
    if (!CDeviceContext::Find(hdc))
        return 0;
    using plat::CNonClientMetrics;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return plat::kScreenDpi;
    case BITSPIXEL:
        return kScreenBitsPerPixel;
    case PLANES:
        return 1;
    case HORZRES:
        return CNonClientMetrics::kScreenWidth;
    case VERTRES:
        return CNonClientMetrics::kScreenHeight;
    case HORZSIZE:
        return plat::PixelsToWholeMillimetres(CNonClientMetrics::kScreenWidth);
    case VERTSIZE:
        return plat::PixelsToWholeMillimetres(CNonClientMetrics::kScreenHeight);
    default:
        return 0;
    }
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // The product is formed in 64 bits so that number × numerator cannot overflow before the
    // division.
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    // Rounding works on magnitudes: adding half the denominator before dividing rounds half away
    // from zero. MulDiv(7, 3, 2) gives (21 + 1) / 2 = 11, and MulDiv(-7, 3, 2) gives -11 once the
    // sign is restored.
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(static_cast<std::int64_t>(denominator)) / 2) /
                                   std::llabs(static_cast<std::int64_t>(denominator));
    const std::int64_t result = (product < 0) != (denominator < 0) ? -magnitude : magnitude;
    // A quotient that does not fit an int is reported as -1, the same as a zero denominator.
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}

namespace plat {

std::shared_ptr<CPicture> BitmapPicture(HBITMAP bitmap)
{
    // A handle that is unknown or is not a bitmap yields null; otherwise the whole surface is
    // taken as a snapshot.
    const auto surface = CGdiObjectTable::Instance().Bitmap(bitmap);
    return surface ? surface->Snapshot() : nullptr;
}

HBITMAP CreateBitmapFromPicture(const CPicture& picture)
{
    // A picture the surface factory refuses becomes a null handle through AddBitmap.
    return AddBitmap(CBitmapSurface::FromPicture(picture));
}

} // namespace plat
