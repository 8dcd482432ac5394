#pragma once
// Icons and cursors as handles: a picture whose transparent pixels are
// those of the AND mask (or of the alpha channel). Loaded from module
// resources or files (ModuleResources.h) or made from a picture.
#include "platform/ui/WindowTypes.h"

#include <memory>

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_DEFAULTSIZE = 0x0008;

// Draws the icon with its top left at (x, y), scaled to width × height
// (0: the icon's own size, or 32 × 32 with DI_DEFAULTSIZE). A `background`
// brush fills the box first. `step` (animated cursors) is ignored.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background, UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
// Shared icons (LoadIconW, LoadCursorW) stay; TRUE for them too.
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);

namespace plat {

class CPicture;

HICON CreateIconFromPicture(std::shared_ptr<const CPicture> picture);
// The icon's or cursor's picture; null for a handle that is neither.
std::shared_ptr<const CPicture> IconPicture(HICON icon);

} // namespace plat
