// Seeds of fuzz_display_text: a user format, a data type, a packed value
// and a text each, for numbers, float formats and the texts of every date
// and time type, and ranges of the range check's classes.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Write(const std::string& folder, const std::string& name, std::uint8_t userFormat, std::uint8_t type,
           std::uint64_t packed, const std::string& text)
{
    std::string bytes{static_cast<char>(userFormat), static_cast<char>(type)};
    for (int shift = 0; shift < 64; shift += 8)
        bytes.push_back(static_cast<char>(packed >> shift & 0xFF));
    bytes += text;
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    Write(folder, "number_us", 0, 1, 0, " 1,234.5e-3 ");
    Write(folder, "number_german", 2, 1, 0, "1.234,5");
    Write(folder, "format", 0, 0, 0, "%.2f");
    Write(folder, "date", 2, 0, 0x1F0C63, "31.12.1999");
    Write(folder, "time", 0, 1, 0x0B3B4F50'1C99ull, "1/15/2004 1:05:07 PM");
    Write(folder, "date_and_time", 2, 2, 0x00EA601E0C2F0667ull, "15.06.2003 12:31:00");
    Write(folder, "time_value", 1, 3, 2764832000ull, "1.00:00:01");
    Write(folder, "duration", 2, 4, 0x0038D0EC0005ull, "5.01:02:03.500");
    // Two range elements each (first byte 6 or 8): integers 3 and 39, a
    // large real and an empty bound, a packed date and an empty bound.
    Write(folder, "ranges_signed", 6, 2, 0x0D01ull, "12");
    Write(folder, "ranges_float", 6, 1, 0x0002ull, "INF");
    Write(folder, "ranges_date", 8, 7, 0x0F0664ull, "16.06.2000");
    Write(folder, "ranges_text", 6, 13, 0x0701ull, "ABC");
    return 0;
}
