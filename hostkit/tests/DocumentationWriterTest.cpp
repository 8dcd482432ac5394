// The documentation document over a core of the test's own: its header
// (classification, file date, version date), the variables of menus,
// sub-menus and records with their status flags, bit-enumerated variables.
#include "hostkit/DocumentationWriter.h"
#include "hostkit/tests/FdtDocumentCheck.h"
#include "hostkit/tests/XmlWriterTestCore.h"

#include "platform/base/CodePage.h"
#include "platform/base/UtcTime.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <memory>
#include <string>

namespace {

// The main menu's id. The sub-menu below lists a definition with this id, giving a menu that
// contains itself.
constexpr std::int32_t kMenuId = 600;

// Milliseconds since the epoch for a UTC hour, as the test clock takes them; the seconds from
// UtcToSeconds are multiplied by 1000.
std::int64_t WallTimeMs(int year, int month, int day, int hour)
{
    plat::UtcFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    return plat::UtcToSeconds(fields) * 1000;
}

class DocumentationWriterTest : public ::testing::Test {
protected:
    DocumentationWriterTest()
    {
        CXmlWriterTestInformation& information = m_core.Information();
        information.deviceName = "Gauge";
        information.manufacturerName = "Maker";
        information.productVersion = "3.0";
        information.deviceDescription = "pressure transmitter";
        information.manufacturerId = 222;
        information.deviceId = 3553;
        // The clock's day is what the VersionInformation date attribute shows; the header's
        // fdt:date comes from the library file instead.
        m_clock.SetWallTime(WallTimeMs(2026, 3, 5, 12));
    }

    // The document of the menu (UTF-8 for the assertions), checked to be
    // well-formed.
    std::string Write(const CDDMenu& menu, const std::string& fileName = "no-such-library")
    {
        CDDMenu written(menu);
        // The default file name names no file, so the header date falls back to 1990-01-01, as
        // TheHeaderAndTheVersionInformation checks.
        CDocumentationWriter writer(m_core.Core(), "en", fileName.c_str());
        writer.Write(written);
        const std::u16string text = writer.Text();
        // The check loads the text against empty stub schemas, so a failure reports the parser's
        // reason and position. The text is still returned, so later assertions show what was
        // written.
        EXPECT_EQ(m_check.Problem(text), "") << "well-formed";
        return plat::Utf16ToUtf8(text);
    }

    CXmlWriterTestCore m_core;
    CFdtDocumentCheck m_check;
    CTestClock<> m_clock;
};

TEST(DocumentationClassificationTest, TheFirstWordWhenItIsAClassification)
{
    struct SCase {
        const char* description;
        const char* classification;
    };
    // The classification is the first word only when that word is a known classification. Leading
    // spaces and tabs are skipped. Capitalised "Pressure" and unknown "gauge" give dtmSpecific, so
    // the match is case-sensitive. Empty or blank descriptions also give dtmSpecific.
    const SCase cases[] = {
        {"pressure transmitter", "pressure"},
        {"  temperature", "temperature"},
        {"Pressure", "dtmSpecific"},
        {"low", "low"},
        {"Input", "Input"},
        {"analogInput module", "analogInput"},
        {"", "dtmSpecific"},
        {" \t ", "dtmSpecific"},
        {"flow\tmeter", "dtmSpecific"},
        {"gauge", "dtmSpecific"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ClassificationOf(c.description), c.classification) << "\"" << c.description << "\"";
}

TEST(DocumentationFileDateTest, TheModificationDateInUtcElse1990)
{
    const CTempFolder folder("xml-processor-date");
    const std::filesystem::path file = folder.Write("device.so", "library");
    // 2021-07-04 23:30:00 UTC
    const timeval times[2] = {{1625441400, 0}, {1625441400, 0}};
    // Both access and modification time are set, so FileDateText reads a fixed modification time.
    ASSERT_EQ(::utimes(file.c_str(), times), 0);
    EXPECT_EQ(FileDateText(file.string()), "2021-07-04");
    // A file that cannot be read falls back to 1990-01-01.
    EXPECT_EQ(FileDateText((folder.Path() / "missing.so").string()), "1990-01-01");
}

TEST_F(DocumentationWriterTest, TheHeaderAndTheVersionInformation)
{
    const CTempFolder folder("xml-processor-header");
    const std::filesystem::path library = folder.Write("gauge.so", "library");
    const timeval times[2] = {{1625441400, 0}, {1625441400, 0}};
    ASSERT_EQ(::utimes(library.c_str(), times), 0);
    // The angle brackets in the title check that the menu name is escaped as &lt; and &gt; in the
    // fdt:name attribute.
    const CDDMenu menu = MakeXmlTestMenu(kMenuId, "MENU", "Main <menu>", {});

    const std::string expected =
        "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"DTMDocumentationStyle.xsl\"?>"
        "<FDT xmlns=\"x-schema:DTMDocumentationSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\""
        " xmlns:dtmi=\"x-schema:DTMInformationSchema.xml\" title=\"Gauge\" fdt:classificationId=\"pressure\""
        " fdt:manufacturerId=\"222\" fdt:deviceTypeId=\"3553\" fdt:descriptor=\"pressure transmitter\""
        " fdt:date=\"2021-07-04\"><fdt:VersionInformation name=\"Gauge\" vendor=\"Maker\" version=\"3.0\""
        " descriptor=\"pressure transmitter\" date=\"2026-03-05\"/>"
        "<DocumentVariables fdt:name=\"Main &lt;menu&gt;\"></DocumentVariables></FDT>";
    // The name passed is "gauge", yet the date is the one set on gauge.so, so the writer finds the
    // library under the name with that suffix.
    EXPECT_EQ(Write(menu, (folder.Path() / "gauge").string()), expected);

    // With an empty manufacturer name the vendor attribute is left out, and name, version and
    // descriptor follow one another directly.
    m_core.Information().manufacturerName = "";
    EXPECT_NE(Write(menu).find("<fdt:VersionInformation name=\"Gauge\" version=\"3.0\" descriptor="), std::string::npos)
        << "an empty vendor is left out";
    EXPECT_NE(Write(menu).find(" fdt:date=\"1990-01-01\">"), std::string::npos) << "no library file";
}

TEST_F(DocumentationWriterTest, StatusFlags)
{
    // Codes 5 and 6 map to the two warning kinds and 7 to a mode error; code 8 has no response
    // code.
    const CDDResponseCodeSpecifier specifier =
        XmlTestResponseCodes({{5, ddrcTDATA_ENTRY_WARNING}, {6, ddrcTMISC_WARNING}, {7, ddrcTMODE_ERROR}});

    struct SCase {
        const char* label;
        bool valid;
        std::int32_t errorCode;
        long value;
        const char* flag;
    };
    // Invalidity wins over any error code, so the first case is "invalid" though code 5 is a
    // warning. A code with no response code counts as an error. With code 0, the value decides
    // between "ok" and "invalid": 1 lies within 0..10, 50 does not.
    const SCase cases[] = {
        {"not valid", false, 5, 1, "invalid"},
        {"a data-entry warning", true, 5, 1, "warning"},
        {"a misc warning", true, 6, 1, "warning"},
        {"an error response code", true, 7, 1, "error"},
        {"a code without a response code", true, 8, 1, "error"},
        {"a legal value", true, 0, 1, "ok"},
        {"a value outside the range", true, 0, 50, "invalid"},
    };
    for (const SCase& c : cases) {
        CDDVariable variable = MakeVariable(1, "V", ddvTInt, CDDCommonVariant(c.value));
        // One range, at index 0, from 0 to 10.
        variable.getTypeInfo()->putMaxRangeNo(0);
        variable.getTypeInfo()->putMinMaxValue(0, CDDCommonVariant(0L), CDDCommonVariant(10L));
        variable.putResponseCodes(specifier);
        variable.putErrorCode(c.errorCode);
        variable.putValidity(c.valid);
        EXPECT_STREQ(CDocumentationWriter::StatusFlagOf(variable), c.flag) << c.label;
    }
}

TEST_F(DocumentationWriterTest, MenusRecordsAndBitEnumeratedVariables)
{
    CDDVariable shown = MakeVariable(1, "SHOWN", ddvTInt, CDDCommonVariant(3L));
    shown.putLabel("Shown");
    shown.putHelp("Its help");
    shown.putConstantUnit("bar");
    CDDVariable invalid = MakeVariable(2, "INVALID", ddvTInt, CDDCommonVariant(1L));
    invalid.putValidity(false);
    CDDVariable member = MakeVariable(3, "MEMBER", ddvTInt, CDDCommonVariant(1L));
    member.putLabel("Member");
    member.putValidity(false);
    CDDVariable bits = MakeVariable(4, "BITS", ddvTBitEnumerator, CDDCommonVariant(6L));
    bits.putLabel("Alarms");
    CDDBitEnumeratorSet enumerators;
    // The value 6 sets bits 2 and 4, so bit 1 displays 0 and bits 2 and 4 display 1. Bit 4 carries
    // a hardware status class, which makes its status flag "error".
    for (const std::int32_t value : {1, 2, 4}) {
        CDDBitEnumerator bit(value);
        bit.putDescription(CStrPP("Bit ") << value);
        if (value == 4) {
            CDDStatusClass status;
            status.putOther(ddsoTHardware, true);
            bit.putStatusClass(status);
        }
        enumerators.Add(bit);
    }
    bits.getTypeInfo()->putBitEnumeratorSet(enumerators);
    CDDRecord record(CDDDefinition(5, "RECORD", ddoKRecordDef));
    CDDMemberList members;
    CDDMember recordMember("MEMBER");
    recordMember.putDefinition(*member.getcDefinition());
    members.Add(recordMember);
    record.putMembers(members);
    // The invalid menu is left out of the document though the variable it holds is valid.
    CDDMenu invalidMenu = MakeXmlTestMenu(601, "INVALID_MENU", "Invalid", {XmlTestDefinition(shown)});
    invalidMenu.putValidity(false);
    const CDDDefinition menuDefinition(kMenuId, "MENU", ddoKMenuDef);
    // The sub-menu's first item is the main menu, which is already being written, so that item is
    // skipped. The main menu's own last item, itself, is skipped the same way.
    const CDDMenu subMenu = MakeXmlTestMenu(602, "SUB", "Sub", {menuDefinition, XmlTestDefinition(shown)});
    m_core.Add({&shown, &invalid, &member, &bits, &record, &invalidMenu, &subMenu});
    const CDDMenu menu = MakeXmlTestMenu(kMenuId, "MENU", "Main",
                                         {XmlTestDefinition(shown), XmlTestDefinition(invalid),
                                          XmlTestDefinition(record), XmlTestDefinition(bits),
                                          XmlTestDefinition(invalidMenu), XmlTestDefinition(subMenu), menuDefinition});

    const std::string document = Write(menu);
    // The variable's constant unit "bar" is written as an enumerator entry carrying the variable's
    // help as descriptor. This text appears twice: under Main and under Sub.
    const std::string shownText =
        "<DocumentVariable fdt:name=\"Shown\" fdt:descriptor=\"Its help\" fdt:display=\"3\" fdt:statusFlag=\"ok\">"
        "<fdt:Unit  writeAccess=\"1\"><fdt:EnumeratorVariable><fdt:Variable><fdt:EnumeratorEntry index=\"251\""
        " name=\"bar\" descriptor=\"Its help\"/></fdt:Variable></fdt:EnumeratorVariable></fdt:Unit></DocumentVariable>";
    // INVALID is missing. The record adds no element of its own: its member appears in place with
    // status flag "invalid" and a status entry. The bit-enumerated variable becomes a group named
    // by its label, with one variable per bit.
    const std::string expected =
        "<DocumentVariables fdt:name=\"Main\">" + shownText
        + "<DocumentVariable fdt:name=\"Member\" fdt:display=\"1\" fdt:statusFlag=\"invalid\"><fdt:StatusInformation>"
          "<fdt:EnumeratorEntry index=\"0\" name=\"invalid\"/></fdt:StatusInformation></DocumentVariable>"
          "<DocumentVariables fdt:name=\"Alarms\">"
          "<DocumentVariable fdt:name=\"Bit 1\" fdt:descriptor=\"\" fdt:display=\"0\" fdt:statusFlag=\"ok\">"
          "</DocumentVariable>"
          "<DocumentVariable fdt:name=\"Bit 2\" fdt:descriptor=\"\" fdt:display=\"1\" fdt:statusFlag=\"ok\">"
          "</DocumentVariable>"
          "<DocumentVariable fdt:name=\"Bit 4\" fdt:descriptor=\"\" fdt:display=\"1\" fdt:statusFlag=\"error\">"
          "</DocumentVariable></DocumentVariables>"
          "<DocumentVariables fdt:name=\"Sub\">"
        + shownText + "</DocumentVariables></DocumentVariables></FDT>";
    ASSERT_NE(document.find("<DocumentVariables"), std::string::npos);
    // Comparing from the first DocumentVariables leaves the header out of this test.
    EXPECT_EQ(document.substr(document.find("<DocumentVariables")), expected)
        << "the invalid variable and sub-menu are left out, the menus that contain themselves end";
    // The sub-menu is written exactly once; writing the main menu again from inside it ended
    // there.
    EXPECT_EQ(OccurrencesIn(document, "fdt:name=\"Sub\""), 1u);
}

} // namespace
