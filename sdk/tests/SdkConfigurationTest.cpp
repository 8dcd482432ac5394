// The SDK configuration file's reader: the entries a file yields, as a
// table of files; a missing file; a file broken halfway; and a file that
// names outside resources (a DTD, an external entity, a schema on disk or
// on the network), none of which is opened; files read one after another
// and one read while another is.
#include "sdk/SdkConfiguration.h"

#include "platform/base/CodePage.h"
#include "testsupport/platform/TempFolder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Accepts each entry by answering true and keeps a copy of it in the order the reader reports
// entries, so a duplicate shows up twice and order can be checked.
class CRecordingRegistry final : public ISDKModuleRegistry {
public:
    bool AddModule(const SSDKModuleEntry& entry) override
    {
        entries.push_back(entry);
        return true;
    }

    std::vector<SSDKModuleEntry> entries;
};

// Flattens an entry into one line that vectors of strings can compare: the kind, the texts
// converted from UTF-16 to UTF-8, the function ID and launch as numbers, then four flag letters in
// fixed places (P, S, I, A) with '-' for each one unset. For example, a GUI entry with id B,
// ProgID Test.B, function ID 10012 and launch 2 gives "GUI id=B prog=Test.B init= type= fn=10012
// launch=2 flags=----". An empty text leaves nothing after its '='.
std::string Describe(const SSDKModuleEntry& entry)
{
    return std::string(entry.isGUI ? "GUI" : "SDK") + " id=" + plat::Utf16ToUtf8(entry.id) +
           " prog=" + plat::Utf16ToUtf8(entry.progId) + " init=" + plat::Utf16ToUtf8(entry.initialization) +
           " type=" + plat::Utf16ToUtf8(entry.moduleType) + " fn=" + std::to_string(entry.functionId) +
           " launch=" + std::to_string(entry.launch) + " flags=" + (entry.isPrintable ? "P" : "-") +
           (entry.isSDKPrintable ? "S" : "-") + (entry.usesImportExport ? "I" : "-") + (entry.ownApartment ? "A" : "-");
}

// Keeps the reported order, so comparing the result checks order and count as well as content.
std::vector<std::string> Describe(const std::vector<SSDKModuleEntry>& entries)
{
    std::vector<std::string> lines;
    for (const SSDKModuleEntry& entry : entries)
        lines.push_back(Describe(entry));
    return lines;
}

class SdkConfigurationTest : public testing::Test {
protected:
    // The entries of a file of this text.
    std::vector<std::string> Read(const std::string& text, ESDKConfigurationResult* result = nullptr)
    {
        // A fresh registry for each call, so entries of an earlier read never mix into this one.
        CRecordingRegistry registry;
        // The text goes to the same file name on each call, and the path that Write returns is
        // handed to the reader.
        const ESDKConfigurationResult answer = ReadSdkConfiguration(m_folder.Write("SDKConf.xml", text), registry);
        // The answer is optional: callers that pass no pointer only look at the entries.
        if (result)
            *result = answer;
        return Describe(registry.entries);
    }

    // gtest builds a new fixture for each test, so each test gets its own folder.
    CTempFolder m_folder{"sdk-configuration"};
};

TEST_F(SdkConfigurationTest, EntriesOfATableOfFiles)
{
    // Each case is one whole file and the descriptions it must yield. Taken together, the
    // expectations fix the launch mapping: "StartUp" 3, "OnDemand" 2, "Delayed" 1, and any other
    // word, a different case or no attribute 0. Every GUI entry gets 2.
    const struct {
        // Streamed after a failed comparison so the failing case is named, while EXPECT_EQ lets
        // the remaining cases run.
        const char* label;
        std::string file;
        // Expected in report order. An empty list means nothing reached the registry. In the
        // function-ID case, "12ab" gives 12, "abc" and a missing attribute give 0, a value past
        // the int range gives 2147483647 and "-5" gives -5. In the encoding case, the declared
        // ISO-8859-1 bytes come back as their UTF-8 forms after passing through UTF-16.
        std::vector<std::string> entries;
    } cases[] = {
        {"one start-up module and one GUI entry",
         R"(<SDKConfig><SDKModule id="A" launch="StartUp"><ProgID value="Test.A"/></SDKModule>)"
         R"(<GUI id="B" functionID="10012"><ProgID value="Test.B"/><Label value="Trend"/></GUI></SDKConfig>)",
         {"SDK id=A prog=Test.A init= type= fn=0 launch=3 flags=----",
          "GUI id=B prog=Test.B init= type= fn=10012 launch=2 flags=----"}},
        {"launch words in exact case only",
         R"(<R><SDKModule id="a" launch="startup"/><SDKModule id="b" launch="OnDemand"/>)"
         R"(<SDKModule id="c" launch="Delayed"/><SDKModule id="d"/></R>)",
         {"SDK id=a prog= init= type= fn=0 launch=0 flags=----", "SDK id=b prog= init= type= fn=0 launch=2 flags=----",
          "SDK id=c prog= init= type= fn=0 launch=1 flags=----", "SDK id=d prog= init= type= fn=0 launch=0 flags=----"}},
        {"a module without id keeps no ProgID and no flag",
         R"(<R><SDKModule launch="StartUp"><ProgID value="Test.A"/><IsPrintable value="1"/>)"
         R"(<Initialization value="i"/><ModuleType value="PrintModule"/></SDKModule></R>)",
         {"SDK id= prog= init=i type=PrintModule fn=0 launch=3 flags=----"}},
        {"a GUI entry without id is not added",
         R"(<R><GUI functionID="7"><ProgID value="Test.B"/></GUI></R>)", {}},
        {"the values and the flags, exactly \"1\"",
         R"(<R><SDKModule id="A"><Initialization value="init"/><ModuleType value="PrintModule"/>)"
         R"(<IsPrintable value="1"/><IsSDKPrintable value="1"/><UsesImportExport value="1"/></SDKModule>)"
         R"(<SDKModule id="B"><IsPrintable value="true"/><IsSDKPrintable value=" 1"/><UsesImportExport/></SDKModule></R>)",
         {"SDK id=A prog= init=init type=PrintModule fn=0 launch=0 flags=PSI-",
          "SDK id=B prog= init= type= fn=0 launch=0 flags=----"}},
        {"a flag once set stays set",
         R"(<R><SDKModule id="A"><IsPrintable value="1"/><IsPrintable value="0"/></SDKModule></R>)",
         {"SDK id=A prog= init= type= fn=0 launch=0 flags=P---"}},
        {"UsesImportExport inside a GUI entry is ignored",
         R"(<R><GUI id="G" functionID="1"><UsesImportExport value="1"/><IsSDKPrintable value="1"/></GUI></R>)",
         {"GUI id=G prog= init= type= fn=1 launch=2 flags=-S--"}},
        {"the proxy ProgID asks for an apartment; a later ThreadModel wins",
         R"(<R><SDKModule id="A"><ProgID value="Tolvane.DtmSdk.SdkMarlinProxy"/><ThreadModel value="0"/></SDKModule>)"
         R"(<SDKModule id="B"><ThreadModel value="0"/><ProgID value="Tolvane.DtmSdk.SdkMarlinProxy"/></SDKModule>)"
         R"(<SDKModule id="C"><ThreadModel value="1"/></SDKModule></R>)",
         {"SDK id=A prog=Tolvane.DtmSdk.SdkMarlinProxy init= type= fn=0 launch=0 flags=----",
          "SDK id=B prog=Tolvane.DtmSdk.SdkMarlinProxy init= type= fn=0 launch=0 flags=---A",
          "SDK id=C prog= init= type= fn=0 launch=0 flags=---A"}},
        {"a ProgID does not carry over to the next entry",
         R"(<R><SDKModule id="A"><ProgID value="Test.A"/></SDKModule><SDKModule id="B"/></R>)",
         {"SDK id=A prog=Test.A init= type= fn=0 launch=0 flags=----",
          "SDK id=B prog= init= type= fn=0 launch=0 flags=----"}},
        {"function ids: leading digits count",
         R"(<R><GUI id="a" functionID="12ab"/><GUI id="b" functionID="abc"/><GUI id="c"/>)"
         R"(<GUI id="d" functionID="99999999999"/><GUI id="e" functionID="-5"/></R>)",
         {"GUI id=a prog= init= type= fn=12 launch=2 flags=----", "GUI id=b prog= init= type= fn=0 launch=2 flags=----",
          "GUI id=c prog= init= type= fn=0 launch=2 flags=----",
          "GUI id=d prog= init= type= fn=2147483647 launch=2 flags=----",
          "GUI id=e prog= init= type= fn=-5 launch=2 flags=----"}},
        {"entries at any depth, local names compared, case-sensitive",
         R"(<Root xmlns:x="urn:test"><Group><x:SDKModule id="A"><x:ProgID value="Test.A"/></x:SDKModule></Group>)"
         R"(<sdkmodule id="B"/><GUI ID="C" functionID="3"/></Root>)",
         {"SDK id=A prog=Test.A init= type= fn=0 launch=0 flags=----"}},
        {"duplicates reach the registry, which decides",
         R"(<R><SDKModule id="A"/><SDKModule id="A"/></R>)",
         {"SDK id=A prog= init= type= fn=0 launch=0 flags=----", "SDK id=A prog= init= type= fn=0 launch=0 flags=----"}},
        {"the declared encoding, texts as UTF-16",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><SDKModule id=\"M\xFC\"><Initialization value=\"\xB0""C\"/>"
         "</SDKModule></R>",
         {"SDK id=M\xC3\xBC prog= init=\xC2\xB0""C type= fn=0 launch=0 flags=----"}},
    };
    // Reads each case with the fixture's Read, so each case starts with an empty registry.
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.file), c.entries) << c.label;
}

TEST_F(SdkConfigurationTest, TheAnswerCountsTheReadersErrors)
{
    // Started at the success value so that the check on the errors value proves Read wrote it.
    ESDKConfigurationResult result = kSdkConfigurationRead;
    // The internal DTD declares R, SDKModule and its id attribute, so this file is valid against
    // its own grammar and the answer is kSdkConfigurationRead.
    const std::string valid = R"(<?xml version="1.0"?><!DOCTYPE R [<!ELEMENT R (SDKModule)*>)"
                              R"(<!ELEMENT SDKModule EMPTY><!ATTLIST SDKModule id CDATA #IMPLIED>]>)"
                              R"(<R><SDKModule id="A"/></R>)";
    EXPECT_EQ(Read(valid, &result).size(), 1u) << "valid against its own grammar";
    EXPECT_EQ(result, kSdkConfigurationRead) << "valid against its own grammar";

    // The same entry without a DOCTYPE: the entry is still reported, but the missing grammar turns
    // the answer into kSdkConfigurationErrors.
    EXPECT_EQ(Read(R"(<R><SDKModule id="A"/></R>)", &result).size(), 1u) << "without a grammar";
    EXPECT_EQ(result, kSdkConfigurationErrors) << "validation errors are counted, the entries read";

    // The registry is shared by the missing-file check and the pipe check, so its emptiness
    // afterwards covers both.
    CRecordingRegistry registry;
    EXPECT_EQ(ReadSdkConfiguration(m_folder.File("missing.xml"), registry), kSdkConfigurationErrors) << "missing file";
    EXPECT_TRUE(registry.entries.empty()) << "missing file";

    // Nobody writes into the pipe: a reader that waited for it would never end.
    const std::filesystem::path pipe = m_folder.File("pipe.xml");
    // ASSERT stops the test if the FIFO (owner read and write only) could not be made, since the
    // pipe case would then be meaningless.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << "pipe";
    // The reader must return the errors value without blocking on the open or the read of a pipe
    // with no writer.
    EXPECT_EQ(ReadSdkConfiguration(pipe, registry), kSdkConfigurationErrors) << "a pipe of that name";
    EXPECT_TRUE(registry.entries.empty()) << "a pipe of that name";
}

TEST_F(SdkConfigurationTest, AFileBrokenHalfwayKeepsTheEntriesBeforeTheBreak)
{
    ESDKConfigurationResult result = kSdkConfigurationRead;
    // C's ProgID and SDKModule are never closed before </R>. A and B were complete before that
    // point, so they are reported. C is not, even though its ProgID element had started.
    const std::vector<std::string> entries =
        Read(R"(<R><SDKModule id="A"/><GUI id="B" functionID="5"/><SDKModule id="C"><ProgID value="x"></R>)", &result);
    EXPECT_EQ(entries, (std::vector<std::string>{"SDK id=A prog= init= type= fn=0 launch=0 flags=----",
                                                 "GUI id=B prog= init= type= fn=5 launch=2 flags=----"}))
        << "the entries completed before the break";
    // The break still turns the answer into errors, even though entries came out.
    EXPECT_EQ(result, kSdkConfigurationErrors) << "broken";
}

TEST_F(SdkConfigurationTest, NothingOutsideTheFileIsOpened)
{
    // Were these read, the DTD's default would make A a start-up module,
    // the entity would add an entry and the schema's default would set B's
    // launch.
    m_folder.Write("defaults.dtd", R"(<!ATTLIST SDKModule launch CDATA "StartUp">)");
    // Each outside file sits beside SDKConf.xml, so the relative system IDs and schema location
    // below would resolve to them if the reader followed them.
    m_folder.Write("extra.xml", R"(<SDKModule id="Injected"/>)");
    m_folder.Write("defaults.xsd",
                   R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="R"><xs:complexType>)"
                   R"(<xs:sequence><xs:element name="SDKModule" maxOccurs="unbounded"><xs:complexType>)"
                   R"(<xs:attribute name="id"/><xs:attribute name="launch" default="StartUp"/></xs:complexType>)"
                   R"(</xs:element></xs:sequence></xs:complexType></xs:element></xs:schema>)");
    // Each expectation differs from what reading the outside resource would give. In the first
    // case, A would get launch 3 and an extra Injected entry would appear. In the second, B would
    // get launch 3. The network case points at a loopback address and must not be fetched either.
    const struct {
        const char* label;
        std::string file;
        std::vector<std::string> entries;
    } cases[] = {
        {"an external DTD and an external entity",
         R"(<?xml version="1.0"?><!DOCTYPE R SYSTEM "defaults.dtd" [<!ENTITY extra SYSTEM "extra.xml">]>)"
         R"(<R><SDKModule id="A"/>&extra;</R>)",
         {"SDK id=A prog= init= type= fn=0 launch=0 flags=----"}},
        {"a schema on disk",
         R"(<R xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="defaults.xsd">)"
         R"(<SDKModule id="B"/></R>)",
         {"SDK id=B prog= init= type= fn=0 launch=0 flags=----"}},
        {"a schema on the network",
         R"(<R xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
         R"(xsi:noNamespaceSchemaLocation="http://127.0.0.1:9/defaults.xsd"><SDKModule id="C"/></R>)",
         {"SDK id=C prog= init= type= fn=0 launch=0 flags=----"}},
    };
    // A single Read per case. The answer is not checked here, only that the entries stay untouched
    // by the outside files.
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.file), c.entries) << c.label;
}

TEST_F(SdkConfigurationTest, NothingOfOneFileReachesTheNext)
{
    ESDKConfigurationResult result = kSdkConfigurationRead;
    // The internal DTD gives SDKModule a launch default of "StartUp" and declares the entity name
    // as "Declared", so the one module reads as id=Declared with launch 3.
    const std::string withGrammar = R"(<?xml version="1.0"?><!DOCTYPE R [<!ELEMENT R (SDKModule)*>)"
                                    R"(<!ELEMENT SDKModule EMPTY><!ATTLIST SDKModule id CDATA #IMPLIED)"
                                    R"( launch CDATA "StartUp"><!ENTITY name "Declared">]><R><SDKModule id="&name;"/></R>)";
    EXPECT_EQ(Read(withGrammar, &result),
              (std::vector<std::string>{"SDK id=Declared prog= init= type= fn=0 launch=3 flags=----"}))
        << "the file's own grammar: its default and its entity";
    EXPECT_EQ(result, kSdkConfigurationRead) << "valid against its own grammar";

    // This file uses &name; without declaring it. The expected empty list shows that the reference
    // breaks the parse before the first entry completes, so B is lost too.
    EXPECT_EQ(Read(R"(<R><SDKModule id="&name;"/><SDKModule id="B"/></R>)", &result),
              (std::vector<std::string>{}))
        << "the entity of the file before is unknown";
    // Without a grammar, launch falls back to 0, showing the earlier file's default did not carry
    // over.
    EXPECT_EQ(Read(R"(<R><SDKModule id="A"/></R>)", &result),
              (std::vector<std::string>{"SDK id=A prog= init= type= fn=0 launch=0 flags=----"}))
        << "no default of the grammar before";
    EXPECT_EQ(result, kSdkConfigurationErrors) << "without a grammar";
    // Read again after two erroring reads: getting kSdkConfigurationRead back shows the error
    // count starts from zero on each read.
    EXPECT_EQ(Read(withGrammar, &result).size(), 1u) << "valid again";
    EXPECT_EQ(result, kSdkConfigurationRead) << "no error of the files before is counted";
}

TEST_F(SdkConfigurationTest, ARegistryMayReadAnotherFileWhileAnEntryIsReported)
{
    // Reads a second file from inside AddModule, while the outer read is still in progress, to
    // check that the reader can be entered again on the same thread.
    class CNestingRegistry final : public ISDKModuleRegistry {
    public:
        explicit CNestingRegistry(std::filesystem::path inner) : m_inner(std::move(inner)) {}

        bool AddModule(const SSDKModuleEntry& entry) override
        {
            outer.push_back(entry);
            // Only on the first outer entry, so the inner file is read exactly once. Its entries
            // go to a plain recording registry, so the inner read does not nest any further.
            if (outer.size() == 1)
                innerResult = ReadSdkConfiguration(m_inner, inner);
            return true;
        }

        std::vector<SSDKModuleEntry> outer;
        CRecordingRegistry inner;
        // Overwritten by the inner read's answer once that read has run.
        ESDKConfigurationResult innerResult = kSdkConfigurationErrors;

    private:
        std::filesystem::path m_inner;
    };
    // The path that Write returns becomes the inner file, read while the outer file's first entry
    // is being reported.
    CNestingRegistry registry(m_folder.Write("inner.xml", R"(<R><GUI id="I" functionID="7"/></R>)"));
    const std::filesystem::path outer =
        m_folder.Write("SDKConf.xml", R"(<R><SDKModule id="A"/><SDKModule id="B"/></R>)");
    // The outer answer and B's later arrival show the outer read carried on properly after the
    // inner one returned.
    EXPECT_EQ(ReadSdkConfiguration(outer, registry), kSdkConfigurationErrors) << "outer file, without a grammar";
    EXPECT_EQ(Describe(registry.outer), (std::vector<std::string>{"SDK id=A prog= init= type= fn=0 launch=0 flags=----",
                                                                  "SDK id=B prog= init= type= fn=0 launch=0 flags=----"}))
        << "the outer file read on after the inner one";
    EXPECT_EQ(Describe(registry.inner.entries),
              (std::vector<std::string>{"GUI id=I prog= init= type= fn=7 launch=2 flags=----"}))
        << "the inner file";
    EXPECT_EQ(registry.innerResult, kSdkConfigurationErrors) << "inner file, without a grammar";
}

TEST_F(SdkConfigurationTest, EntityExpansionStops)
{
    // Entity a is ten characters. Each later level is ten references to the one before, so b
    // expands to 100 characters, c to 1,000, and j to 10^10.
    std::string bomb = R"(<?xml version="1.0"?><!DOCTYPE R [<!ENTITY a "aaaaaaaaaa">)";
    // Nine levels, 'b' through 'j'. Each builds on the level just before it.
    for (char level = 'b'; level <= 'j'; ++level) {
        // For level b this is "&a;", for c it is "&b;", and so on.
        const std::string previous = std::string("&") + static_cast<char>(level - 1) + ";";
        std::string ten;
        for (int i = 0; i < 10; ++i)
            ten += previous;
        bomb += std::string("<!ENTITY ") + level + " \"" + ten + "\">";
    }
    // A stands before any expansion. B uses &j; in its Initialization value, so the reader must
    // stop inside B.
    bomb += R"(]><R><SDKModule id="A"/><SDKModule id="B"><Initialization value="&j;"/></SDKModule></R>)";
    ESDKConfigurationResult result = kSdkConfigurationRead;
    const std::vector<std::string> entries = Read(bomb, &result);
    EXPECT_EQ(result, kSdkConfigurationErrors) << "stopped";
    // ASSERT, because the two checks after it read front() and would be undefined on an empty
    // vector.
    ASSERT_FALSE(entries.empty()) << "the entries before the expansion stay";
    EXPECT_EQ(entries.front(), "SDK id=A prog= init= type= fn=0 launch=0 flags=----") << "before the expansion";
    // Only A: B, whose value triggers the expansion, is never reported.
    EXPECT_EQ(entries.size(), 1u) << "nothing after it";
}

} // namespace
