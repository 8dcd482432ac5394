// Writes the seed corpus of fuzz_host_xml into the folder given: DP-V1
// request and response documents, a communication error, a parameter
// document and a function-call document.
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Shared start of the five DP-V1 seeds: the XML declaration and the opening FDT element, with the
// DP-V1 communication schema as the default namespace and the data-types schema under fdt. Each
// seed adds its body and its own closing </FDT>, with CRLF line ends.
constexpr const char* kDpv1Root =
    "<?xml version=\"1.0\"?>\r\n"
    "<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";

// One seed file: name becomes the file name inside the folder, and text is its exact bytes.
struct SSeed {
    const char* name;
    std::string text;
};

// The DP-V1 texts are joined at static initialisation. The two function-call seeds differ in the
// schema bound to func and in functionId. The configuration seed repeats functionID 21000, once
// with an IsPrintable element and once empty.
const SSeed kSeeds[] = {
    {"read_response", std::string(kDpv1Root) +
                          "<ReadResponse errorCode=\"0\"><fdt:CommunicationData byteArray=\"01A0FF\"/></ReadResponse>\r\n"
                          "</FDT>\r\n"},
    {"write_response", std::string(kDpv1Root) + "<WriteResponse errorCode=\"1A\"/>\r\n</FDT>\r\n"},
    {"connect_response", std::string(kDpv1Root) +
                             "<ConnectResponse communicationReference=\"7\" errorCode=\"0\"/>\r\n</FDT>\r\n"},
    {"communication_error", std::string(kDpv1Root) +
                                "<fdt:CommunicationError communicationError=\"unknownError\"/>\r\n</FDT>\r\n"},
    {"write_request", std::string(kDpv1Root) +
                          "<WriteRequest slot=\"1\" index=\"16\" communicationReference=\"7\">\r\n"
                          "<fdt:CommunicationData byteArray=\"01A0FF\"/>\r\n</WriteRequest>\r\n</FDT>\r\n"},
    {"parameter",
     "<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMParameterSchema.xml\" "
     "xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\" fdt:storageState=\"persistent\" "
     "fdt:dataSetState=\"allDataLoaded\"><fdt:DtmDeviceType name=\"Pressure\"/><DtmDevice><DtmVariables>"
     "<DtmVariable name=\"PV\" descriptor=\"Pressure &amp; flow\"><fdt:Variant><fdt:Float value=\"1.5\"/>"
     "</fdt:Variant></DtmVariable></DtmVariables></DtmDevice></FDT>"},
    {"function_call",
     "<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMFunctionCallSchema.xml\" "
     "xmlns:func=\"x-schema:DTMFunctionCallSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">"
     "<FDTFunctionCall func:functionId=\"2\"/></FDT>"},
    {"function_call_frame",
     "<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMFunctionCallSchema.xml\" "
     "xmlns:func=\"x-schema:DTMFunctionsSchema.xml\" xmlns:appId=\"x-schema:FDTApplicationIdSchema.xml\" "
     "xmlns:ops=\"x-schema:FDTOperationPhaseSchema.xml\" ><FDTFunctionCall func:functionId=\"4\"/></FDT>"},
    {"sdk_configuration",
     "<?xml version=\"1.0\"?><SDKConfiguration><GUI functionID=\"21000\"><IsPrintable value=\"1\"/></GUI>"
     "<GUI functionID=\"21000\"/></SDKConfiguration>"},
};

} // namespace

int main(int argc, char** argv)
{
    // Takes exactly one argument, the target folder. A wrong count returns 2, which is kept apart
    // from the 1 of a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (const SSeed& seed : kSeeds) {
        // The folder is not created here, so it must already exist. Binary mode keeps the CRLF
        // bytes unchanged.
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out << seed.text;
        // The stream is checked after the insertion, so both a file that could not be opened and a
        // failed write stop the run at that seed, leaving the earlier files in place.
        if (!out) {
            std::fprintf(stderr, "%s: cannot write the seed %s into %s\n", argv[0], seed.name, argv[1]);
            return 1;
        }
    }
    return 0;
}
