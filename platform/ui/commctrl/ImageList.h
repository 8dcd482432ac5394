#pragma once
// Image lists: equal-sized images kept as pictures, added from a bitmap strip
// (cut into images of the list's width), masked by a mask bitmap or a key
// colour, or taken from an icon, and drawn with their transparent pixels
// leaving the target as it was. A list made without ILC_MASK keeps every
// pixel opaque. Handles are checked: an unknown one answers failure.
#include "platform/ui/commctrl/CommonControls.h"

#include <memory>

namespace plat {
class CPicture;

class CImageList {
public:
    // The image as a picture (for faces that hand images on); null for a bad handle or index.
    static std::shared_ptr<const CPicture> Picture(HIMAGELIST list, int index);
    // Whether the handle is a live image list.
    static bool IsList(HIMAGELIST list);
};

} // namespace plat

// `initial` and `grow` only reserve room; the list grows as images come.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Cuts the bitmap into images; with a mask bitmap its non-black pixels are
// transparent (masked lists only). The index of the first image, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add, the pixels of `key` transparent in a masked list.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF key);
// Replaces image `index` with the icon's picture, or adds it for -1; the index, -1 on failure.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
int ImageList_AddIcon(HIMAGELIST list, HICON icon);
// Removes image `index`, or every image for -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// Draws image `index` with its top left at (x, y); ILD_NORMAL and
// ILD_TRANSPARENT both leave transparent pixels untouched.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
