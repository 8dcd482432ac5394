/*
 * Paints a bitmap with a colour key. Prepare releases any earlier state, takes the window's DC and
 * reads the bitmap into the source buffer. It then creates a target DIB section of the same size
 * and takes the key colour from the first stored pixel. Compose copies the source into the target
 * pixel by pixel, replacing key-coloured pixels with the background, and Paint blits the target to
 * the window. Release frees both buffers and the window DC.
 */
#include "display/containers/ColorKeyBitmap.h"

#include "platform/ui/Painting.h"

#include <algorithm>

namespace display {

void CColorKeyBitmap::Prepare(HWND window, HBITMAP bitmap, int width, int height, COLORREF background)
{
    Release();
    m_window = window;
    m_windowDC = GetDC(window);
    m_source.ReadBitmap(m_windowDC, bitmap, width, height);
    m_target.CreateSection(m_windowDC, width, height);
    if (const BYTE* first = m_source.Pixels())
        m_key = {first[0], first[1], first[2]};
    // A COLORREF holds 0x00BBGGRR, but DIB pixels are stored blue first. So 0x00123456 becomes
    // {0x12, 0x34, 0x56}, which can be compared and copied byte for byte.
    m_background = {GetBValue(background), GetGValue(background), GetRValue(background)};
}

void CColorKeyBitmap::Compose()
{
    const BYTE* source = m_source.Pixels();
    BYTE* target = m_target.Pixels();
    if (!source || !target)
        return;
    const int width = std::min(m_source.Width(), m_target.Width());
    const int height = std::min(m_source.Height(), m_target.Height());
    // Both buffers use the source's padded stride. Prepare gives them the same width, so the
    // offsets of each row agree.
    const std::size_t rowSize = CDibBuffer::RowSize(m_source.Width());
    for (int row = 0; row < height; ++row) {
        const BYTE* from = source + rowSize * static_cast<std::size_t>(row);
        BYTE* to = target + rowSize * static_cast<std::size_t>(row);
        for (int column = 0; column < width; ++column, from += 3, to += 3) {
            // A pixel is keyed only when all three bytes equal the key.
            const bool keyed = from[0] == m_key[0] && from[1] == m_key[1] && from[2] == m_key[2];
            std::copy_n(keyed ? m_background.data() : from, 3, to);
        }
    }
}

void CColorKeyBitmap::Paint()
{
    Compose();
    if (m_windowDC && m_target.MemoryDC())
        BitBlt(m_windowDC, 0, 0, m_target.Width(), m_target.Height(), m_target.MemoryDC(), 0, 0, SRCCOPY);
}

void CColorKeyBitmap::Release()
{
    m_source.Release();
    m_target.Release();
    if (m_windowDC)
        ReleaseDC(m_window, m_windowDC);
    m_windowDC = nullptr;
    m_window = nullptr;
}

} // namespace display
