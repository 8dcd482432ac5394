#pragma once
// One 24-bit device-independent pixel buffer of a colour-key bitmap: rows
// bottom-up, each padded to a multiple of 4 bytes. A source buffer holds a
// copy of a bitmap's pixels read once per load; a target buffer is a DIB
// section selected into its own memory device context, ready to be copied
// into a window.
#include "platform/ui/Bitmaps.h"
#include "platform/ui/WindowTypes.h"

#include <cstddef>
#include <vector>

namespace display {

class CDibBuffer {
public:
    // The 40-byte header and one colour entry stand before the pixels in a
    // source block.
    static constexpr std::size_t kHeaderBlockSize = 44;
    static constexpr std::size_t kSpareBytes = 16;

    CDibBuffer() = default;
    ~CDibBuffer() { Release(); }
    CDibBuffer(const CDibBuffer&) = delete;
    CDibBuffer& operator=(const CDibBuffer&) = delete;

    // Reads every row of `bitmap` (width x height) into a new block. False
    // when the block cannot be allocated or the pixels cannot be read; the
    // buffer then has no pixels.
    bool ReadBitmap(HDC reference, HBITMAP bitmap, int width, int height);
    // A width x height DIB section selected into a new memory DC; false
    // when it cannot be made.
    bool CreateSection(HDC reference, int width, int height);
    // Frees the block, deletes the section and the memory DC; the buffer is empty again.
    void Release();

    // 3 x width rounded up to a multiple of 4.
    static std::size_t RowSize(int width);
    // The size of a source block for width x height pixels.
    static std::size_t SourceBlockSize(int width, int height);

    BYTE* Pixels() const { return m_pixels; }
    HDC MemoryDC() const { return m_memoryDC; }
    const BITMAPINFOHEADER& Header() const { return m_info.bmiHeader; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::size_t AllocationSize() const { return m_allocationSize; }

private:
    void FillHeader(int width, int height, DWORD imageSize);
    bool Allocate(std::size_t size);

    HDC m_referenceDC = nullptr;
    HDC m_memoryDC = nullptr;
    BITMAPINFO m_info{};
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_replaced = nullptr;
    BYTE* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_allocationSize = 0;
    std::vector<BYTE> m_block;
};

} // namespace display
