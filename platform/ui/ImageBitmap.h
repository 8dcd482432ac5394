#pragma once
// A decoded image as GDI+ code uses one: made from a file or from a bitmap
// resource, it always exists and tells by its status whether the image
// could be decoded; a decoded image gives its size and a bitmap handle of
// its pixels composed over a background colour.
#include "platform/ui/WindowTypes.h"

#include <memory>
#include <string>

namespace plat {

class CPicture;

// The values GDI+ gives its statuses.
enum class EImageStatus {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    FileNotFound = 10,
    UnknownImageFormat = 13
};

class CImageBitmap {
public:
    // BMP, icon or PNG; FileNotFound or UnknownImageFormat when it is not one.
    static std::unique_ptr<CImageBitmap> FromFile(const std::u16string& path);
    // Bitmap resource `id` (its low 16 bits) of `module`; InvalidParameter when there is none.
    static std::unique_ptr<CImageBitmap> FromResource(HINSTANCE module, UINT id);

    EImageStatus GetLastStatus() const { return m_status; }
    bool Decoded() const { return m_picture != nullptr; }
    // 0 when not decoded.
    UINT GetWidth() const;
    UINT GetHeight() const;

    // A new compatible bitmap with the pixels over `background` (0xAARRGGBB;
    // its alpha weighs the background itself against black). A bitmap that
    // was not decoded answers its status, records it and leaves *bitmap null.
    EImageStatus GetHBITMAP(std::uint32_t background, HBITMAP* bitmap);

private:
    CImageBitmap(std::shared_ptr<CPicture> picture, EImageStatus status)
        : m_picture(std::move(picture)), m_status(status)
    {
    }

    std::shared_ptr<CPicture> m_picture;
    EImageStatus m_status;
};

} // namespace plat
