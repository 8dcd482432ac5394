// Writes the seed corpus of fuzz_sdk_blob into the folder given: blobs of
// no entry, of one, of three (one without a name) and of the manager's two
// participants (A twice), the last one cut short; and two replies of a user
// dialog ('R', then UTF-16 little-endian).
#include "sdk/SDKPersistenceBlob.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool WriteSDKBlobSeed(const std::string& path, const std::vector<std::uint8_t>& bytes)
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
    const std::vector<std::vector<SSDKPersistentEntry>> blobs = {
        {},
        {{.id = "ab", .data = {1, 2, 3}}},
        {{.id = "Module1", .data = {0, 0xFF}}, {.id = "", .data = {7}}, {.id = "Print", .data = {}}},
        {{.id = "B", .data = {4}}, {.id = "A", .data = {1, 2}}, {.id = "A", .data = {}}},
    };
    bool written = true;
    int count = 0;
    std::vector<std::uint8_t> bytes;
    for (const auto& entries : blobs) {
        bytes = CSDKPersistenceBlob::WriteBytes(entries).value();
        written = WriteSDKBlobSeed(folder + "/seed-" + std::to_string(count++), bytes) && written;
    }
    bytes.pop_back();
    written = WriteSDKBlobSeed(folder + "/seed-" + std::to_string(count++), bytes) && written;
    for (const std::u16string reply : {u"<FDT resultMessage=\"buttonNo\"/>", u"resultMessage=\"buttonOk\""}) {
        bytes = {'R'};
        for (const char16_t unit : reply) {
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        written = WriteSDKBlobSeed(folder + "/seed-" + std::to_string(count++), bytes) && written;
    }
    return written ? 0 : 1;
}
