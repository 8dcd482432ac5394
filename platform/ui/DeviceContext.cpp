/*
 * Keeps every open device context in one process-wide table keyed by a made-up handle value, so an
 * HDC is only a number that Find turns back into its CDeviceContext. Open and OpenMemory add an
 * entry, drawing calls reach it through Find, and Close erases it, destroying the object, so a
 * pointer from Find is valid only until then. Draw shifts each operation by the viewport origin,
 * then paints into the selected bitmap's surface when there is one, else appends it to the
 * recording; with neither it is dropped.
 */
#include "platform/ui/DeviceContext.h"

#include "platform/ui/BitmapSurface.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

namespace plat {

namespace {
// Handles are 0x40000, 0x40004, 0x40008 and so on, each taken under the table lock.
std::uintptr_t g_nextContext = 0x40000;
} // namespace

std::mutex& CDeviceContext::TableMutex()
{
    // Allocated once and never destroyed, so the mutex and the table stay usable from other
    // statics' destructors.
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::map<std::uintptr_t, std::unique_ptr<CDeviceContext>>& CDeviceContext::Table()
{
    static auto* table = new std::map<std::uintptr_t, std::unique_ptr<CDeviceContext>>();
    return *table;
}

HDC CDeviceContext::Open(HWND window, std::shared_ptr<CPaintRecord> record)
{
    auto context = std::make_unique<CDeviceContext>();
    context->window = window;
    context->record = std::move(record);
    context->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    context->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    context->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return Add(std::move(context));
}

HDC CDeviceContext::OpenMemory()
{
    // Made once and kept permanent in the GDI object table; every memory context starts with this
    // same 1 × 1 bitmap.
    static const HGDIOBJ defaultBitmap =
        CGdiObjectTable::Instance().AddPermanent(CBitmapObject{CBitmapSurface::CreateCompatible(1, 1)});
    HDC hdc = Open(nullptr, nullptr);
    CDeviceContext* context = Find(hdc);
    context->memory = true;
    context->bitmap = static_cast<HBITMAP>(defaultBitmap);
    context->surface = CGdiObjectTable::Instance().Bitmap(defaultBitmap);
    return hdc;
}

void CDeviceContext::Draw(CDrawOp op)
{
    if (viewportOrigin.x != 0 || viewportOrigin.y != 0) {
        const auto [dx, dy] = viewportOrigin;
        op.from = POINT{op.from.x + dx, op.from.y + dy};
        op.to = POINT{op.to.x + dx, op.to.y + dy};
        OffsetRect(&op.rect, dx, dy);
        OffsetRect(&op.clip, dx, dy);
    }
    if (surface)
        surface->Draw(op);
    else if (record)
        record->Add(std::move(op));
}

HDC CDeviceContext::Add(std::unique_ptr<CDeviceContext> context)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    const std::uintptr_t value = g_nextContext;
    g_nextContext += 4;
    Table().emplace(value, std::move(context));
    return reinterpret_cast<HDC>(value);
}

CDeviceContext* CDeviceContext::Find(HDC hdc)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    auto it = Table().find(reinterpret_cast<std::uintptr_t>(hdc));
    return it == Table().end() ? nullptr : it->second.get();
}

bool CDeviceContext::Close(HDC hdc)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    return Table().erase(reinterpret_cast<std::uintptr_t>(hdc)) != 0;
}

} // namespace plat
