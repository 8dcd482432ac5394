#pragma once
// Reads icon (.ico) and cursor (.cur) files: a directory of images, each a
// device-independent bitmap with its AND mask (see CBmpReader) or a PNG
// file (see CPngReader). Entries whose image lies outside the file are
// passed over; when the chosen image does not decode, or no entry is left,
// the file gives null ("no picture").
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <span>

namespace plat {

class CPicture;

struct SIconImage {
    std::shared_ptr<CPicture> picture;
    // A cursor's hot spot; (0, 0) for an icon.
    POINT hotSpot;
    bool cursor = false;
};

class CIcoReader {
public:
    // The image whose width is `size`, else the largest; of equal sizes the
    // deepest. Widths are the directory's (0 for 256), depths the image's
    // own header's, whether it is a bitmap or PNG. `size` 0 asks for the largest. Null picture when there is none.
    static SIconImage Read(std::span<const std::uint8_t> bytes, int size = 0);
};

} // namespace plat
