// Writes the seed corpus of fuzz_device_directory into the folder given:
// a directory in one object and the same spread over three, with a block
// list per type; the first with its six block objects, one of them too
// short and one with a type no block-structure variable holds; a header cut
// short; a read answered with an error code; and a directory whose further
// objects never come.
#include "fuzz/DeviceDirectoryInput.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using CSeedBytes = std::vector<std::uint8_t>;

CSeedBytes DirectoryHeader(std::uint8_t entries, std::uint8_t first, std::uint8_t listEntries)
{
    return {0, 0, 0, 0, 0, 1, 0, entries, 0, first, 0, listEntries};
}

// Physical offset 4, one block; transducer offset 5, two; function offset
// 7, three.
CSeedBytes DirectoryObject()
{
    return {1, 4, 0, 1, 1, 5, 0, 2, 1, 7, 0, 3, 1, 16, 0, 40, 1, 60, 0, 10,
            1, 80, 0, 20, 2, 16, 0, 30, 3, 16, 0, 30, 4, 16, 0, 30};
}

CSeedBytes Answers(const std::vector<CSeedBytes>& answers)
{
    CSeedBytes input;
    for (const CSeedBytes& answer : answers)
        CDeviceDirectoryInput::Answer(input, answer);
    return input;
}

bool WriteDirectorySeed(const std::string& path, const CSeedBytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const CSeedBytes all = DirectoryObject();
    CSeedBytes refused = Answers({DirectoryHeader(9, 1, 3)});
    CDeviceDirectoryInput::ErrorAnswer(refused, 12);
    const std::vector<CSeedBytes> seeds = {
        Answers({DirectoryHeader(9, 1, 3), all}),
        Answers({DirectoryHeader(9, 1, 3), all, {0, 1, 1, 1}, {0, 3, 1, 2}, {0, 3}, {0, 2, 1, 1}, {0, 7, 1, 251},
                 {0, 2, 1, 1}}),
        Answers({DirectoryHeader(9, 5, 3), CSeedBytes(all.begin(), all.begin() + 16),
                 CSeedBytes(all.begin() + 16, all.begin() + 24), CSeedBytes(all.begin() + 24, all.end())}),
        Answers({{0, 0, 0, 0, 0, 1, 0, 9, 0, 1}}),
        refused,
        Answers({DirectoryHeader(9, 200, 3), CSeedBytes(all.begin(), all.begin() + 12)}),
    };
    bool written = true;
    int count = 0;
    for (const CSeedBytes& seed : seeds)
        written = WriteDirectorySeed(folder + "/seed-" + std::to_string(count++), seed) && written;
    return written ? 0 : 1;
}
