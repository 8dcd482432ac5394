// Writes the seed corpus of fuzz_property_bag into the folder given: an
// empty bag, a bag of every carried type (the persisted properties of a
// DTM instance), and the latter cut short.
#include "host/dtm/MemoryPropertyBag.h"
#include "platform/com/ByteArrayAccess.h"
#include "platform/com/SafeArray.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes the bytes unchanged in binary mode and reports whether opening and writing succeeded.
bool WritePropertyBagSeed(const std::string& path, const std::vector<BYTE>& bytes)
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
    // The entries are written in this insertion order and cover double, text, INT, byte array,
    // bool, SHORT and an empty variant.
    MemoryPropertyBag::CEntries entries;
    entries.emplace_back(u"DTMDataVersion", plat::CVariant(0.1));
    entries.emplace_back(u"DTMDevice", plat::CVariant(u"PA pressure"));
    entries.emplace_back(u"PROP_DATASETSTATE", plat::CVariant(static_cast<INT>(1)));
    entries.emplace_back(u"DTMOfflineStatus", plat::ByteArrayVariant({0x4B, 0x56, 0x58, 0, 1, 2, 3}));
    entries.emplace_back(u"ChannelProtection-DUMMY_CHANNEL_ID", plat::CVariant(true));
    entries.emplace_back(u"BusMasterConfig", plat::CVariant(u"0A1B"));
    entries.emplace_back(u"SDKManagerPersistent", plat::ByteArrayVariant({1, 0, 0, 0, 0, 0, 0, 0}));
    entries.emplace_back(u"Small", plat::CVariant(static_cast<SHORT>(-1)));
    entries.emplace_back(u"Nothing", plat::CVariant());
    // seed-0 holds an empty bag. Each write precedes '&& written', so one failure does not skip
    // the later seeds.
    bool written = WritePropertyBagSeed(folder + "/seed-0", MemoryPropertyBag::WriteBytes({}).value());
    std::vector<BYTE> bytes = MemoryPropertyBag::WriteBytes(entries).value();
    written = WritePropertyBagSeed(folder + "/seed-1", bytes) && written;
    // Integer halving drops the later half, e.g. 75 bytes keep 37, so the last entries are cut off
    // or missing.
    bytes.resize(bytes.size() / 2);
    written = WritePropertyBagSeed(folder + "/seed-2", bytes) && written;
    // Returns 1 when any of the three seeds failed.
    return written ? 0 : 1;
}
