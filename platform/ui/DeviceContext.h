#pragma once
// A device context: the drawing state (pen, brush, font, colours, mix mode,
// text alignment, current position) and where it draws: the recording of a
// window (or of a metafile), or the pixels of the bitmap selected into a
// memory device context.
#include "platform/ui/PaintRecord.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace plat {

class CBitmapSurface;

class CDeviceContext {
public:
    static HDC Open(HWND window, std::shared_ptr<CPaintRecord> record);
    // A memory device context with the 1 × 1 default bitmap selected.
    static HDC OpenMemory();
    // Null for an unknown or closed handle.
    static CDeviceContext* Find(HDC hdc);
    static bool Close(HDC hdc);

    // Records the operation, or draws it into the selected bitmap.
    void Draw(CDrawOp op);
    bool IsMemory() const { return memory; }

    HWND window = nullptr;
    std::shared_ptr<CPaintRecord> record;
    bool memory = false;
    HBITMAP bitmap = nullptr;
    std::shared_ptr<CBitmapSurface> surface;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = 2;
    int rop2 = 13;
    UINT textAlign = 0;
    POINT position;
    // Where the logical origin lies on the device: every drawing is moved by it.
    POINT viewportOrigin{0, 0};

private:
    static HDC Add(std::unique_ptr<CDeviceContext> context);
    static std::mutex& TableMutex();
    static std::map<std::uintptr_t, std::unique_ptr<CDeviceContext>>& Table();
};

} // namespace plat
