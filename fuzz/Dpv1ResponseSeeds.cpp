// Writes the seed corpus of fuzz_dpv1_response into the folder given: the
// DP-V1 response documents that the XML layer's document tests read (read,
// write, connect and disconnect responses and communication errors) for
// each of the four transaction readers (the sample device's read and write,
// 'R' and 'W'; a module's read and write, 'r' and 'w'), and connect and
// disconnect responses for the communication wrapper's readers ('C', 'D'),
// each after the byte that chooses its reader.
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr const char* kDpv1SeedHead =
    "<?xml version=\"1.0\"?>\r\n"
    "<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";

// The first byte of an input chooses the reader, by its value modulo 6;
// a transaction seed is written for each transaction reader, its name
// followed by the reader's.
constexpr char kTransactionReader = 'T';
constexpr char kConnectReader = 'C';
constexpr char kDisconnectReader = 'D';

struct STransactionReader {
    char reader;
    const char* suffix;
};

constexpr STransactionReader kTransactionReaders[] = {
    {'R', "_device_read"}, {'W', "_device_write"}, {'r', "_module_read"}, {'w', "_module_write"}};

struct SDpv1Seed {
    const char* name;
    char reader;
    const char* body;
};

const SDpv1Seed kDpv1Seeds[] = {
    {"read_data_reference", kTransactionReader, "\t<ReadResponse communicationReference=\"7\" errorCode=\"0\">\r\n"
                            "\t\t<fdt:CommunicationData byteArray=\"01A0FF\"/>\r\n\t</ReadResponse>\r\n"},
    {"read_one_byte", kTransactionReader, "\t<ReadResponse errorCode=\"0\">\r\n\t\t<fdt:CommunicationData byteArray=\"01\"/>\r\n"
                      "\t</ReadResponse>\r\n"},
    {"read_error", kTransactionReader, "\t<ReadResponse errorCode=\"1A\"/>\r\n"},
    {"read_bare", kTransactionReader, "\t<ReadResponse/>\r\n"},
    {"write_blank_code", kTransactionReader, "\t<WriteResponse errorCode=\" \"/>\r\n"},
    {"write_ok", kTransactionReader, "\t<WriteResponse errorCode=\"0\"/>\r\n"},
    {"error_busy", kTransactionReader, "\t<fdt:CommunicationError communicationError=\"Busy\"/>\r\n"},
    {"error_unknown", kTransactionReader, "\t<fdt:CommunicationError communicationError=\"unknownError\"/>\r\n"},
    {"error_default_namespace", kTransactionReader, "\t<CommunicationError communicationError=\"noConnection\"/>\r\n"},
    {"connect", kTransactionReader, "\t<ConnectResponse communicationReference=\"0815\" busAddress=\"5\" errorCode=\"0\"/>\r\n"},
    {"disconnect", kTransactionReader, "\t<DisconnectResponse communicationReference=\"0815\" errorCode=\"B5\"/>\r\n"},
    {"connect_accepted", kConnectReader, "\t<ConnectResponse communicationReference=\"0815\" busAddress=\"5\" errorCode=\"0\"/>\r\n"},
    {"connect_same_address", kConnectReader, "\t<ConnectResponse communicationReference=\"R\" busAddress=\"0\"/>\r\n"},
    {"connect_bad_address", kConnectReader, "\t<ConnectResponse communicationReference=\"R\" busAddress=\"x7\"/>\r\n"},
    {"connect_no_device", kConnectReader, "\t<ConnectResponse errorCode=\"15\" communicationReference=\"X\"/>\r\n"},
    {"connect_error", kConnectReader, "\t<fdt:CommunicationError communicationError=\"abort\"/>\r\n"},
    {"connect_plain_error", kConnectReader, "\t<CommunicationError communicationError=\"1F\"/>\r\n"},
    {"connect_read_response", kConnectReader, "\t<ReadResponse errorCode=\"0\"/>\r\n"},
    {"disconnect_done", kDisconnectReader, "\t<DisconnectResponse communicationReference=\"0815\" errorCode=\"0\"/>\r\n"},
    {"disconnect_failed", kDisconnectReader, "\t<DisconnectResponse communicationReference=\"0815\" errorCode=\"B5\"/>\r\n"},
    {"disconnect_error", kDisconnectReader, "\t<fdt:CommunicationError communicationError=\"Busy\"/>\r\n"},
};

bool WriteSeed(const std::string& folder, const std::string& name, char reader, const char* body)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << reader << kDpv1SeedHead << body << "</FDT>\r\n";
    if (!out)
        std::fprintf(stderr, "cannot write the seed %s into %s\n", name.c_str(), folder.c_str());
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (const SDpv1Seed& seed : kDpv1Seeds) {
        if (seed.reader != kTransactionReader) {
            if (!WriteSeed(argv[1], seed.name, seed.reader, seed.body))
                return 1;
            continue;
        }
        for (const STransactionReader& reader : kTransactionReaders)
            if (!WriteSeed(argv[1], std::string(seed.name) + reader.suffix, reader.reader, seed.body))
                return 1;
    }
    return 0;
}
