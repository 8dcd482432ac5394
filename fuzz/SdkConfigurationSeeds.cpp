// Writes the seed corpus of fuzz_sdk_configuration into the folder given:
// configuration files with SDK modules and GUI entries of every value
// element, one with its own grammar, one naming an outside DTD, entity and
// schema, one with nested entities, one broken halfway and an empty one.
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
    const std::vector<std::string> files = {
        R"(<?xml version="1.0"?><SDKConfiguration>
  <SDKModule id="A" launch="StartUp"><ProgID value="Test.A"/><Initialization value="init"/>
    <ModuleType value="PrintModule"/><IsPrintable value="1"/><IsSDKPrintable value="1"/>
    <UsesImportExport value="1"/><ThreadModel value="0"/></SDKModule>
  <SDKModule id="P" launch="OnDemand"><ProgID value="Tolvane.DtmSdk.SdkMarlinProxy"/></SDKModule>
  <GUI id="G" functionID="20001"><ProgID value="Test.Panel"/><Label value="Panel"/><Modal value="1"/>
    <IsOnline value="1"/><RequiresOnline value="0"/><BottomBarStyle value="2"/></GUI>
</SDKConfiguration>)",
        R"(<?xml version="1.0" encoding="ISO-8859-1"?><!DOCTYPE R [<!ELEMENT R (SDKModule)*>
<!ELEMENT SDKModule EMPTY><!ATTLIST SDKModule id CDATA #IMPLIED launch CDATA "Delayed">]><R><SDKModule id="A"/></R>)",
        R"(<?xml version="1.0"?><!DOCTYPE R SYSTEM "outside.dtd" [<!ENTITY e SYSTEM "/etc/hostname">]>
<R xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="http://127.0.0.1/x.xsd">
<SDKModule id="A"/>&e;</R>)",
        R"(<?xml version="1.0"?><!DOCTYPE R [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;">]>
<R><GUI id="G" functionID="&c;"/></R>)",
        R"(<R><SDKModule id="A"/><GUI id="B" functionID="5"/><SDKModule id="C"><ProgID value="x"></R>)",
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
