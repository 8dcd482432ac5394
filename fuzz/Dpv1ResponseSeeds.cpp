// Writes the seed corpus of fuzz_dpv1_response into the folder given: the
// DP-V1 response documents that the XML layer's document tests read (read,
// write, connect and disconnect responses and communication errors).
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr const char* kDpv1SeedHead =
    "<?xml version=\"1.0\"?>\r\n"
    "<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";

struct SDpv1Seed {
    const char* name;
    const char* body;
};

const SDpv1Seed kDpv1Seeds[] = {
    {"read_data_reference", "\t<ReadResponse communicationReference=\"7\" errorCode=\"0\">\r\n"
                            "\t\t<fdt:CommunicationData byteArray=\"01A0FF\"/>\r\n\t</ReadResponse>\r\n"},
    {"read_one_byte", "\t<ReadResponse errorCode=\"0\">\r\n\t\t<fdt:CommunicationData byteArray=\"01\"/>\r\n"
                      "\t</ReadResponse>\r\n"},
    {"read_error", "\t<ReadResponse errorCode=\"1A\"/>\r\n"},
    {"read_bare", "\t<ReadResponse/>\r\n"},
    {"write_blank_code", "\t<WriteResponse errorCode=\" \"/>\r\n"},
    {"write_ok", "\t<WriteResponse errorCode=\"0\"/>\r\n"},
    {"error_busy", "\t<fdt:CommunicationError communicationError=\"Busy\"/>\r\n"},
    {"error_unknown", "\t<fdt:CommunicationError communicationError=\"unknownError\"/>\r\n"},
    {"error_default_namespace", "\t<CommunicationError communicationError=\"noConnection\"/>\r\n"},
    {"connect", "\t<ConnectResponse communicationReference=\"0815\" busAddress=\"5\" errorCode=\"0\"/>\r\n"},
    {"disconnect", "\t<DisconnectResponse communicationReference=\"0815\" errorCode=\"B5\"/>\r\n"},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (const SDpv1Seed& seed : kDpv1Seeds) {
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out << kDpv1SeedHead << seed.body << "</FDT>\r\n";
        if (!out) {
            std::fprintf(stderr, "%s: cannot write the seed %s into %s\n", argv[0], seed.name, argv[1]);
            return 1;
        }
    }
    return 0;
}
