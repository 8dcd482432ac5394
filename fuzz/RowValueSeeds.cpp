// Writes the seed corpus of fuzz_row_value into the folder given: the
// typed texts and shown values of the row's tests, under both locales, and
// property bags with the row's entries, one of them a picture and one an
// entry that does not convert.
#include "fuzz/RowValueInput.h"
#include "platform/ui/BmpWriter.h"
#include "platform/ui/Picture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Opens the file in binary mode, truncating any earlier seed of the same name. The stream state is
// read after the write, so a file that cannot be opened and a write that fails both return false.
bool WriteSeed(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Copies the value's bytes in host byte order. The numeric bag entries below are built with it.
std::vector<std::uint8_t> Bytes(const void* data, std::size_t size)
{
    const auto* begin = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(begin, begin + size);
}

// Copies the characters without any terminating zero.
std::vector<std::uint8_t> Text(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// maxLength is a signed byte, so 127 is the largest length it can hold. One seed below gives 3
// against a four-character text.
struct SValueSeed {
    std::uint8_t type;
    std::int8_t maxLength;
    std::uint8_t flags;
    const char* fields;
};

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 marks wrong usage, kept apart from 1, which marks a seed that failed to write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    using namespace rowvalue;
    // Fields: rule, character set, format, text, list entries.
    const SValueSeed values[] = {
        {1, 127, 0, "-32768..32767\n\n\n70000"},
        {1, 127, 0, "\n\n\n12abc"},
        {4, 127, 0, "1..5;10..20\n\n\n7"},
        {4, 127, kCommaLocale, "1..5;10..20\n\n\n5,5"},
        {4, 127, 0, "\n\n\nIEEE#: -INFINITE"},
        {4, 127, kSetValue, "\n\n0.00\n1.5"},
        {0, 127, 0, "##.##\n\n\n1.5"},
        {0, 3, 0, "\n0-9\n\nabcd"},
        {0, 127, 0, "\n0-9A-F\n\n1f"},
        {0, 127, 0, "[a\n\n\na"},
        {6, 127, 0, "36526..\n\n\n1/1/2000"},
        {6, 127, kCommaLocale, "36526..\n\n\n31.12.1999"},
        {11, 127, 0, "\n\n\nff"},
        {11, 127, 0, "\n\n\n100000000"},
        {11, 127, kSetValue, "\n\n\n-1"},
        {8, 127, kSetValue, "\n\n\nmid\nlow\nmid\nhigh"},
        {9, 127, kSetValue, "\n\n\n101\na\nb\nc\nd"},
        {3, 127, kSetValue, "\n\n\n1"},
        {5, 127, 0, "1..20\n\n\n12.25"},
        {7, 127, 0, "\n\n\n1000000000000000"},
        {10, 127, kSetValue, "\n\n0.0\n4"},
    };
    // Failures are gathered with &=, so one failed file does not stop the remaining seeds from
    // being written.
    bool written = true;
    int number = 0;
    // The post-increment names the files value-0, value-1 and so on, in the order of the array.
    for (const SValueSeed& seed : values)
        written &= WriteSeed(folder + "/value-" + std::to_string(number++),
                             ValueInput(seed.type, seed.maxLength, seed.flags, seed.fields));

    // This seed is a single byte written directly, not built through BagRecord.
    written &= WriteSeed(folder + "/bag-empty", {1});
    std::vector<std::uint8_t> bag;
    const std::int16_t twips = 1;
    const std::int32_t longType = 2;
    const float width = 55;
    // Each BagRecord call appends to the same vector in call order, so the ids stay unsorted: 35
    // comes before 29.
    BagRecord(bag, 0, kShort, Bytes(&twips, sizeof(twips)));
    BagRecord(bag, 1, kLong, Bytes(&longType, sizeof(longType)));
    BagRecord(bag, 8, kSingle, Bytes(&width, sizeof(width)));
    BagRecord(bag, 11, kText, Text("Pressure"));
    BagRecord(bag, 26, kText, Text("42"));
    BagRecord(bag, 35, kText, Text("0..100"));
    BagRecord(bag, 29, kBool, {1});
    written &= WriteSeed(folder + "/bag-entries", bag);

    std::vector<std::uint8_t> picture;
    // A 2×2 picture filled fully with one opaque colour. CBmpWriter turns it into the bytes of
    // entry 15.
    plat::CPicture pixels(2, 2);
    pixels.Fill(0, 0, 2, 2, plat::CPicture::Opaque(0x00FF00));
    BagRecord(picture, 15, kBytes, plat::CBmpWriter::Write(pixels));
    written &= WriteSeed(folder + "/bag-picture", picture);

    std::vector<std::uint8_t> broken;
    // Entry 8 holds a kSingle in bag-entries but gets a text here, and entry 25 gets a text as
    // well.
    BagRecord(broken, 8, kText, Text("wide"));
    BagRecord(broken, 25, kText, Text("wide"));
    written &= WriteSeed(folder + "/bag-broken", broken);
    // Returns 0 only if every seed above was written.
    return written ? 0 : 1;
}
