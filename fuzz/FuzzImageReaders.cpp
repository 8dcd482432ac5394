// Reads the input bytes as a BMP file, as an icon image and as an icon or
// cursor file: hostile files must give "no picture", never a read outside
// their bytes.
#include "platform/ui/BmpReader.h"
#include "platform/ui/IcoReader.h"
#include "platform/ui/Picture.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

volatile std::uint32_t g_pixelSum = 0;

// Touches every pixel, so that a picture larger than its reader meant shows up.
void Walk(const plat::CPicture* picture)
{
    if (!picture)
        return;
    std::uint32_t sum = 0;
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x)
            sum += picture->Pixel(x, y);
    g_pixelSum = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    Walk(plat::CBmpReader::ReadFile(bytes).get());
    Walk(plat::CBmpReader::ReadIconImage(bytes).get());
    Walk(plat::CIcoReader::Read(bytes).picture.get());
    Walk(plat::CIcoReader::Read(bytes, 16).picture.get());
    return 0;
}
