// Writes the seed corpus of fuzz_panel_function_call into the folder given:
// function calls with the id in double quotes, in apostrophes, empty,
// beyond 32 bits and missing, and configuration files with GUI entries of
// every value element, a modal one, one nested deeper, one with "007" and
// one broken halfway.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string head = R"(<?xml version="1.0"?><FDT xmlns="x-schema:DTMFunctionCallSchema.xml" )"
                             R"(xmlns:func="x-schema:DTMFunctionsSchema.xml"><FDTFunctionCall )";
    const std::vector<std::string> files = {
        head + R"(func:functionId="2"/></FDT>)",
        head + R"(func:functionId='10007'/></FDT>)",
        head + R"(func:functionId=""/></FDT>)",
        head + R"(func:functionId="4294967296"/></FDT>)",
        head + R"(func:functionId = " 2.5e1x"/></FDT>)",
        R"(<FDT><FDTFunctionCall/></FDT>)",
        R"(<?xml version="1.0"?><SDKConfiguration>
  <GUI id="G" functionID="2"><ProgID value="Test.Panel"/><IsOnline value="1"/><RequiresOnline value="0"/>
    <BottomBarStyle value="2"/><Label value="Panel|de|Tafel"/><Modal value="1"/></GUI>
  <GUI functionID="007"><ProgID value="Other.Panel"/></GUI>
  <Group><GUI functionID="2"><Label value="Deep"/><Modal value="1"/></GUI></Group>
</SDKConfiguration>)",
        R"(<?xml version="1.0" encoding="ISO-8859-1"?><R><GUI functionID="2"><BottomBarStyle value="1E+20"/><ProgID/></GUI></R>)",
        R"(<R><GUI functionID="2"><ProgID value="x"></R>)",
        "",
    };
    int count = 0;
    bool written = true;
    for (const std::string& file : files) {
        std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(count++), std::ios::binary);
        out << file;
        written = static_cast<bool>(out) && written;
    }
    return written ? 0 : 1;
}
