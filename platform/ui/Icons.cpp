// Icons and cursors: pictures with transparency behind a handle.
#include "platform/ui/Icons.h"

#include "platform/ui/GdiObjects.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"

using plat::CGdiObjectTable;

namespace {
constexpr int kDefaultIconSize = 32;
} // namespace

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background, UINT flags)
{
    const auto picture = plat::IconPicture(icon);
    if (!picture)
        return FALSE;
    // DI_DEFAULTSIZE replaces the picture's own size with 32, but only where width or height is 0
    // or less.
    const int defaultWidth = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : picture->Width();
    const int defaultHeight = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : picture->Height();
    const int shownWidth = width > 0 ? width : defaultWidth;
    const int shownHeight = height > 0 ? height : defaultHeight;
    if (background) {
        const RECT box{x, y, x + shownWidth, y + shownHeight};
        FillRect(hdc, &box, background);
    }
    // Without DI_IMAGE only the background is painted, so DI_MASK alone draws nothing of the icon
    // yet still returns TRUE.
    if ((flags & DI_IMAGE) == 0)
        return TRUE;
    std::shared_ptr<const plat::CPicture> shown = picture;
    // The picture is stretched only when the shown size differs from its own.
    if (shownWidth != picture->Width() || shownHeight != picture->Height())
        shown = picture->Stretched(0, 0, picture->Width(), picture->Height(), shownWidth, shownHeight);
    return plat::DrawPicture(hdc, x, y, 0, 0, std::move(shown));
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL DestroyIcon(HICON icon)
{
    // A handle that is not an icon gives FALSE and is not deleted, which leaves other objects in
    // the shared table alone.
    if (!CGdiObjectTable::Instance().Icon(icon))
        return FALSE;
    return CGdiObjectTable::Instance().Delete(icon) ? TRUE : FALSE;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    // Cursors are looked up through the same Icon lookup of the shared table, so the icon path
    // deletes them too.
    return DestroyIcon(reinterpret_cast<HICON>(cursor));
}

namespace plat {

HICON CreateIconFromPicture(std::shared_ptr<const CPicture> picture)
{
    // A null picture, or one with zero width or height, gets no handle.
    if (!picture || picture->Width() == 0 || picture->Height() == 0)
        return nullptr;
    return static_cast<HICON>(CGdiObjectTable::Instance().Add(CIconObject{std::move(picture), false, POINT{}}));
}

std::shared_ptr<const CPicture> IconPicture(HICON icon)
{
    const auto object = CGdiObjectTable::Instance().Icon(icon);
    return object ? object->picture : nullptr;
}

} // namespace plat
