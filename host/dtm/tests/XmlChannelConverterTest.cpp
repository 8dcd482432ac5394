// The channel XML converter. Fragments that need no device first (their
// texts written out in full: a line break is CR alone); then objects of the
// sample device shown through their wrappers, copies changed where a case
// needs it; then the two channel documents over the real core (the Context
// of the sample device), loaded back through clsXml with the recording
// frame's schema folder.
#include "host/dtm/XmlChannelConverter.h"

#include "host/dtm/tests/DemoContextFixture.h"

#include "core/automation/tests/AutomationTestSupport.h"
#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "host/documents/HostError.h"
#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/HostLanguageScope.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Comparisons go through UTF-8 so gtest prints readable text on a mismatch.
std::string Utf8(const std::u16string& text)
{
    return plat::Utf16ToUtf8(text);
}

// Builds the expected wrapper element around one ChannelReference, for example Reference(u"Unit",
// u"PV") gives <fdt:Unit><fdt:ChannelReference idref="PV"/></fdt:Unit>.
std::u16string Reference(const char16_t* element, const char16_t* idref)
{
    return u"<fdt:" + std::u16string(element) + u"><fdt:ChannelReference idref=\"" + idref + u"\"/></fdt:" + element
           + u">";
}

TEST(XmlChannelConverterTest, FragmentsWriteTheirTextExactly)
{
    // With no component model the converter has no context, which is the state these fragments are
    // checked in.
    clsXmlChannelConverter converter;
    converter.putComponentModel(nullptr);
    // German host language for the whole test, so the text line picks the "de" piece, "Wort", from
    // "Text|de|Wort".
    const CHostLanguageScope language(u"de");
    struct SCase {
        const char* label;
        std::u16string text;
        std::u16string expected;
    };
    // Each fragment is produced when the case table is built, all under the German scope above.
    const SCase cases[] = {
        {"channel reference", converter.xmlConvertChannelReference(u"PV"), u"<fdt:ChannelReference idref=\"PV\"/>"},
        {"unit", converter.xmlConvertUnit(u"PV_UNIT"), Reference(u"Unit", u"PV_UNIT")},
        {"a reference is escaped", converter.xmlConvertUnit(u"A&B<1>"),
         u"<fdt:Unit><fdt:ChannelReference idref=\"A&amp;B&lt;1&gt;\"/></fdt:Unit>"},
        {"lower range", converter.xmlConvertLowerRange(u"LO"), Reference(u"LowerRange", u"LO")},
        {"upper range", converter.xmlConvertUpperRange(u"HI"), Reference(u"UpperRange", u"HI")},
        {"high alarm", converter.xmlConvertAlarm(u"HighAlarm", plat::CVariant(INT{80})),
         u"<fdt:Alarm alarmType=\"HighAlarm\"><StaticValue staticValue=\"80\"/></fdt:Alarm>"},
        {"static value", converter.xmlConvertStaticValue(plat::CVariant(u"a\"b")),
         u"<StaticValue staticValue=\"a&quot;b\"/>"},
        {"text line: two blanks, host language", converter.xmlConvertTextLine(u"Text|de|Wort"),
         u"<TextLine  fdt:string=\"Wort\"/>"},
        {"request", converter.xmlChannelConvertRequest(nullptr), u""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Utf8(c.text), Utf8(c.expected)) << c.label;
    // Without a context the converter reports "en", even though the host language scope is German.
    EXPECT_EQ(Utf8(converter.Language()), "en") << "no context";
}

// Uses the sample device folder with a model that has no actions. Objects are taken from its
// offline data set.
class XmlChannelConverterDeviceTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    XmlChannelConverterDeviceTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER)
    {
        // No context is given, so these tests exercise only the object-to-fragment conversions.
        m_converter.putComponentModel(nullptr);
    }

    // A copy of the named object from the offline data set, changed by
    // `change`, behind its wrapper.
    plat::CComPtr<ICDDVariable> Variable(const char* name, const std::function<void(CDDVariable&)>& change = {})
    {
        // Wraps a changed copy of the stored object, so a case's change does not alter the offline
        // data set that later cases read.
        return WrapStoredCopy<ICDDVariable>(m_wrappers, m_offline, name, change);
    }
    plat::CComPtr<ICDDCommand> Command(const char* name)
    {
        return WrapStoredCopy<ICDDCommand, CDDCommand>(m_wrappers, m_offline, name);
    }

    // Registry of the wrappers made by Variable, Command and WrapFresh.
    CObjectRegistry m_wrappers;
    clsXmlChannelConverter m_converter;
};

// Lower and upper references use the two names given, while the unit reference uses the variable's
// own name. Between them are CR separators, with an extra CR before the unit, giving an empty
// line.
TEST_F(XmlChannelConverterDeviceTest, ARangeRefersToTwoChannelsAndItsVariablesUnit)
{
    const plat::CComPtr<ICDDVariable> filter = Variable("AI_PV_FTIME");
    EXPECT_EQ(Utf8(m_converter.xmlConvertRange(filter.Get(), u"LO", u"HI")),
              Utf8(u"<fdt:Range>\r" + Reference(u"LowerRange", u"LO") + u"\r" + Reference(u"UpperRange", u"HI")
                   + u"\r\r" + Reference(u"Unit", u"AI_PV_FTIME") + u"\r</fdt:Range>"));
}

// Each case sets the variable's range count on its copy. Every range refers to the variable's own
// name for lower, upper and unit, and each range ends with CR.
TEST_F(XmlChannelConverterDeviceTest, RangesRepeatTheRangeAndTellTheAccess)
{
    // Returns a change that sets the copy's maximum range number to count.
    const auto ranges = [](int count) { return [=](CDDVariable& v) { v.getTypeInfo()->putMaxRangeNo(count); }; };
    const auto range = [](const char16_t* name) {
        return u"<fdt:Range>\r" + Reference(u"LowerRange", name) + u"\r" + Reference(u"UpperRange", name) + u"\r\r"
               + Reference(u"Unit", name) + u"\r</fdt:Range>\r";
    };
    struct SCase {
        const char* label;
        const char* name;
        std::function<void(CDDVariable&)> change;
        std::u16string expected;
    };
    // Access attributes follow the variable. Read-write writes only writeAccess="1", read-only
    // writes none, and write-only writes readAccess="0" and writeAccess="1". A count of 0 gives an
    // empty string, not an empty Ranges element.
    const SCase cases[] = {
        {"two equal ranges of a read-write variable", "AI_PV_FTIME", ranges(2),
         u"<fdt:Ranges writeAccess=\"1\">\r" + range(u"AI_PV_FTIME") + range(u"AI_PV_FTIME") + u"</fdt:Ranges>"},
        {"read-only: no attribute", "PRIMARY_VALUE", ranges(1),
         u"<fdt:Ranges>\r" + range(u"PRIMARY_VALUE") + u"</fdt:Ranges>"},
        {"write-only", "SERVICE_PASSWORD", ranges(1),
         u"<fdt:Ranges readAccess=\"0\" writeAccess=\"1\">\r" + range(u"SERVICE_PASSWORD") + u"</fdt:Ranges>"},
        {"no range", "AI_PV_FTIME", ranges(0), u""},
    };
    for (const SCase& c : cases) {
        const plat::CComPtr<ICDDVariable> variable = Variable(c.name, c.change);
        EXPECT_EQ(Utf8(m_converter.xmlConvertRanges(variable.Get())), Utf8(c.expected)) << c.label;
    }
    // A null variable gives an empty string and throws nothing.
    EXPECT_EQ(m_converter.xmlConvertRanges(nullptr), u"") << "a failure gives no ranges and no error";
}

TEST_F(XmlChannelConverterDeviceTest, EnumeratorsBecomeAlarmsAndResponseCodes)
{
    const plat::CComPtr<ICDDVariable> locking = Variable("WRITE_LOCKING");
    plat::CComPtr<ICDDType> type;
    plat::CComPtr<ICDDEnumeratorSet> enumerators;
    ASSERT_EQ(locking->get_TypeInfo(type.Out()), S_OK);
    ASSERT_EQ(type->get_EnumeratorSet(enumerators.Out()), S_OK);

    // Each enumerator becomes an alarm whose type is its description and whose static value is its
    // index, for example Unlocked with 2457.
    EXPECT_EQ(Utf8(m_converter.xmlConvertAlarms(enumerators.Get())),
              "<fdt:Alarms>\r<fdt:Alarm alarmType=\"Locked\"><StaticValue staticValue=\"0\"/></fdt:Alarm>"
              "<fdt:Alarm alarmType=\"Unlocked\"><StaticValue staticValue=\"2457\"/></fdt:Alarm>\r</fdt:Alarms>");
    // The same entries as response codes, written one after another with no separators.
    EXPECT_EQ(Utf8(m_converter.xmlConvertEnumeratorResponseCodes(enumerators.Get())),
              "<ResponseCodes><fdt:EnumeratorEntry index=\"0\" name=\"Locked\"/>"
              "<fdt:EnumeratorEntry index=\"2457\" name=\"Unlocked\"/></ResponseCodes>");
}

// Builds a response-code set by hand. Code 3 has a description in two languages and a help text,
// and code -1 has a plain description with no help.
TEST_F(XmlChannelConverterDeviceTest, ResponseCodesAreEntriesOrNothing)
{
    CDDResponseCode busy(3);
    busy.putDescription("Busy|de|Besetzt");
    busy.putHelp("Try again");
    CDDResponseCode failed(-1);
    failed.putDescription("Failed");
    auto* codes = new CDDResponseCodeSet;
    codes->Add(busy);
    codes->Add(failed);
    const plat::CComPtr<ICDDResponseCodeSet> two = WrapFresh<ICDDResponseCodeSet>(m_wrappers, codes);
    const plat::CComPtr<ICDDResponseCodeSet> none = WrapFresh<ICDDResponseCodeSet>(m_wrappers, new CDDResponseCodeSet);

    // Under the German language the entry takes the "de" description, "Besetzt", and the help text
    // becomes its descriptor.
    const CHostLanguageScope language(u"de");
    const std::string text = Utf8(m_converter.xmlChannelConvertResponseCodes(two.Get()));
    EXPECT_NE(text.find("<fdt:EnumeratorEntry index=\"3\" name=\"Besetzt\" descriptor=\"Try again\"/>"),
              std::string::npos)
        << text;
    // Code -1 is written as 4294967295, its 32-bit unsigned value, and gets no descriptor since it
    // has no help.
    EXPECT_NE(text.find("<fdt:EnumeratorEntry index=\"4294967295\" name=\"Failed\"/>"), std::string::npos) << text;
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the element and its first entry.
    EXPECT_EQ(text.rfind("<ResponseCodes><fdt:EnumeratorEntry", 0), 0u) << text;
    // The text must end in "/></ResponseCodes>", so the last entry is followed directly by the
    // closing tag.
    EXPECT_EQ(text.size() - text.rfind("/></ResponseCodes>"), std::string("/></ResponseCodes>").size())
        << "entries follow each other without separator: " << text;
    // An empty set gives an empty string, not an empty ResponseCodes element.
    EXPECT_EQ(m_converter.xmlChannelConvertResponseCodes(none.Get()), u"") << "an empty collection";
}

TEST_F(XmlChannelConverterDeviceTest, CommandElementsOfTransactionOne)
{
    // READ_ADDITIONAL_STATUS is command 48 with transactions 0 and 1.
    const plat::CComPtr<ICDDCommand> status = Command("READ_ADDITIONAL_STATUS");
    // The read element always has command number 3, whatever the command's own number is, here 48.
    EXPECT_EQ(Utf8(m_converter.xmlChannelConvertReadCommand(status.Get())),
              "<ReadCommand commandNumber=\"3\"></ReadCommand>")
        << "read: always number 3";
    EXPECT_EQ(Utf8(m_converter.xmlChannelConvertWriteCommand(status.Get())),
              "<WriteCommand commandNumber=\"48\"></WriteCommand>")
        << "write: the command's own number";

    plat::CComPtr<ICDDTransactionSet> transactions;
    plat::CComPtr<ICDDTransaction> second;
    plat::CComPtr<ICDDDataItemList> reply;
    ASSERT_EQ(status->get_TransactionSet(transactions.Out()), S_OK);
    // Index 1 is the second transaction, whose reply gives an empty Reply element.
    ASSERT_EQ(transactions->get_Item(1, second.Out()), S_OK);
    ASSERT_EQ(second->get_Reply(reply.Out()), S_OK);
    EXPECT_EQ(Utf8(m_converter.xmlChannelConvertReply(reply.Get())), "<Reply></Reply>");

    // Parameter commands have transaction 0 only.
    const plat::CComPtr<ICDDCommand> filter = Command("READ_AI_PV_FTIME");
    // Both directions need transaction 1. READ_AI_PV_FTIME has only transaction 0, so each call
    // should throw EHostError with a failing code. Reaching ADD_FAILURE means no exception was
    // thrown.
    for (const bool read : {true, false}) {
        try {
            read ? m_converter.xmlChannelConvertReadCommand(filter.Get())
                 : m_converter.xmlChannelConvertWriteCommand(filter.Get());
            ADD_FAILURE() << (read ? "read" : "write") << ": a command without transaction 1 has no element";
        } catch (const EHostError& error) {
            EXPECT_TRUE(FAILED(error.Code()));
        }
    }
}

// The channel documents over the real core.
class ChannelDocumentTest : public CDemoContextTest {
protected:
    // The context is opened before it is handed to the converter, so the documents are built over
    // the sample device's live core.
    void SetUp() override
    {
        CDemoContextTest::SetUp();
        OpenContext();
        m_converter.putComponentModel(m_context.Get());
    }

    // The document loaded through clsXml with the frame's schemas; its
    // FDTChannel element's attributes and its text.
    void ExpectLoads(const std::u16string& document, const char* label)
    {
        // Loads the document against the frame's schema folder. A parse error is reported with its
        // description and the whole document, and the test carries on to the next check.
        clsXml xml;
        xml.putSchemaPath(m_frame->CreateSchemaFolder());
        try {
            xml.putXmlStream(document);
        } catch (const EHostError& error) {
            ADD_FAILURE() << label << ": " << plat::Utf16ToUtf8(error.Description()) << "\n" << Utf8(document);
        }
        // Any "$(" left over would mean a template placeholder was not filled.
        EXPECT_EQ(document.find(u"$("), std::u16string::npos) << label << ": a placeholder is left";
    }

    clsXmlChannelConverter m_converter;
};

TEST_F(ChannelDocumentTest, VariableDocumentsCarryTypeLengthAndUnit)
{
    struct SCase {
        const char* label;
        const char16_t* name;
        std::vector<std::string> pieces;
    };
    const SCase cases[] = {
        {"float: length 6, constant unit",
         u"AI_PV_FTIME",
         {"dataType=\"float\" byteLength=\"6\"", "<ProcessValue variable=\"AI_PV_FTIME\" unit=\"s\"/>",
          "<Enumerators></Enumerators>"}},
        {"unit variable: its name",
         u"PRIMARY_VALUE",
         {"<ProcessValue variable=\"PRIMARY_VALUE\" unit=\"PRIMARY_VALUE_UNIT\"/>"}},
        {"enumeration: byte, 1 and the entries",
         u"WRITE_LOCKING",
         {"dataType=\"byte\" byteLength=\"1\"",
          "<Enumerators><fdt:EnumeratorEntries>\r\n\t<fdt:EnumeratorEntry index=\"0\" name=\"Locked\"/>"}},
        {"bit enumeration: no type, no entries",
         u"DIAGNOSIS",
         {"dataType=\"\" byteLength=\"0\"", "<Enumerators></Enumerators>"}},
        {"visible text: no type", u"TAG_DESC", {"dataType=\"\" byteLength=\"0\""}},
    };
    // The tag and id carry an ampersand and angle brackets to check that both are escaped. The -1
    // passed for channel-assignment protection is written back as given.
    for (const SCase& c : cases) {
        const plat::CComPtr<ICDDVariable> variable = Variable(c.name);
        const std::u16string document =
            m_converter.xmlChannelConvertFDTChannelVariable(variable.Get(), u"TIC & 1", u"CH<1>", -1);
        const std::string text = Utf8(document);
        for (const std::string& piece : c.pieces)
            EXPECT_NE(text.find(piece), std::string::npos) << c.label << ": " << piece << "\n" << text;
        // Every variable document carries the escaped tag, id and protection flag, plus version
        // information naming the variable and the sample device's vendor and version.
        const std::string common[] = {
            "fdt:tag=\"TIC &amp; 1\" fdt:id=\"CH&lt;1&gt;\" protectedByChannelAssignment=\"-1\"",
            "<fdt:VersionInformation name=\"" + plat::Utf16ToUtf8(c.name)
                + "\" vendor=\"Demo Field Instruments\" version=\"1.0.0\"/>"};
        for (const std::string& piece : common)
            EXPECT_NE(text.find(piece), std::string::npos) << c.label << ": " << piece << "\n" << text;
        // Each document must also load against the schemas with no placeholder left.
        ExpectLoads(document, c.label);
    }
}

TEST_F(ChannelDocumentTest, TextLengthIsThatOfTheCurrentValue)
{
    const plat::CComPtr<ICDDVariable> note = Variable(u"SERVICE_NOTE");
    // The current value "abc" is set first, because a text variable's byte length comes from its
    // current value, 3 here.
    ASSERT_EQ(note->put_ValueAsVariant(plat::CVariant(u"abc")), S_OK);
    const std::string text = Utf8(m_converter.xmlChannelConvertFDTChannelVariable(note.Get(), u"T", u"I", 0));
    EXPECT_NE(text.find("dataType=\"ascii\" byteLength=\"3\""), std::string::npos) << text;
    EXPECT_NE(text.find("protectedByChannelAssignment=\"0\""), std::string::npos) << text;
}

TEST_F(ChannelDocumentTest, UnitDocumentNamesTheUnitAndItsVariable)
{
    const plat::CComPtr<ICDDVariable> unit = Variable(u"PRIMARY_VALUE_UNIT");
    // The unit variable's document names the variable it is the unit of, PRIMARY_VALUE, and takes
    // the channel id given, PV_UNIT.
    const std::u16string document =
        m_converter.xmlChannelConvertFDTChannelUnit(unit.Get(), u"PRIMARY_VALUE", u"TIC", u"PV_UNIT", -1);
    const std::string text = Utf8(document);
    for (const char* piece : {"<UnitValue variable=\"PRIMARY_VALUE_UNIT\" unitOf=\"PRIMARY_VALUE\"/>",
                              "<fdt:VersionInformation name=\"PRIMARY_VALUE_UNIT\"", "fdt:id=\"PV_UNIT\"",
                              "dataType=\"byte\" byteLength=\"1\""})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    ExpectLoads(document, "unit document");
}

TEST_F(ChannelDocumentTest, TheLanguageIsTheContexts)
{
    // The context's language is changed first, then the context is handed to the converter again,
    // and Language() then reports "de".
    ASSERT_EQ(m_context->put_LanguageIdentifier(plat::CBstr(u"de").Get()), S_OK);
    m_converter.putComponentModel(m_context.Get());
    EXPECT_EQ(Utf8(m_converter.Language()), "de");
}

} // namespace
