// Writes the seed corpus of fuzz_project_file into the folder given: an
// empty project, two instances holding every carried type (the persisted
// properties of a DTM instance among them), and that cut short.
#include "frame/ProjectFile.h"
#include "platform/com/SafeArray.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes the bytes verbatim in binary mode and returns true when both the open and the write
// succeeded.
bool WriteProjectSeed(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

// Wraps the bytes into a one-dimensional VT_UI1 safe array with lower bound 0, fills it by a copy
// between SafeArrayAccessData and SafeArrayUnaccessData, and returns it as a byte-array variant.
plat::CVariant ProjectBytes(const std::vector<BYTE>& bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    return plat::CVariant::Array(VT_UI1, array);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    SProjectInstance dtm{u"PT-101",
                         {{u"DTMDataVersion", plat::CVariant(0.1)},
                          {u"DTMDevice", plat::CVariant(u"PA Pressure Demo")},
                          {u"PROP_DATASETSTATE", plat::CVariant(static_cast<INT>(1))},
                          {u"DTMOfflineStatus", ProjectBytes({0x4B, 0x56, 0x58, 0, 1, 2, 0xFF})},
                          {u"ChannelProtection-DUMMY_CHANNEL_ID", plat::CVariant(true)},
                          {u"BusMasterConfig", plat::CVariant(u"0A1B")},
                          {u"SDKManagerPersistent", plat::CVariant()}}};
    // The name holds characters that XML must escape, and the values sit at edges: a SHORT of -1,
    // text with edge spaces, CRLF, a tab and a euro sign, and 5e-324, the smallest positive
    // subnormal double.
    SProjectInstance other{u"FT <102> & \"x\"",
                           {{u"Small", plat::CVariant(static_cast<SHORT>(-1))},
                            {u"Text", plat::CVariant(u" two\r\nlines\t\u20AC ")},
                            {u"Tiny", plat::CVariant(5e-324)}}};
    const std::string text = CProjectFile::Write({std::move(dtm), std::move(other)});
    // Each write comes before '&& written', so every seed is tried even after a failure. seed-0 is
    // a project with no instances.
    bool written = WriteProjectSeed(folder + "/seed-0", CProjectFile::Write({}));
    written = WriteProjectSeed(folder + "/seed-1", text) && written;
    // Keeps half the text by byte count, e.g. 900 bytes keep the first 450, so the cut can fall
    // inside an element.
    written = WriteProjectSeed(folder + "/seed-2", text.substr(0, text.size() / 2)) && written;
    return written ? 0 : 1;
}
