/*
 * Implements image lists. An HIMAGELIST points straight at an SImageList. A mutex-guarded set of
 * the handles created and not yet destroyed lets each entry point reject unknown or destroyed
 * handles before touching a list. Images are const pictures held by shared pointer, so a picture
 * handed out by Picture stays valid after its image is replaced or removed or its list destroyed.
 * AddStrip cuts bitmap strips into images, and icons are stretched to the list's size.
 */
#include "platform/ui/commctrl/ImageList.h"

#include "platform/ui/Bitmaps.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"

#include <mutex>
#include <set>
#include <vector>

struct SImageList {
    int width = 0;
    int height = 0;
    bool masked = false;
    std::vector<std::shared_ptr<const plat::CPicture>> images;
};

namespace {

// The mutex guards only the set of handles. A list's own fields are read and changed without it.
struct SLiveLists {
    std::mutex mutex;
    std::set<HIMAGELIST> lists;
};

SLiveLists& Live()
{
    static auto* live = new SLiveLists();
    return *live;
}

bool IsLive(HIMAGELIST list)
{
    std::lock_guard<std::mutex> lock(Live().mutex);
    return list && Live().lists.count(list) != 0;
}

// Cuts `strip` into the list's images; `transparent(x, y)` says which strip pixels become transparent.
template <typename Transparent>
int AddStrip(HIMAGELIST list, const plat::CPicture& strip, Transparent transparent)
{
    // A strip smaller than one image in either direction adds nothing and fails.
    if (strip.Width() < list->width || strip.Height() < list->height)
        return -1;
    const int first = static_cast<int>(list->images.size());
    // Images are cut at multiples of the list's width, and leftover columns are dropped. A
    // 40-pixel strip in a 16-pixel list gives images from x 0 and x 16, leaving its last 8 columns
    // unused. Rows below the list's height are ignored.
    for (int left = 0; left + list->width <= strip.Width(); left += list->width) {
        auto image = std::make_shared<plat::CPicture>(list->width, list->height);
        // Kept pixels get their top byte set, so they draw opaque whatever the bitmap held there.
        for (int y = 0; y < list->height; ++y)
            for (int x = 0; x < list->width; ++x)
                image->SetPixel(x, y,
                                list->masked && transparent(left + x, y) ? plat::CPicture::kTransparent
                                                                         : strip.Pixel(left + x, y) | 0xFF000000u);
        list->images.push_back(std::move(image));
    }
    // The index of the first new image; the later ones follow it in order.
    return first;
}

std::uint32_t Rgb(std::uint32_t argb)
{
    // Drops the top byte so that colours compare on their colour bytes alone.
    return argb & 0x00FFFFFFu;
}

} // namespace

namespace plat {

std::shared_ptr<const CPicture> CImageList::Picture(HIMAGELIST list, int index)
{
    if (!IsLive(list) || index < 0 || index >= static_cast<int>(list->images.size()))
        return nullptr;
    return list->images[static_cast<std::size_t>(index)];
}

bool CImageList::IsList(HIMAGELIST list)
{
    return IsLive(list);
}

} // namespace plat

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow)
{
    // Non-positive sizes or negative counts fail; `grow` is checked but not otherwise used.
    if (cx <= 0 || cy <= 0 || initial < 0 || grow < 0)
        return nullptr;
    auto* list = new SImageList();
    list->width = cx;
    list->height = cy;
    list->masked = (flags & ILC_MASK) != 0;
    list->images.reserve(static_cast<std::size_t>(initial));
    std::lock_guard<std::mutex> lock(Live().mutex);
    Live().lists.insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    {
        std::lock_guard<std::mutex> lock(Live().mutex);
        // The handle leaves the set under the lock and is deleted afterwards. A second destroy of
        // the same handle finds nothing and returns FALSE.
        if (!list || Live().lists.erase(list) == 0)
            return FALSE;
    }
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    return IsLive(list) ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    if (!IsLive(list) || !cx || !cy)
        return FALSE;
    *cx = list->width;
    *cy = list->height;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    if (!IsLive(list))
        return -1;
    const auto strip = plat::BitmapPicture(image);
    if (!strip)
        return -1;
    const auto maskPicture = mask ? plat::BitmapPicture(mask) : nullptr;
    // A strip pixel outside the mask bitmap counts as opaque, and so does every pixel when no mask
    // is given.
    return AddStrip(list, *strip, [&](int x, int y) {
        return maskPicture && x < maskPicture->Width() && y < maskPicture->Height() &&
               Rgb(maskPicture->Pixel(x, y)) != 0;
    });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF key)
{
    if (!IsLive(list))
        return -1;
    const auto strip = plat::BitmapPicture(image);
    if (!strip)
        return -1;
    // The key goes through Opaque and both sides go through Rgb, so the match ignores the top
    // byte.
    const std::uint32_t keyRgb = Rgb(plat::CPicture::Opaque(key));
    return AddStrip(list, *strip, [&](int x, int y) { return Rgb(strip->Pixel(x, y)) == keyRgb; });
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon)
{
    // -1 appends; any other index must name an existing image.
    if (!IsLive(list) || index < -1 || index >= static_cast<int>(list->images.size()))
        return -1;
    const auto iconPicture = plat::IconPicture(icon);
    if (!iconPicture)
        return -1;
    std::shared_ptr<const plat::CPicture> image = iconPicture;
    // An icon of another size is stretched from its whole area to exactly the list's size.
    if (iconPicture->Width() != list->width || iconPicture->Height() != list->height)
        image = iconPicture->Stretched(0, 0, iconPicture->Width(), iconPicture->Height(), list->width, list->height);
    if (index == -1) {
        list->images.push_back(std::move(image));
        return static_cast<int>(list->images.size()) - 1;
    }
    list->images[static_cast<std::size_t>(index)] = std::move(image);
    return index;
}

int ImageList_AddIcon(HIMAGELIST list, HICON icon)
{
    return ImageList_ReplaceIcon(list, -1, icon);
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    if (!IsLive(list) || index < -1 || index >= static_cast<int>(list->images.size()))
        return FALSE;
    if (index == -1)
        list->images.clear();
    else
        list->images.erase(list->images.begin() + index);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT)
{
    auto picture = plat::CImageList::Picture(list, index);
    if (!picture)
        return FALSE;
    // The style is ignored, and the image is drawn at the list's size.
    return plat::DrawPicture(hdc, x, y, list->width, list->height, std::move(picture));
}
