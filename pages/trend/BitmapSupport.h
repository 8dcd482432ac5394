#pragma once
// The temporary-file and picture steps of the trend page's printing: where
// the print files go and how they are named, a white background for a
// bitmap, and a picture object around a bitmap to save it as a BMP file.
// Each failure throws the run-time error the caller answers with.
#include "platform/com/ComPtr.h"
#include "platform/ui/WindowTypes.h"
#include "platform/ui/ole/OlePicture.h"

#include <string>
#include <string_view>

namespace plotwidgets {

// The names of the print files start with this.
inline constexpr char16_t kPrintFilePrefix[] = u"KVX";

// The user's temporary folder, ending with the path separator.
std::u16string modBitmapSup_TempPath();

// A new, empty file "<folder>KVX<unique>.<type>", created exclusively, so
// that no existing file is ever taken over and no placeholder of another
// name stays behind; its full path. Error 75 when it cannot be created.
std::u16string modBitmapSup_TempFileName(std::u16string_view folder, std::u16string_view type);

// Fills the box from (left, top), width × height, with the white stock brush.
void modBitmapSup_FillWhite(HDC dc, int left, int top, int width, int height);

// A bitmap picture of `bitmap` that does not own it: the caller releases
// the bitmap itself, once, after it is done with the picture.
plat::CComPtr<IPictureDisp> modBitmapSup_PictureFromBitmap(HBITMAP bitmap, HPALETTE palette);

} // namespace plotwidgets
