#pragma once
// Writes pictures as BMP files: 24 bits per pixel, bottom row first, rows
// padded to 4 bytes, behind the 14-byte file header and the 40-byte info
// header, at 3780 pixels per metre (96 dpi). Alpha is dropped.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class CPicture;

class CBmpWriter {
public:
    static constexpr std::uint32_t kHeadersSize = 54;
    static constexpr std::int32_t kPixelsPerMetre = 3780;

    static std::vector<std::uint8_t> Write(const CPicture& picture);
    // False with `error` set when the file cannot be written.
    static bool WriteFile(const CPicture& picture, const std::string& path, std::string& error);
};

} // namespace plat
