#pragma once
// Paints a bitmap into a window with a colour key: every pixel of the key
// colour (the picture's bottom-left pixel) is painted in a background
// colour instead. The pixels are read once in Prepare; each Paint composes
// them into the target buffer and copies that to the window's DC, which is
// kept from Prepare to Release.
#include "display/containers/DibBuffer.h"
#include "platform/ui/WindowTypes.h"

#include <array>

namespace display {

class CColorKeyBitmap {
public:
    using CBgr = std::array<BYTE, 3>;

    CColorKeyBitmap() = default;
    ~CColorKeyBitmap() { Release(); }
    CColorKeyBitmap(const CColorKeyBitmap&) = delete;
    CColorKeyBitmap& operator=(const CColorKeyBitmap&) = delete;

    // `background` is a COLORREF (0x00BBGGRR).
    void Prepare(HWND window, HBITMAP bitmap, int width, int height, COLORREF background);
    // Without source pixels the target stays as it is.
    void Compose();
    void Paint();
    void Release();

    const CBgr& KeyColour() const { return m_key; }
    const CBgr& Background() const { return m_background; }
    const CDibBuffer& Source() const { return m_source; }
    const CDibBuffer& Target() const { return m_target; }

private:
    CDibBuffer m_source;
    CDibBuffer m_target;
    HWND m_window = nullptr;
    HDC m_windowDC = nullptr;
    CBgr m_key{};
    CBgr m_background{};
};

} // namespace display
