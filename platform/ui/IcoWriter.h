#pragma once
// Writes a picture as an icon (.ico) file of one image: 32 bits per pixel
// with the picture's alpha, and the AND mask (a pixel whose alpha is below
// half is transparent), so that readers that take either find the same
// transparent pixels. Pictures of more than 256 pixels either way are
// written with 0 in the directory's size fields, as 256 is.
#include <cstdint>
#include <vector>

namespace plat {

class CPicture;

class CIcoWriter {
public:
    static std::vector<std::uint8_t> Write(const CPicture& picture);
};

} // namespace plat
