#pragma once
// Bitmaps and memory device contexts, as Win32 code calls them. A memory
// device context draws with every function of Painting.h into the pixels of
// the bitmap selected into it (compatible bitmaps and 24-bit DIB sections);
// BitBlt copies pixels between memory device contexts, and into a window's
// device context, where the copy is recorded as a picture. The screen is
// 32 bits deep at 96 dots per inch.
#include "platform/ui/WindowTypes.h"

#include <memory>

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    // Positive: bottom row first; negative: top row first.
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// A memory device context; `reference` only tells the platform which device
// it resembles (every device here is the screen).
HDC CreateCompatibleDC(HDC reference);
// Only for memory device contexts (metafile ones end with CloseEnhMetaFile).
BOOL DeleteDC(HDC hdc);
// A bitmap with the screen's 32 bits per pixel, black. A side ≤ 0 or > 16384 gives null.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// 24 bits per pixel, uncompressed, only; `*bits` receives the pixel block
// the program may write (bottom row first for a positive height).
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Copies scan lines [start, start + lines) as 24- or 32-bit pixels, rows
// padded to 4 bytes, in the row order of info's height; without `bits`
// fills the header (size, depth, image size) and copies nothing. Answers
// the number of lines copied (non-zero for the header alone), 0 on error.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
// SRCCOPY only; the source must be a memory device context.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);
// Pixels of a memory device context's bitmap; CLR_INVALID outside it and for other contexts.
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
int GetDeviceCaps(HDC hdc, int index);
// number × numerator ÷ denominator with a 64-bit product, rounded half away
// from zero; -1 for a zero denominator or a result outside 32 bits.
int MulDiv(int number, int numerator, int denominator);

namespace plat {

class CPicture;

// The bitmap's pixels as an opaque picture; null for a handle that is no bitmap.
std::shared_ptr<CPicture> BitmapPicture(HBITMAP bitmap);
// A compatible bitmap with the picture's pixels (alpha dropped); null for an empty picture.
HBITMAP CreateBitmapFromPicture(const CPicture& picture);

} // namespace plat
