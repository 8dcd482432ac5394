#pragma once
// A device context: the drawing state (pen, brush, font, colours, mix mode,
// text alignment, current position) and the recording it draws into.
#include "platform/ui/PaintRecord.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace plat {

class CDeviceContext {
public:
    static HDC Open(HWND window, std::shared_ptr<CPaintRecord> record);
    // Null for an unknown or closed handle.
    static CDeviceContext* Find(HDC hdc);
    static bool Close(HDC hdc);

    HWND window = nullptr;
    std::shared_ptr<CPaintRecord> record;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = 2;
    int rop2 = 13;
    UINT textAlign = 0;
    POINT position;

private:
    static std::mutex& TableMutex();
    static std::map<std::uintptr_t, std::unique_ptr<CDeviceContext>>& Table();
};

} // namespace plat
