/*
 * Checks the CDDVariable self-test on its own: the exact order of its set-up steps, the shape of
 * its text form and serialisation section, and the variable_test_xml.xml file it leaves in the
 * test folder. VariableReport runs the self-test into a string and fails the test if it returns
 * false. The other tests cover overwriting a stale file, a path that cannot be opened for writing,
 * and the two self-tests that write nothing.
 */
#include "core/selftest/tests/SelfTestFolder.h"

#include "core/model/DDDedicatedValue.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDVariable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

const char* const kVariableFile = "variable_test_xml.xml";

std::string VariableReport()
{
    std::ostringstream report;
    EXPECT_TRUE(CDDVariable::TestObject(report)) << "the variable self-test";
    return report.str();
}

using VariableSelfTest = SelfTestFolder;

TEST_F(VariableSelfTest, ReportsEveryStepInItsOrder)
{
    const std::vector<std::string> lines = ReportLines(VariableReport());
    const std::vector<std::string> expectedHead = {
        "",
        std::string(57, '='),
        "Checking CDDVariable",
        "[Type->putKind(ddvTUnsigned)] ... Ok.",
        "[Type->putSize(2)] ... Ok.",
        "[Type->putMaxRangeNo(3)] ... Ok.",
        "[Type->putMaxValues(0, CDDCommonVariant(500))] ... Ok.",
        "[Type->putMinValues(1, CDDCommonVariant(5))] ... Ok.",
        "[Type->putMinValues(2, CDDCommonVariant(123.4567))] ... Ok.",
        "[Type->putMaxValues(2, CDDCommonVariant(123.4568))] ... Ok.",
        "[Type->putScalingFactor(1.2)] ... Ok.",
        R"([Type->putDisplayFormat("%d")] ... Ok.)",
        R"([Type->putEditFormat("%f")] ... Ok.)",
        "[Var1.putAttributesAvailable(true)] ... Ok.",
        "[Var1.putAvailability(1)] ... Ok.",
        "[Var1.putAvailablePlain(true)] ... Ok.",
        R"([Var1.putConstantUnit("mm")] ... Ok.)",
        "[Var1.putHandling(ddvhTWrite, false)] ... Ok.",
        "[Var1.putHandling(ddvhTRead, true)] ... Ok.",
        "[Var1.getClass()->putClassInfo(ddvCTune, true)] ... Ok.",
        "[Var2 = new CDDVariable(Var1)] ... Ok.",
        "Test Var2->ToString() ... ",
    };
    // GT, not GE, because the text-form line read just below must also exist.
    ASSERT_GT(lines.size(), expectedHead.size()) << "report length";
    for (std::size_t i = 0; i < expectedHead.size(); ++i)
        EXPECT_EQ(lines[i], expectedHead[i]) << "line " << i;

    // The ToString text depends on the variable's fields, so only its "VARIABLE{" start and "Ok."
    // end are pinned.
    const std::string textForm = lines[expectedHead.size()];
    EXPECT_EQ(textForm.substr(textForm.size() - 3), "Ok.") << "the text form ends with Ok.";
    EXPECT_EQ(textForm.rfind("VARIABLE{", 0), 0u) << "the text form is the variable's";

    const std::vector<std::string> expectedTail = {
        "[Var3 = Var1] ... Ok.",
        std::string(56, '-'),
        " SERIALIZATION ",
        std::string(56, '-'),
        "Object signature :23",
        "Test equal objects ... Ok.",
        std::string(56, '-'),
        "Test XML:",
    };
    // The tail starts right after the head and the single text-form line.
    const std::size_t tail = expectedHead.size() + 1;
    // The 3 extra lines are the XML, the closing rule and the delete line, so the report length is
    // fixed exactly.
    ASSERT_EQ(lines.size(), tail + expectedTail.size() + 3) << "report length";
    for (std::size_t i = 0; i < expectedTail.size(); ++i)
        EXPECT_EQ(lines[tail + i], expectedTail[i]) << "line " << tail + i;
    EXPECT_EQ(lines[lines.size() - 3].rfind("<VARIABLE", 0), 0u) << "the XML of the variable read back";
    EXPECT_EQ(lines[lines.size() - 2], std::string(56, '-')) << "the section's end";
    EXPECT_EQ(lines.back(), "[delete Var2] ... Ok.") << "last line";
}

TEST_F(VariableSelfTest, FilesTheCopyAsOneLineObjectDocument)
{
    // A stale file with a line end is placed first. If the new file were appended or only partly
    // overwritten, "STALE" or the line end would remain.
    m_folder.Write(kVariableFile, std::string(5000, '#') + "STALE\n");
    VariableReport();
    const std::string first = ReadFileBytes(m_folder.File(kVariableFile));
    const std::string head = R"(<?xml version="1.0"?><KVXObjects xmlns="x-schema:KVXEDDObjectsSchema.xml">)"
                             R"(<KVXObject IDENTIFIER = "var_test"><VARIABLE)";
    EXPECT_EQ(first.substr(0, head.size()), head) << "declaration, root and the element";
    const std::string end = "</KVXObject></KVXObjects>";
    ASSERT_GT(first.size(), end.size()) << "file size";
    EXPECT_EQ(first.substr(first.size() - end.size()), end) << "ends with the end tags";
    EXPECT_EQ(first.find('\n'), std::string::npos) << "one line, no line end";
    EXPECT_EQ(first.find("STALE"), std::string::npos) << "what was there before is gone";

    VariableReport();
    // Byte-equal output on a second run shows the file depends only on the self-test's own data.
    EXPECT_EQ(ReadFileBytes(m_folder.File(kVariableFile)), first) << "a second run writes the same file";
}

TEST_F(VariableSelfTest, AFileThatCannotBeMadeIsLeftOutSilently)
{
    // A folder where the file should be: opening it for writing fails for
    // any user, root included.
    std::filesystem::create_directory(m_folder.File(kVariableFile));
    // The self-test still returns true and writes its full report even though the file cannot be
    // opened.
    const std::vector<std::string> lines = ReportLines(VariableReport());
    ASSERT_FALSE(lines.empty()) << "report";
    EXPECT_EQ(lines.back(), "[delete Var2] ... Ok.") << "the report goes on to its end";
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.File(kVariableFile))) << "nothing replaced the folder";
}

TEST_F(VariableSelfTest, TheTwoEmptySelfTestsWriteNothing)
{
    std::ostringstream report;
    EXPECT_TRUE(CDDDedicatedValue::TestObject(report)) << "dedicated value";
    EXPECT_TRUE(CDDResponseCodeSpecifier::TestObject(report)) << "response-code specifier";
    // Both tests return true yet write no report text and leave the folder empty.
    EXPECT_EQ(report.str(), "") << "no report";
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path())) << "no file";
}

} // namespace
