/*
 * Holds 24-bit BI_RGB pixels in one of two forms. ReadBitmap copies an existing bitmap's bits,
 * through GetDIBits, into a vector the buffer owns. CreateSection makes a DIB section that stays
 * selected into the buffer's own memory DC. Each of these starts with Release, so a buffer holds
 * one form at a time. Release restores the replaced object before deleting the bitmap and the DC,
 * and resets every field.
 */
#include "display/containers/DibBuffer.h"

#include "platform/ui/Painting.h"

#include <new>

namespace display {

std::size_t CDibBuffer::RowSize(int width)
{
    // Three bytes per pixel, rounded up to a multiple of 4. For width 5: 15 + 3 = 18, 18 / 4 = 4,
    // 4 x 4 = 16.
    return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
}

// One row more than the pixels need rounded down, plus the spare bytes: the
// block is never smaller than the padded rows GetDIBits writes.
std::size_t CDibBuffer::SourceBlockSize(int width, int height)
{
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // For width 4 a row takes 12 / 4 + 1 = 4 words, which is 16 bytes against RowSize's 12. For
    // width 5 it is 3 + 1 = 4 words, which is 16 bytes.
    return kHeaderBlockSize + (w * 3 / 4 + 1) * 4 * h + kSpareBytes;
}

void CDibBuffer::FillHeader(int width, int height, DWORD imageSize)
{
    m_info = BITMAPINFO{};
    BITMAPINFOHEADER& header = m_info.bmiHeader;
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = imageSize;
}

bool CDibBuffer::Allocate(std::size_t size)
{
    try {
        // Only the pixel bytes go in the vector, because the header is kept in m_info. If
        // allocation fails, the block is emptied, the allocation size stays as Release left it,
        // and the call answers false.
        m_block.assign(size - kHeaderBlockSize, 0);
    } catch (const std::bad_alloc&) {
        m_block.clear();
        return false;
    }
    m_allocationSize = size;
    return true;
}

bool CDibBuffer::ReadBitmap(HDC reference, HBITMAP bitmap, int width, int height)
{
    Release();
    if (width <= 0 || height <= 0 || !bitmap)
        return false;
    m_referenceDC = reference;
    m_memoryDC = CreateCompatibleDC(reference);
    m_width = width;
    m_height = height;
    const std::size_t size = SourceBlockSize(width, height);
    // The header's image size is the size of the pixel block.
    FillHeader(width, height, static_cast<DWORD>(size - kHeaderBlockSize));
    if (!Allocate(size))
        return false;
    // Selected only while the pixels are read: the bitmap stays its owner's.
    const HGDIOBJ replaced = SelectObject(m_memoryDC, bitmap);
    const int lines =
        GetDIBits(m_memoryDC, bitmap, 0, static_cast<UINT>(height), m_block.data(), &m_info, DIB_RGB_COLORS);
    SelectObject(m_memoryDC, replaced);
    // A partial read clears the block and leaves m_pixels null, so Compose does nothing, although
    // the DC and sizes are kept until Release.
    if (lines != height) {
        m_block.clear();
        return false;
    }
    m_pixels = m_block.data();
    return true;
}

bool CDibBuffer::CreateSection(HDC reference, int width, int height)
{
    Release();
    if (width <= 0 || height <= 0)
        return false;
    m_referenceDC = reference;
    m_memoryDC = CreateCompatibleDC(reference);
    m_width = width;
    m_height = height;
    // An image size of 0 is accepted for uncompressed BI_RGB bitmaps.
    FillHeader(width, height, 0);
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_memoryDC, &m_info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_bitmap || !bits) {
        Release();
        return false;
    }
    // The section stays selected until Release puts back the object it replaced.
    m_replaced = SelectObject(m_memoryDC, m_bitmap);
    m_pixels = static_cast<BYTE*>(bits);
    m_allocationSize = RowSize(width) * static_cast<std::size_t>(height);
    return true;
}

void CDibBuffer::Release()
{
    // Assigning an empty vector frees the block's memory, which clear alone would keep.
    m_block = std::vector<BYTE>();
    // A bitmap still selected into a DC should not be deleted, so the replaced object is put back
    // first.
    if (m_memoryDC && m_replaced)
        SelectObject(m_memoryDC, m_replaced);
    if (m_bitmap)
        DeleteObject(m_bitmap);
    if (m_memoryDC)
        DeleteDC(m_memoryDC);
    m_referenceDC = nullptr;
    m_memoryDC = nullptr;
    m_info = BITMAPINFO{};
    m_bitmap = nullptr;
    m_replaced = nullptr;
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    m_allocationSize = 0;
}

} // namespace display
