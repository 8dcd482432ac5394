// Writes the seed corpus of fuzz_parameter_document into the folder given:
// the sample device's parameter document with its exported variables, as
// GetParameters builds it, whole, and cut and with a byte flipped at three
// places of its device part (the part that SetParameters reads).
#include "fuzz/DemoParameterDtm.h"
#include "host/documents/ParameterDocument.h"
#include "platform/base/CodePage.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool WriteParameterSeed(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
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
    std::string document;
    {
        CDemoParameterDtm dtm;
        document = plat::Utf16ToCp1252(CParameterDocument(dtm).GetParameters(u""));
    }
    if (document.empty()) {
        std::fprintf(stderr, "%s: the sample device gave no parameter document\n", argv[0]);
        return 1;
    }
    const std::size_t devicePart = document.find("<DtmDevice ");
    if (devicePart == std::string::npos) {
        std::fprintf(stderr, "%s: the parameter document has no device part\n", argv[0]);
        return 1;
    }
    bool written = WriteParameterSeed(folder + "/whole", document);
    for (const std::size_t quarter : {1, 2, 3}) {
        const std::size_t at = devicePart + (document.size() - devicePart) * quarter / 4;
        written = WriteParameterSeed(folder + "/cut-" + std::to_string(at), document.substr(0, at)) && written;
        std::string flipped = document;
        flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
        written = WriteParameterSeed(folder + "/flipped-" + std::to_string(at), flipped) && written;
    }
    if (!written)
        std::fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], folder.c_str());
    return written ? 0 : 1;
}
