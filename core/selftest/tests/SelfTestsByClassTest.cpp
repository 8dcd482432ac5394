/*
 * Runs the self-test of every class in SelfTestEntries and checks each report against a table of
 * expectations: its first lines, the number on each "Object signature :" line, how many such lines
 * there are, and its last line. ExpectedReports serves both as the parameter list for
 * SelfTestByClass and as the reference order for the registry test, so a new class needs a row in
 * registry order. ReportOf looks an entry up by name and runs its testObject into a string; for an
 * unknown name it fails the test instead of throwing. Further tests pin the whole CDDDefinition
 * report, the value class's compound chain, chosen step lines, the status-class XML, and the
 * fifteen XML files a full run leaves in the test folder.
 */
#include "core/selftest/SelfTestRegistry.h"
#include "core/selftest/tests/SelfTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The 56-dash rule that frames the serialisation section.
const std::string kSeparator(56, '-');

// What every report shows of its class: how it starts, the signature of
// every serialisation section and how it ends.
struct SExpectedReport {
    const char* className;
    // Compared one to one with the report's first lines; an empty head checks nothing.
    std::vector<std::string> head;
    // The number every signature line of the report must carry.
    int signature;
    // Number of signature lines; 0, together with an empty lastLine, marks a self-test that writes
    // nothing.
    int sections;
    // Compared with the report's final line, or with an empty string when the report has no lines.
    std::string lastLine;
};

// Header(69, "T") yields "", 69 '=' and "T": an opening blank line and a rule, with no closing
// rule.
std::vector<std::string> Header(int width, const char* title)
{
    return {"", std::string(width, '='), title};
}

// Like Header but with a closing rule of the same width after the title.
std::vector<std::string> Boxed(int width, const char* title)
{
    return {"", std::string(width, '='), title, std::string(width, '=')};
}

const std::vector<SExpectedReport>& ExpectedReports()
{
    // Static, so the rows are built once and both the parameterised suite and the registry-order
    // test read the same list.
    static const std::vector<SExpectedReport> reports = {
        {"CDDArgument",
         {R"([Arg2.putVariableDef(CDDDefinition(1, "test_var", ddoKVariableDef))] ... Ok.)"},
         3,
         1,
         kSeparator},
        {"CDDArray", Boxed(47, "Testing class CDDArray ..."), 1, 1, std::string(47, '=')},
        {"CDDBitEnumerator", Boxed(47, "Testing class CDDBitEnumerator ..."), 8, 1, std::string(47, '=')},
        {"CDDBlock", Boxed(69, "Testing CDDBlock Block1"), 19, 1, std::string(69, '=')},
        {"CDDCollection", {std::string(69, '='), "Testing CDDCollection ..."}, 16, 1, "[delete Collection2] ... Ok."},
        {"CDDCommand", Header(69, "Testing CDDCommand ..."), 18, 1, "[delete Command2] ... Ok."},
        {"CDDCommonVariant", {"Var1: 1"}, 49, 3, "Var4(143.5) -= Var5(123.5) = Var4(20)"},
        {"CDDConnection", Header(69, "Testing CDDConnection ..."), 17, 1,
         "CONNECTION{Definition:DEFINITION{Name:con_test, Kind:11}, AppInstance:LIST{Count:1, "
         "Items:vector{ARGUMENT{Value:0}}}}Ok."},
        {"CDDDataItem", Header(69, "Testing CDDDataItem ..."), 34, 1, "[delete Item2] ... Ok."},
        {"CDDDedicatedValue", {}, 0, 0, ""},
        {"CDDDefinition", Header(69, "Testing CDDDefinition ..."), 7, 1, "[delete Def2] ... Ok."},
        {"CDDDomain", Header(69, "Testing CDDDomain ..."), 36, 1, "[delete Domain2] ... Ok."},
        {"CDDEditDisplay", Header(62, "Testing CDDEditDisplay ..."), 37, 1, "[delete obj2] ... Ok."},
        {"CDDEditDisplayItem", Header(62, "Testing CDDEditDisplayItem ..."), 69, 1, "[delete Item2] ... Ok."},
        {"CDDElement", Header(62, "Testing CDDElement ..."), 38, 1, "[delete Element2] ... Ok."},
        {"CDDEnumerator", Header(62, "Testing CDDEnumerator ..."), 39, 1, "[delete Enum3] ... Ok."},
        {"CDDIndex", Header(62, "Testing CDDIndex ..."), 20, 1, "[delete Index2] ... Ok."},
        {"CDDItemArray", Header(62, "Testing CDDItemArray ..."), 40, 1, "[delete Array2] ... Ok."},
        {"CDDMember", Header(62, "Testing CDDMember ..."), 51, 1, "[delete Member2] ... Ok."},
        {"CDDMenu", Header(62, "Testing CDDMenu ..."), 24, 1, "[delete Menu2] ... Ok."},
        {"CDDMenuItem", Header(62, "Testing CDDMenuItem ..."), 70, 1, kSeparator},
        {"CDDMethod", Header(62, "Testing CDDMethod ..."), 53, 1, "[delete Method2] ... Ok."},
        {"CDDMethodClass", Header(62, "Testing CDDMethodClass ..."), 54, 1, "[delete MethodClass2] ... Ok."},
        {"CDDOutputStatusClass", Header(62, "Testing CDDOutputStatusClass ..."), 57, 1, "[delete Class2] ... Ok."},
        {"CDDParameter", Header(62, "Testing CDDParameter ..."), 55, 1, "[delete Param2] ... Ok."},
        {"CDDProgram", Header(62, "Testing CDDProgram ..."), 56, 1, "[delete Program2] ... Ok."},
        {"CDDRecord", Header(62, "Testing CDDRecord ..."), 64, 1, "[delete Record2] ... Ok."},
        {"CDDReference", Header(62, "Testing CDDReference ..."), 32, 1, "[delete Ref2] ... Ok."},
        {"CDDReferencePath", Header(62, "Testing CDDReferencePath ..."), 33, 1, "[delete RefPath1] ... Ok."},
        {"CDDRefresh", Header(62, "Testing CDDRefresh ..."), 65, 1, "[delete Refresh2] ... Ok."},
        {"CDDResponseCode", {"Test Code2->ToString() ... "}, 41, 1, "[delete Code2] ... Ok."},
        {"CDDResponseCodes", {kSeparator, " SERIALIZATION ", kSeparator, "Object signature :83"}, 83, 1, kSeparator},
        {"CDDResponseCodeSpecifier", {}, 0, 0, ""},
        {"CDDSlot", Header(57, "Checking CDDSlot"), 21, 1, "[delete Slot2] ... Ok."},
        {"CDDStatusClass", Header(57, "Checking CDDStatusClass"), 5, 1, "[delete Class2] ... Ok."},
        {"CDDStringOption", Header(62, "Testing CDDStringOption ..."), 85, 1, "[delete StringOption2] ... Ok."},
        {"CDDSubType", Header(57, "Checking CDDSubType"), 22, 1, "[delete Type2] ... Ok."},
        {"CDDTransaction", {"[Trans1.getReply()->Add(DataItem1)] ... Ok."}, 52, 1, "[delete Trans2] ... Ok."},
        {"CDDTransactionDef", {"[TrDef2 = new CDDTransactionDef(TrDef1)] ... Ok."}, 35, 1, "[delete TrDef2] ... Ok."},
        {"CDDTransactionRef", {"[TrDef2 = new CDDTransactionRef(TrDef1)] ... Ok."}, 35, 1, "[delete TrDef2] ... Ok."},
        {"CDDType",
         {std::string(57, '='), "Checking CDDType", "--------========= CDDType(0) =========--------"},
         50,
         15,
         kSeparator},
        {"CDDUnit", {"[Unit1.getReread()->Add(Def1)] ... Ok."}, 48, 1, "[delete Unit2] ... Ok."},
        {"CDDVariable", Header(57, "Checking CDDVariable"), 23, 1, "[delete Var2] ... Ok."},
        {"CDDVariableClass", Header(57, "Checking CDDVariableClass"), 6, 1, "[delete VarClass2] ... Ok."},
        {"CDDVariableItem", Header(57, "Checking CDDVariableItem"), 67, 1, "[delete VarItem2] ... Ok."},
        {"CDDVariableList", Header(57, "Checking CDDVariableList"), 262, 1, "[delete VarList2] ... Ok."},
        {"CDDWriteAsOne", {"[VarItem1.setDefinition(Def1)] ... Ok."}, 66, 1, "[delete One2] ... Ok."},
    };
    return reports;
}

std::string ReportOf(const char* className)
{
    // FindSelfTest returns null for a name missing from the registry.
    const SSelfTestEntry* entry = FindSelfTest(SelfTestEntries(), className);
    if (!entry) {
        ADD_FAILURE() << "no self-test of " << className;
        // Returns an empty report, so the checks that follow fail as well instead of reading past
        // the end.
        return {};
    }
    std::ostringstream report;
    // A false result fails the test, but the text written so far is still returned for the other
    // checks.
    EXPECT_TRUE(entry->testObject(report)) << className;
    return report.str();
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SelfTestByClass : public SelfTestFolder, public ::testing::WithParamInterface<SExpectedReport> { };

TEST_P(SelfTestByClass, ReportsHeaderSignaturesAndEnd)
{
    const SExpectedReport& expected = GetParam();
    ::testing::internal::CaptureStdout();
    const std::vector<std::string> lines = ReportLines(ReportOf(expected.className));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "nothing on standard output";

    // ASSERT, so the loop below never indexes past the report's end.
    ASSERT_GE(lines.size(), expected.head.size()) << "report length";
    for (std::size_t i = 0; i < expected.head.size(); ++i)
        EXPECT_EQ(lines[i], expected.head[i]) << "head line " << i;
    const std::string signatureLine = "Object signature :" + std::to_string(expected.signature);
    int sections = 0;
    for (const std::string& line : lines) {
        // Every section must carry the same number; CDDType, for instance, must have 15 lines that
        // all read "Object signature :50".
        if (line.starts_with("Object signature :")) {
            EXPECT_EQ(line, signatureLine) << "the signature of section " << sections;
            ++sections;
        }
    }
    EXPECT_EQ(sections, expected.sections) << "serialisation sections";
    // An empty report is compared as an empty string, which matches the rows of the two self-tests
    // that write nothing.
    EXPECT_EQ(lines.empty() ? std::string() : lines.back(), expected.lastLine) << "last line";
    EXPECT_FALSE(HasLine(lines, "Error.")) << "no step failed";
}

// Each instance is named after its class, so a failure names the class that broke.
INSTANTIATE_TEST_SUITE_P(AllClasses, SelfTestByClass, ::testing::ValuesIn(ExpectedReports()),
                         [](const ::testing::TestParamInfo<SExpectedReport>& info) {
                             return std::string(info.param.className);
                         });

using SelfTestsByClass = SelfTestFolder;

TEST_F(SelfTestsByClass, TheRegistryListsEveryClassInOrder)
{
    std::vector<std::string> registered;
    for (const SSelfTestEntry& entry : SelfTestEntries())
        registered.emplace_back(entry.className);
    std::vector<std::string> expected;
    for (const SExpectedReport& report : ExpectedReports())
        expected.emplace_back(report.className);
    // Order matters: the registry must list the classes exactly as the table does.
    EXPECT_EQ(registered, expected) << "the 47 classes, by name";
    EXPECT_EQ(FindSelfTest(SelfTestEntries(), "CDDNothing"), nullptr) << "an unknown class";
}

TEST_F(SelfTestsByClass, TheDefinitionReportInFull)
{
    const std::vector<std::string> expected = {
        "",
        std::string(69, '='),
        "Testing CDDDefinition ...",
        "[Def2 = new CDDDefinition(Def1)] ... Ok.",
        "[Def3 = Def1] ... Ok.",
        kSeparator,
        " SERIALIZATION ",
        kSeparator,
        "Object signature :7",
        "Test equal objects ... Ok.",
        kSeparator,
        "Test XML:",
        R"(<OBJECT_REF idref = "name1"/>)",
        kSeparator,
        "[delete Def2] ... Ok.",
    };
    EXPECT_EQ(ReportLines(ReportOf("CDDDefinition")), expected) << "the whole report";
}

TEST_F(SelfTestsByClass, TheValueReportShowsItsTextsAndTheCompoundChain)
{
    // The value report opens with six text forms and ends with four compound operations.
    const std::vector<std::string> lines = ReportLines(ReportOf("CDDCommonVariant"));
    const std::vector<std::string> texts = {"Var1: 1",  "Var2: Variable 2", "Var3: 2",
                                            "Var4: 20", "Var5: 123.5",      "Var6: 123.6"};
    // Guarantees six head lines and four tail lines to index.
    ASSERT_GE(lines.size(), texts.size() + 4) << "report length";
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(lines[i], texts[i]) << "text form " << i;
    // Each line shows Var4 before and after one operation. 20 + 123.5 = 143.5; 143.5 × 123.5 =
    // 17722.25, printed as 1.771e+04; dividing by 123.5 gives 143.5 back; subtracting 123.5
    // returns to 20.
    const std::vector<std::string> chain = {
        "Var4(20) += Var5(123.5) = Var4(143.5)",
        "Var4(143.5) *= Var5(123.5) = Var4(1.771e+04)",
        "Var4(1.771e+04) /= Var5(123.5) = Var4(143.5)",
        "Var4(143.5) -= Var5(123.5) = Var4(20)",
    };
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), chain) << "the compound chain";
}

struct SStepCase {
    const char* className;
    const char* line;
};

TEST_F(SelfTestsByClass, StepsThatMustNotFireReportOkAlone)
{
    // Each line must appear whole. Condition steps on unequal objects end in "Ok." with nothing
    // before it, and a step that writes text, such as "Name1...", puts that text just before
    // "Ok.".
    const SStepCase cases[] = {
        {"CDDEnumerator", R"([if(Enum2 == Enum1) stream << "WARNING"] ... Ok.)"},
        {"CDDParameter", R"([if(Param1 == *Param2) stream << "WARNING"] ... Ok.)"},
        {"CDDParameter", R"([if(Param1 == Param3) stream << "WARNING"] ... Ok.)"},
        {"CDDParameter", R"([stream << Param1.getName().ptr() << "..."] ... Name1...Ok.)"},
        {"CDDBlock", R"([if(Block1 == *Block2) stream << "WARNING ."] ... Ok.)"},
        {"CDDTransaction", R"([if(Trans1 == *Trans2) throw ECommonException(0,"","")] ... Ok.)"},
        {"CDDArray", "[Array1->putItem(3, Var4)] ... Ok."},
        {"CDDArray", "10.2Ok."},
    };
    // Caches each class's lines so that a class named in several cases runs its self-test once.
    std::map<std::string, std::vector<std::string>> reports;
    for (const SStepCase& step : cases) {
        std::vector<std::string>& lines = reports[step.className];
        // An empty report is run again on the next case that names it, because emptiness marks it
        // as not yet loaded.
        if (lines.empty())
            lines = ReportLines(ReportOf(step.className));
        EXPECT_TRUE(HasLine(lines, step.line)) << step.className << ": " << step.line;
    }
}

TEST_F(SelfTestsByClass, TheStatusClassKeysItsOutputsByTheStatusTypesNumber)
{
    const std::vector<std::string> lines = ReportLines(ReportOf("CDDStatusClass"));
    // The line after "Test XML:" holds the whole XML of the object read back.
    const auto xml = std::find(lines.begin(), lines.end(), "Test XML:");
    ASSERT_NE(xml, lines.end()) << "the XML of the object read back";
    // Guards the xml[1] access below.
    ASSERT_NE(xml + 1, lines.end()) << "the XML line";
    // The XML finds each output under the number of its status type, "0"
    // for hardware and "10" for uncorrectable.
    EXPECT_NE(xml[1].find(R"(<BIT_STATUS STATUS_CLASS = "HARDWARE"><OUPUT_CODE INITNUMBER = "1000")"),
              std::string::npos)
        << "key 0";
    EXPECT_NE(xml[1].find(R"(<BIT_STATUS STATUS_CLASS = "UNCORRECTABLE"><OUPUT_CODE INITNUMBER = "2000")"),
              std::string::npos)
        << "key 10";
}

TEST_F(SelfTestsByClass, AFullRunLeavesTheFifteenOneLineFiles)
{
    // Every self-test runs into its own throwaway stream, since only the files it writes are
    // checked here.
    for (const SSelfTestEntry& entry : SelfTestEntries()) {
        std::ostringstream report;
        EXPECT_TRUE(entry.testObject(report)) << entry.className;
    }
    const char* const files[] = {
        "Array_test_xml.xml",      "Block_test_xml.xml",    "Collection_test_xml.xml",  "Command_test_xml.xml",
        "Connection_test_xml.xml", "Domain_test_xml.xml",   "EditDisplay_test_xml.xml", "menu_test_xml.xml",
        "method_test_xml.xml",     "program_test_xml.xml",  "record_test_xml.xml",      "refresh_test_xml.xml",
        "rescodes_test_xml.xml",   "variable_test_xml.xml", "writeasone_test_xml.xml",
    };
    for (const char* file : files) {
        const std::string text = ReadFileBytes(m_folder.File(file));
        // Each file starts with the XML declaration and root, ends with the closing tags, and has
        // no line end.
        EXPECT_TRUE(text.starts_with(R"(<?xml version="1.0"?><KVXObjects xmlns="x-schema:KVXEDDObjectsSchema.xml">)"))
            << file;
        EXPECT_TRUE(text.ends_with("</KVXObject></KVXObjects>")) << file;
        EXPECT_EQ(text.find('\n'), std::string::npos) << file << " is one line";
    }
    // Counts every entry in the folder, so a file written by any other self-test, or a stray file,
    // fails the test.
    const auto count =
        std::distance(std::filesystem::directory_iterator(m_folder.Path()), std::filesystem::directory_iterator());
    EXPECT_EQ(count, 15) << "no other file";
}

} // namespace
