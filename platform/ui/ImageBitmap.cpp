/*
 * Wraps a decoded picture together with a status in the GDI+ manner. FromFile reads the file and
 * decodes it by content through CImageDecoder. FromResource decodes a bitmap resource through
 * CBmpReader. Both return an object even on failure, with the reason in its status. GetHBITMAP
 * flattens the picture onto an opaque background with Over and passes the result to
 * CreateBitmapFromPicture.
 */
#include "platform/ui/ImageBitmap.h"

#include "platform/base/CodePage.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/BmpReader.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Picture.h"

namespace plat {

namespace {

// Blends top over bottom per channel by top's alpha, with rounding, and always yields alpha 0xFF.
// Example: 0x80FF0000 over black gives red (255 * 128 + 127) / 255 = 128, so 0xFF800000.
std::uint32_t Over(std::uint32_t top, std::uint32_t bottom)
{
    const std::uint32_t alpha = top >> 24;
    std::uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t upper = (top >> shift) & 0xFF;
        const std::uint32_t lower = (bottom >> shift) & 0xFF;
        result |= ((upper * alpha + lower * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

} // namespace

std::unique_ptr<CImageBitmap> CImageBitmap::FromFile(const std::u16string& path)
{
    const auto bytes = CImageDecoder::ReadFile(Utf16ToUtf8(path));
    if (!bytes)
        return std::unique_ptr<CImageBitmap>(new CImageBitmap(nullptr, EImageStatus::FileNotFound));
    auto picture = CImageDecoder::Decode(*bytes);
    const EImageStatus status = picture ? EImageStatus::Ok : EImageStatus::UnknownImageFormat;
    return std::unique_ptr<CImageBitmap>(new CImageBitmap(std::move(picture), status));
}

std::unique_ptr<CImageBitmap> CImageBitmap::FromResource(HINSTANCE module, UINT id)
{
    const auto bytes = CModuleResources::Instance().Find(module, EResourceType::Bitmap, static_cast<WORD>(id & 0xFFFF));
    // A missing resource gives empty bytes, and the decoder is skipped.
    auto picture = bytes.empty() ? nullptr : CBmpReader::ReadFile(bytes);
    const EImageStatus status = picture ? EImageStatus::Ok : EImageStatus::InvalidParameter;
    return std::unique_ptr<CImageBitmap>(new CImageBitmap(std::move(picture), status));
}

UINT CImageBitmap::GetWidth() const
{
    return m_picture ? static_cast<UINT>(m_picture->Width()) : 0;
}

UINT CImageBitmap::GetHeight() const
{
    return m_picture ? static_cast<UINT>(m_picture->Height()) : 0;
}

EImageStatus CImageBitmap::GetHBITMAP(std::uint32_t background, HBITMAP* bitmap)
{
    if (!bitmap)
        return m_status = EImageStatus::InvalidParameter;
    *bitmap = nullptr;
    if (!m_picture)
        return m_status;
    // The background is first blended over black by its own alpha, so the ground is always opaque;
    // alpha 0 gives black.
    const std::uint32_t ground = Over(background, 0xFF000000u);
    CPicture composed(m_picture->Width(), m_picture->Height());
    for (int y = 0; y < composed.Height(); ++y)
        for (int x = 0; x < composed.Width(); ++x)
            composed.SetPixel(x, y, Over(m_picture->Pixel(x, y), ground));
    *bitmap = CreateBitmapFromPicture(composed);
    // Only a failed bitmap creation changes the stored status; success leaves it as it was.
    return *bitmap ? EImageStatus::Ok : (m_status = EImageStatus::OutOfMemory);
}

} // namespace plat
