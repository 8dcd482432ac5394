// The parameter document over a core of the test's own: the menu choice,
// the document's frame, the variables of menus, sub-menus and records, the
// value, unit, ranges and status elements, the errors that end a document
// and the one a ranges element swallows.
#include "hostkit/ParameterDocumentWriter.h"
#include "hostkit/DDXMLException.h"
#include "hostkit/tests/FdtDocumentCheck.h"
#include "hostkit/tests/XmlWriterTestCore.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// The upload and communication menus are found by these ids; kPressureId is the id most variables
// under test get.
constexpr std::int32_t kUploadId = 500;
constexpr std::int32_t kCommunicationId = 501;
constexpr std::int32_t kPressureId = 10;

CDDVariable ParameterTestVariable(std::int32_t id, const char* name, enumDDVariableType kind,
                                  const CDDCommonVariant& value)
{
    return MakeVariable(id, name, kind, value);
}

// Gives a float variable the value 1.5 and ranges 0 to highestRange, range i going from i to i +
// 10. So highestRange 1 gives [0, 10] and [1, 11], and a negative highestRange sets no pair.
CDDVariable FloatWithRanges(std::int32_t id, const char* name, std::int32_t highestRange)
{
    CDDVariable variable = ParameterTestVariable(id, name, ddvTFloat, CDDCommonVariant(1.5f));
    variable.getTypeInfo()->putMaxRangeNo(highestRange);
    for (std::int32_t i = 0; i <= highestRange; ++i)
        variable.getTypeInfo()->putMinMaxValue(i, CDDCommonVariant(static_cast<float>(i)),
                                               CDDCommonVariant(static_cast<float>(i + 10)));
    return variable;
}

// A set of elements of the values, each described by `prefix` and its value.
template <typename Set, typename Element>
Set NumberedSet(const char* prefix, std::initializer_list<std::int32_t> values)
{
    // Builds the set in the order of values, e.g. "E" with {4, 1, 2} gives E4, E1, E2; the
    // expected documents still list the entries ascending.
    Set set;
    for (const std::int32_t value : values) {
        Element element(value);
        element.putDescription(CStrPP(prefix) << value);
        set.Add(element);
    }
    return set;
}

class ParameterDocumentWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCore(); }

    // A new core with the device's information.
    void ResetCore()
    {
        // A new core drops every menu and variable added before, so loops call this at the start
        // of each case.
        m_core = std::make_unique<CXmlWriterTestCore>();
        CXmlWriterTestInformation& information = m_core->Information();
        // The "&" in the device name shows up in the documents as "&amp;".
        information.deviceName = "Gauge & Co";
        information.manufacturerName = "Maker";
        information.ddlVersion = "2.1";
        // The upload menu's name is padded and followed by a bracketed part. The document is
        // written only when a menu named "UPLOAD" exists, as the test of the menu choice checks.
        information.menus[i_kvxsMUpload] = " UPLOAD [Vendor.Upload] ";
        // These attributes name the communication menu and the variables that receive the tag and
        // bus address; the document writes the core's address, not the variables' stored values,
        // for TAG and BUS.
        information.attributes[i_kvxsaNCommunicationMenu] = "COMM";
        information.attributes[i_kvxsaNTag] = "TAG";
        information.attributes[i_kvxsaNBusAddress] = "BUS";
    }

    // The document (UTF-8 for the assertions); nothing when no menu qualified.
    std::optional<std::string> Write(const char* language = "en")
    {
        // The device folder comes out as the icon path, with its separators written as "&#47;".
        CParameterDocumentWriter writer(m_core->Core(), language, "C:\\Devices\\Gauge");
        if (!writer.Write())
            return std::nullopt;
        const std::u16string text = writer.Text();
        // Every written document is checked to be well-formed; a problem fails the test but the
        // text is still returned for the remaining checks.
        const std::string problem = m_check.Problem(text);
        EXPECT_EQ(problem, "") << "well-formed";
        return plat::Utf16ToUtf8(text);
    }

    // The error a document raised; 0 when it was written.
    std::uint32_t WriteError()
    {
        // WriteError ignores Write's result and returns 0 unless an EDDXMLException is thrown; any
        // other exception goes on to the test. The error's source is kept for the cases that
        // assert it.
        try {
            CParameterDocumentWriter writer(m_core->Core(), "en", "");
            writer.Write();
        } catch (const EDDXMLException& error) {
            m_errorSource = error.getErrorSource();
            return error.getErrorNumber();
        }
        return 0;
    }

    // One upload menu of the objects' definitions.
    void UploadMenuOf(std::initializer_list<const CDDObject*> objects)
    {
        // The menu gets kUploadId and offline access. Each object goes into the core and becomes a
        // menu item through its definition, and the menu itself is added last.
        CDDMenu menu(CDDDefinition(kUploadId, "UPLOAD", ddoKMenuDef));
        menu.putAccess(ddmaTOffline);
        CDDMenuItemList items;
        for (const CDDObject* object : objects) {
            m_core->Add({object});
            items.Add(CDDMenuItem(*object->getcDefinition()));
        }
        menu.putMenuItems(items);
        m_core->Add({&menu});
    }

    std::unique_ptr<CXmlWriterTestCore> m_core;
    CFdtDocumentCheck m_check;
    CStrPP m_errorSource;
};

TEST_F(ParameterDocumentWriterTest, TheUploadMenuElseTheCommunicationMenuElseNothing)
{
    const CDDVariable inUpload = ParameterTestVariable(1, "IN_UPLOAD", ddvTInt, CDDCommonVariant(1L));
    const CDDVariable inCommunication = ParameterTestVariable(2, "IN_COMM", ddvTInt, CDDCommonVariant(2L));
    const CDDMenu upload = MakeXmlTestMenu(kUploadId, "UPLOAD", "Upload", {XmlTestDefinition(inUpload)});
    const CDDMenu communication =
        MakeXmlTestMenu(kCommunicationId, "COMM", "Communication", {XmlTestDefinition(inCommunication)});
    m_core->Add({&inUpload, &inCommunication});

    // With neither the upload nor the communication menu in the core, Write returns false and no
    // text exists.
    EXPECT_EQ(Write(), std::nullopt) << "neither menu: nothing written";
    m_core->Add({&communication});
    std::optional<std::string> document = Write();
    ASSERT_TRUE(document);
    EXPECT_NE(document->find("name=\"IN_COMM\""), std::string::npos) << "the communication menu";
    // Once the upload menu exists it is chosen over the communication menu, which then contributes
    // nothing.
    m_core->Add({&upload});
    document = Write();
    ASSERT_TRUE(document);
    EXPECT_NE(document->find("name=\"IN_UPLOAD\""), std::string::npos) << "the upload menu, named before its \"[\"";
    EXPECT_EQ(document->find("IN_COMM"), std::string::npos) << "the upload menu only";
}

TEST_F(ParameterDocumentWriterTest, ADocumentAsWritten)
{
    // Two ranges, [0, 10] and [1, 11]. The unit "mbar" is written once for the value and again
    // inside each range.
    CDDVariable pressure = FloatWithRanges(kPressureId, "PRESSURE", 1);
    pressure.putConstantUnit("mbar");
    pressure.putHelp("Line 1\nLine \"2\"");
    // Read handling turned off shows up as readAccess="0" beside writeAccess="1" on the value,
    // unit and ranges.
    pressure.putHandling(ddvhTRead, false);
    const CDDVariable tag = ParameterTestVariable(11, "TAG", ddvTASCII, CDDCommonVariant("stored tag"));
    const CDDVariable busAddress = ParameterTestVariable(12, "BUS", ddvTUnsigned, CDDCommonVariant(0L));
    UploadMenuOf({&pressure, &tag, &busAddress});
    m_core->PutAddress("PT-101", 17);
    // A modified model is what makes dataSetState read "validModified".
    m_core->Model().PutModified(true);

    const std::optional<std::string> document = Write();
    ASSERT_TRUE(document);
    // The help text becomes the unit's descriptor: its newline appears as two spaces in the
    // expected text, and its quotes are escaped as "&quot;".
    const std::string unit =
        "<fdt:Unit  readAccess=\"0\" writeAccess=\"1\"><fdt:EnumeratorVariable><fdt:Variable>"
        "<fdt:EnumeratorEntry index=\"251\" name=\"mbar\" descriptor=\"Line 1  Line &quot;2&quot;\"/>"
        "</fdt:Variable></fdt:EnumeratorVariable></fdt:Unit>";
    const std::string expected =
        "<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMParameterSchema.xml\" "
        "xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\""
        " fdt:storageState=\"transient\" fdt:dataSetState=\"validModified\">"
        "<fdt:DtmDeviceType manufacturerId=\"255\" deviceTypeId=\"255\" classificationId=\"dtmSpecific\" "
        "subDeviceType=\"\""
        " deviceTypeInformation=\"\"><fdt:VersionInformation name=\"Gauge &amp; Co\" vendor=\"Maker\" version=\"2.1\""
        " date=\"1990-01-01\"/><fdt:SupportedLanguages><fdt:LanguageId languageId=\"1031\"/><fdt:LanguageId"
        " languageId=\"1033\"/><fdt:LanguageId languageId=\"1036\"/></fdt:SupportedLanguages><fdt:BusCategories>"
        "<fdt:BusCategory busCategory=\"036D1499-387B-11D4-86E1-00E0987270B9\"/></fdt:BusCategories>"
        "<fdt:DeviceIcon path=\"C:&#47;Devices&#47;Gauge&#47;DevIcon.ico\"/></fdt:DtmDeviceType>"
        "<DtmDevice fdt:tag=\"PT-101\"><BusInformation><MasterSlaveBus busAddress=\"17\" "
        "busMasterConfigurationPart=\"00\"/>"
        "</BusInformation><ExportedVariables><fdt:DtmVariables name=\"Gauge &amp; Co\">"
        "<fdt:DtmVariable name=\"PRESSURE\"><fdt:Value readAccess=\"0\" writeAccess=\"1\"><fdt:Variant "
        "dataType=\"float\">"
        "<fdt:NumberData number=\"1.5\"/></fdt:Variant></fdt:Value>"
        + unit
        + "<fdt:Ranges  readAccess=\"0\" writeAccess=\"1\"><fdt:Range><fdt:LowerRange><fdt:NumberData number=\"0\"/>"
          "</fdt:LowerRange><fdt:UpperRange><fdt:NumberData number=\"10\"/></fdt:UpperRange>"
        + unit
        + "</fdt:Range><fdt:Range><fdt:LowerRange><fdt:NumberData number=\"1\"/></fdt:LowerRange><fdt:UpperRange>"
          "<fdt:NumberData number=\"11\"/></fdt:UpperRange>"
        + unit
        + "</fdt:Range></fdt:Ranges></fdt:DtmVariable>"
          "<fdt:DtmVariable name=\"TAG\"><fdt:Value writeAccess=\"1\"><fdt:Variant dataType=\"ascii\">"
          "<fdt:StringData string=\"PT-101\"/></fdt:Variant></fdt:Value></fdt:DtmVariable>"
          "<fdt:DtmVariable name=\"BUS\"><fdt:Value writeAccess=\"1\"><fdt:Variant dataType=\"unsigned\">"
          "<fdt:NumberData number=\"17\"/></fdt:Variant></fdt:Value></fdt:DtmVariable>"
          "</fdt:DtmVariables></ExportedVariables></DtmDevice></FDT>";
    EXPECT_EQ(*document, expected);
}

TEST_F(ParameterDocumentWriterTest, SubMenusNestAndAMenuThatContainsItselfEnds)
{
    const CDDVariable inner = ParameterTestVariable(1, "INNER", ddvTInt, CDDCommonVariant(1L));
    const CDDDefinition uploadDefinition(kUploadId, "UPLOAD", ddoKMenuDef);
    // SUB lists INNER and the upload menu itself. The upload menu lists itself, SUB and GONE,
    // which has no menu in the core.
    const CDDMenu sub = MakeXmlTestMenu(502, "SUB", "Sub", {XmlTestDefinition(inner), uploadDefinition});
    const CDDMenu upload =
        MakeXmlTestMenu(kUploadId, "UPLOAD", "Upload",
                        {uploadDefinition, XmlTestDefinition(sub), CDDDefinition(503, "GONE", ddoKMenuDef)});
    m_core->Add({&inner, &sub, &upload});

    const std::optional<std::string> document = Write();
    ASSERT_TRUE(document);
    // Only two DtmVariables elements appear, so neither self-reference is followed again, and the
    // missing GONE adds nothing and does not stop the document.
    EXPECT_EQ(OccurrencesIn(*document, "<fdt:DtmVariables"), 2u) << "the upload menu and its sub-menu once each";
    EXPECT_NE(document->find("<fdt:DtmVariables name=\"Gauge &amp; Co\"><fdt:DtmVariables name=\"Gauge &amp; Co\">"
                             "<fdt:DtmVariable name=\"INNER\">"),
              std::string::npos)
        << "nested, each named after the device";
}

TEST_F(ParameterDocumentWriterTest, RecordMembersWithAValueAndValidVariablesOnly)
{
    CDDVariable invalid = ParameterTestVariable(1, "INVALID", ddvTInt, CDDCommonVariant(1L));
    invalid.putValidity(false);
    CDDVariable memberVariable = ParameterTestVariable(2, "MEMBER", ddvTInt, CDDCommonVariant(7L));
    memberVariable.putValidity(false);
    CDDVariable nullMember = ParameterTestVariable(3, "NULL_MEMBER", ddvTASCII, CDDCommonVariant());
    // STORED_ONLY is put into the core on its own, while its record member gets only a definition,
    // no variable.
    const CDDVariable storedOnly = ParameterTestVariable(5, "STORED_ONLY", ddvTInt, CDDCommonVariant(9L));
    CDDRecord record(CDDDefinition(4, "RECORD", ddoKRecordDef));
    CDDMemberList members;
    for (const CDDVariable* variable :
         std::initializer_list<const CDDVariable*>{&memberVariable, &nullMember, &storedOnly}) {
        CDDMember member(variable->getcDefinition()->getName());
        member.putDefinition(*variable->getcDefinition());
        if (variable != &storedOnly)
            member.putVariable(*variable);
        members.Add(member);
    }
    record.putMembers(members);
    m_core->Add({&storedOnly});
    UploadMenuOf({&invalid, &record});

    const std::optional<std::string> document = Write();
    ASSERT_TRUE(document);
    // A menu variable marked invalid is left out, while MEMBER, equally invalid, is written
    // because it sits inside a record.
    EXPECT_EQ(document->find("INVALID"), std::string::npos) << "an invalid menu variable is left out";
    EXPECT_NE(document->find("<fdt:DtmVariable name=\"MEMBER\">"), std::string::npos) << "a record member";
    EXPECT_NE(document->find("<fdt:StatusInformation><fdt:EnumeratorEntry index=\"0\" name=\"invalid\"/>"),
              std::string::npos)
        << "a member is written whatever its validity, with its status";
    EXPECT_NE(document->find("<fdt:DtmVariable name=\"STORED_ONLY\"><fdt:Value writeAccess=\"1\"><fdt:Variant"
                             " dataType=\"int\"><fdt:NumberData number=\"9\"/>"),
              std::string::npos)
        << "a member without its variable in the stored record: the store's variable";
}

TEST_F(ParameterDocumentWriterTest, EnumeratedValues)
{
    struct SCase {
        const char* label;
        enumDDVariableType kind;
        long value;
        std::uint32_t error;
        const char* source;
        const char* written;
    };
    // Bit value 5 sets bits 1 and 4, so only B1 and B4 are in BitVariable, and every entry is
    // listed. Bit value 0 fails with 4096, and enumerator value 3, which is outside {1, 2, 4},
    // fails with 4097. Each failure names the element being written as its source.
    const SCase cases[] = {
        {"bit enumerators 1, 2, 4 with 5", ddvTBitEnumerator, 5, 0, "",
         "<fdt:Variant dataType=\"bitEnumerator\"><fdt:BitEnumeratorVariable><fdt:BitVariable>"
         "<fdt:EnumeratorEntry index=\"1\" name=\"B1\"/><fdt:EnumeratorEntry index=\"4\" "
         "name=\"B4\"/></fdt:BitVariable>"
         "<fdt:BitEnumeratorEntries><fdt:EnumeratorEntry index=\"1\" name=\"B1\"/><fdt:EnumeratorEntry index=\"2\""
         " name=\"B2\"/><fdt:EnumeratorEntry index=\"4\" name=\"B4\"/></fdt:BitEnumeratorEntries>"
         "</fdt:BitEnumeratorVariable></fdt:Variant>"},
        {"bit enumerators with 0", ddvTBitEnumerator, 0, 4096, "<fdt:BitEnumeratorEntries/>", ""},
        {"enumerators 1, 2, 4 with 2", ddvTEnumerator, 2, 0, "",
         "<fdt:Variant dataType=\"enumerator\"><fdt:EnumeratorVariable><fdt:Variable><fdt:EnumeratorEntry index=\"2\""
         " name=\"E2\"/></fdt:Variable><fdt:EnumeratorEntries><fdt:EnumeratorEntry index=\"1\" name=\"E1\"/>"
         "<fdt:EnumeratorEntry index=\"2\" name=\"E2\"/><fdt:EnumeratorEntry index=\"4\" name=\"E4\"/>"
         "</fdt:EnumeratorEntries></fdt:EnumeratorVariable></fdt:Variant>"},
        {"enumerators 1, 2, 4 with 3", ddvTEnumerator, 3, 4097, "<fdt:EnumeratorVariable/>", ""},
    };
    for (const SCase& c : cases) {
        CDDVariable variable = ParameterTestVariable(kPressureId, "ENUMERATED", c.kind, CDDCommonVariant(c.value));
        if (c.kind == ddvTEnumerator)
            variable.getTypeInfo()->putEnumeratorSet(NumberedSet<CDDEnumeratorSet, CDDEnumerator>("E", {4, 1, 2}));
        else
            variable.getTypeInfo()->putBitEnumeratorSet(
                NumberedSet<CDDBitEnumeratorSet, CDDBitEnumerator>("B", {4, 1, 2}));
        // The variable is built before ResetCore, so only the core is renewed; UploadMenuOf then
        // adds the variable to the new core.
        ResetCore();
        UploadMenuOf({&variable});
        EXPECT_EQ(WriteError(), c.error) << c.label;
        if (c.error != 0) {
            EXPECT_STREQ(m_errorSource, c.source) << c.label;
            continue;
        }
        // A case that passed WriteError is written a second time through Write to get its text.
        const std::optional<std::string> document = Write();
        ASSERT_TRUE(document) << c.label;
        EXPECT_NE(document->find(c.written), std::string::npos) << c.label << "\n" << *document;
    }
}

TEST_F(ParameterDocumentWriterTest, StatusElements)
{
    // Maps error codes to response-code kinds: 5 and 6 are warnings, 7 an error, and -65536 a
    // process error.
    const CDDResponseCodeSpecifier specifier = XmlTestResponseCodes(
        {{5, ddrcTDATA_ENTRY_WARNING}, {6, ddrcTMISC_WARNING}, {7, ddrcTMISC_ERROR}, {-65536, ddrcTPROCESS_ERROR}});
    CDDResponseCode lastResponse(9);
    lastResponse.putDescription("Busy");
    lastResponse.putHelp("Try later");

    struct SCase {
        const char* label;
        bool valid;
        std::int32_t errorCode;
        bool lastResponseCode;
        const char* written;
    };
    // Invalidity wins over any code and gives index 0, "invalid". A code found in the specifier
    // gives "Warning" or "Error" with the error text as descriptor, and -65536 comes out as index
    // -32768. Code 8 is not in the specifier, so nothing is written even with a last response
    // code. The last response code 9 is used only when the error code is 0.
    const SCase cases[] = {
        {"not valid", false, 5, true,
         "<fdt:StatusInformation><fdt:EnumeratorEntry index=\"0\" name=\"invalid\"/></fdt:StatusInformation>"},
        {"a data-entry warning", true, 5, true,
         "<fdt:StatusInformation><fdt:EnumeratorEntry index=\"5\" name=\"Warning\" descriptor=\"Fault\"/>"
         "</fdt:StatusInformation>"},
        {"a misc warning", true, 6, false,
         "<fdt:StatusInformation><fdt:EnumeratorEntry index=\"6\" name=\"Warning\" descriptor=\"Fault\"/>"},
        {"an error", true, 7, false,
         "<fdt:StatusInformation><fdt:EnumeratorEntry index=\"7\" name=\"Error\" descriptor=\"Fault\"/>"},
        {"a negative code gets bit 0x8000", true, -65536, false,
         "<fdt:StatusInformation><fdt:EnumeratorEntry index=\"-32768\" name=\"Error\" descriptor=\"Fault\"/>"},
        {"a code without a response code", true, 8, true, ""},
        {"the last response code", true, 0, true,
         "<fdt:StatusInformation><fdt:EnumeratorEntry index=\"9\" name=\"Busy\" descriptor=\"Try later\"/>"
         "</fdt:StatusInformation>"},
        {"nothing to tell", true, 0, false, ""},
    };
    for (const SCase& c : cases) {
        ResetCore();
        CDDVariable variable = ParameterTestVariable(kPressureId, "STATUS", ddvTInt, CDDCommonVariant(1L));
        variable.putResponseCodes(specifier);
        if (c.lastResponseCode)
            variable.putLastResponseCode(lastResponse);
        variable.putErrorCode(c.errorCode);
        variable.putErrorText("Fault");
        variable.putValidity(c.valid);
        CDDRecord record(CDDDefinition(4, "RECORD", ddoKRecordDef));
        CDDMemberList members;
        CDDMember member("STATUS");
        member.putDefinition(*variable.getcDefinition());
        member.putVariable(variable);
        members.Add(member);
        record.putMembers(members);
        UploadMenuOf({&record});

        const std::optional<std::string> document = Write();
        ASSERT_TRUE(document) << c.label;
        // The status element follows the value directly; when no status is expected, the variable
        // must close right after the value.
        const std::string tail = "</fdt:Value>" + std::string(c.written) + (*c.written ? "" : "</fdt:DtmVariable>");
        EXPECT_NE(document->find(tail), std::string::npos) << c.label << "\n" << *document;
        EXPECT_EQ(OccurrencesIn(*document, "<fdt:StatusInformation>"), *c.written ? 1u : 0u) << c.label;
    }
}

TEST_F(ParameterDocumentWriterTest, RangesForMoreThanOneRangeAndAnErrorInsideClosesThem)
{
    struct SCase {
        const char* label;
        std::int32_t highestRange;
        std::size_t ranges;
    };
    // A Ranges element appears only for more than one range: highest index 1 or 2 gives 2 or 3
    // Range elements, and a single range or none gives no Ranges element.
    for (const SCase& c : {SCase{"highest index 2", 2, 3}, SCase{"highest index 1", 1, 2}, SCase{"one range", 0, 0},
                           SCase{"none", -1, 0}}) {
        ResetCore();
        const CDDVariable variable = FloatWithRanges(kPressureId, "RANGED", c.highestRange);
        UploadMenuOf({&variable});
        const std::optional<std::string> document = Write();
        ASSERT_TRUE(document) << c.label;
        EXPECT_EQ(OccurrencesIn(*document, "<fdt:Range>"), c.ranges) << c.label;
        EXPECT_EQ(OccurrencesIn(*document, "<fdt:Ranges"), c.ranges ? 1u : 0u) << c.label;
    }

    // The unit variable's value has an enumerator for the unit element and
    // the first range, none from the third read on (the second range).
    ResetCore();
    CDDVariable unit = ParameterTestVariable(20, "UNIT", ddvTEnumerator, CDDCommonVariant(1L));
    unit.getTypeInfo()->putEnumeratorSet(NumberedSet<CDDEnumeratorSet, CDDEnumerator>("E", {1, 2}));
    CDDVariable ranged = FloatWithRanges(kPressureId, "RANGED", 2);
    ranged.putUnitVariable(*unit.getcDefinition());
    m_core->Add({&unit});
    UploadMenuOf({&ranged});
    // The value 3 is not in the unit's enumerators {1, 2}.
    unit.putValue(CDDCommonVariant(3L));
    m_core->Model().ReplaceReadsFrom(3, unit);
    const std::optional<std::string> document = Write();
    ASSERT_TRUE(document) << "the error is swallowed";
    // The unit element and the first range read value 1; the second range fails, and only the
    // first Range is left in the document.
    EXPECT_EQ(OccurrencesIn(*document, "<fdt:Range>"), 1u) << "the ranges before the failing one";
    // The failing range is dropped and the Ranges element is still closed before the variable
    // ends.
    EXPECT_NE(document->find("</fdt:Range></fdt:Ranges></fdt:DtmVariable>"), std::string::npos) << *document;

    // From the first read on, the unit element itself fails; outside the ranges nothing swallows
    // the error, so the whole document fails.
    m_core->Model().ReplaceReadsFrom(1, unit);
    EXPECT_EQ(WriteError(), EDDXMLException::kValueNotEnumerated) << "outside ranges the document fails";
}

TEST_F(ParameterDocumentWriterTest, TextsInTheWritersLanguage)
{
    CDDVariable variable = ParameterTestVariable(kPressureId, "MODE", ddvTEnumerator, CDDCommonVariant(1L));
    CDDEnumeratorSet enumerators;
    CDDEnumerator automatic(1);
    // The description holds a default text followed by language code and text pairs, separated by
    // "|".
    automatic.putDescription("Automatic|de|Automatik \x84"
                             "an\x93|fr|Automatique");
    enumerators.Add(automatic);
    variable.getTypeInfo()->putEnumeratorSet(enumerators);
    UploadMenuOf({&variable});

    // German picks its own text, and the bytes 0x84 and 0x93 come out as the character references
    // "&#8222;" and "&#8220;". French picks its text, and Italian, having none, falls back to the
    // default text.
    for (const auto& [language, name] : {std::pair{"de", "Automatik &#8222;an&#8220;"}, std::pair{"fr", "Automatique"},
                                         std::pair{"it", "Automatic"}}) {
        const std::optional<std::string> document = Write(language);
        ASSERT_TRUE(document) << language;
        EXPECT_NE(document->find(std::string("<fdt:EnumeratorEntry index=\"1\" name=\"") + name + "\"/>"),
                  std::string::npos)
            << language << "\n"
            << *document;
    }
}

} // namespace
