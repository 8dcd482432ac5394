// Applying parameter documents to the sample device's offline data set: one
// DTM's own document (with its dates and dates-and-times) applied to a
// second DTM gives equal values that verify; then the document's parts one
// at a time: the configuration part, the order in which a failure stops,
// read-only variables, values by data type, dates, post-edit actions, the
// tag and the bus address, and the data-set lock.
#include "host/documents/ParameterApplication.h"

#include "devices/demo/DemoDevice.h"
#include "devices/demo/tests/TwoDtmDemoSupport.h"
#include "host/documents/OfflineDiagnosis.h"
#include "host/documents/ParameterDocument.h"
#include "host/documents/XmlConverter.h"
#include "platform/registry/Registry.h"

#include <string>
#include <vector>

namespace {

// Applies parameter documents built as XML text to a second DTM through CParameterApplication and
// checks the second DTM's offline values against the first's, the calls its business object
// records and the frame's error messages. ParameterDocument wraps a tag, bus address,
// configuration part and a list of variables; DtmVariable and TextVariable build single variables
// for it. The first test exports the first DTM's own document, adds converter output for dates and
// codes, applies it and then compares and verifies the result with COfflineDiagnosis. The other
// tests each vary one part of the document and check which writes happen, in what order, and that
// the data-set lock is released.
constexpr char16_t kCommonKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
// The one frame message every failed application in these tests shows, except the refused lock,
// which shows none.
constexpr char kFailed[] = "The function 'SetParameters' failed.";

// A parameter document as the frame sends it: the tag, the bus address,
// the configuration part and the fdt:DtmVariable elements given.
std::u16string ParameterDocument(std::u16string_view tag, std::u16string_view address, std::u16string_view part,
                                 std::u16string_view variables)
{
    // The arguments are concatenated as given with no escaping, so they must contain no quotes or
    // markup.
    return u"<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMParameterSchema.xml\" "
           u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><DtmDevice fdt:tag=\""
           + std::u16string(tag) + u"\"><BusInformation><MasterSlaveBus busAddress=\"" + std::u16string(address)
           + u"\" busMasterConfigurationPart=\"" + std::u16string(part)
           + u"\"/></BusInformation><ExportedVariables><fdt:DtmVariables name=\"PA Pressure Demo\">"
           + std::u16string(variables) + u"</fdt:DtmVariables></ExportedVariables></DtmDevice></FDT>";
}

// One fdt:DtmVariable whose fdt:Variant holds the data element given.
std::u16string DtmVariable(std::u16string_view name, std::u16string_view dataType, std::u16string_view data)
{
    return u"<fdt:DtmVariable name=\"" + std::u16string(name) + u"\"><fdt:Value><fdt:Variant dataType=\""
           + std::u16string(dataType) + u"\">" + std::u16string(data) + u"</fdt:Variant></fdt:Value></fdt:DtmVariable>";
}

std::u16string TextVariable(std::u16string_view name, std::u16string_view text)
{
    // A text variable uses the ascii data type with its text in a StringData element.
    return DtmVariable(name, u"ascii", u"<fdt:StringData string=\"" + std::u16string(text) + u"\"/>");
}

class ParameterApplicationDemoTest : public CTwoDtmDemoTest {
protected:
    // Each call builds a new application for the other DTM, points its reports at the test's
    // report folder and passes an empty first argument to SetParameters.
    bool ApplyToOther(const std::u16string& document)
    {
        CParameterApplication application(m_otherObject);
        application.putReportFolder(plat::Utf8ToUtf16(m_reports.Path().string()));
        return application.SetParameters(u"", document);
    }

    // Values are compared as their offline text, so two DTMs agree exactly when the texts match.
    std::string Other(const char* name) { return OfflineValueText(m_other.Get(), name); }
    std::string Own(const char* name) { return OfflineValueText(m_context.Get(), name); }

    // The tag and the bus address the other DTM has now, so that a document
    // carrying them changes neither.
    std::u16string CurrentTag() { return plat::Cp1252ToUtf16(Other(demo::kTagName)); }
};

TEST_F(ParameterApplicationDemoTest, OneDtmsDocumentAppliedToAnotherGivesEqualValuesThatVerify)
{
    m_registry.CreateKey(kCommonKey);
    // The export in this test runs with GetExportedVariables set to 1 under the common key.
    m_registry.SetValue(kCommonKey, u"GetExportedVariables", plat::CRegistryValue::FromDWord(1));
    // Distinct values are written to the first DTM so that equal values on the other DTM
    // afterwards show they were carried by the document.
    WriteOffline("TAG_DESC", CDDCommonVariant("PT-101"));
    WriteOffline("AI_PV_FTIME", CDDCommonVariant(2.5f));
    WriteOffline(demo::kBusAddressName, CDDCommonVariant(42));
    WriteOffline("DEVICE_INSTAL_DATE", CDDCommonVariant(StoredDate(31, 12, 1999)));
    WriteOffline("DEVICE_CLOCK", CDDCommonVariant(StoredDateAndTime(2003, 6, 15, 7, 12, 31)));
    WriteOffline("AI_TARGET_MODE", CDDCommonVariant(0x10));
    WriteOffline("AI_CHANNEL", CDDCommonVariant(0x0333));
    // The business object answers every compose call with this part, which must come back
    // unchanged in the other DTM's analysis call below.
    m_businessObject.AnswerAlways("ComposeBusMasterConfigurationPart", std::string("0004A1B2"));

    // The exported variables, and the other values written as the converter
    // writes them.
    std::u16string document = CParameterDocument(m_businessObject).GetParameters(u"");
    clsXmlConverter converter;
    converter.putComponentModel(m_context.Get());
    std::u16string more;
    for (const char16_t* name : {u"DEVICE_INSTAL_DATE", u"DEVICE_CLOCK", u"AI_TARGET_MODE", u"AI_CHANNEL"})
        more += converter.xmlConvertDtmVariable(OfflineVariableOf(m_context.Get(), name).Get());
    // The converter's variables are inserted just before the closing DtmVariables tag, so they
    // join the exported list rather than follow it.
    const std::size_t end = document.find(u"</fdt:DtmVariables>");
    ASSERT_NE(end, std::u16string::npos) << plat::Utf16ToUtf8(document);
    document.insert(end, more);

    ASSERT_TRUE(ApplyToOther(document)) << plat::Utf16ToUtf8(document);
    for (const char* name : {"TAG_DESC", "PRIMARY_VALUE_UNIT", "AI_PV_FTIME",
                             demo::kBusAddressName, "DEVICE_INSTAL_DATE", "DEVICE_CLOCK", "AI_TARGET_MODE",
                             "AI_CHANNEL"})
        EXPECT_EQ(Other(name), Own(name)) << name;
    // The date arrives in its stored wire form, not as the document's text.
    EXPECT_EQ(Other("DEVICE_INSTAL_DATE"), "bits 0000000000630C1F") << "31 December 1999 in wire form";
    const SRecordedCall* analysed = m_otherObject.Last("AnalyzeBusMasterConfigurationPart");
    ASSERT_NE(analysed, nullptr);
    EXPECT_EQ(analysed->arguments.at(0), "0004A1B2");
    // Lock and release each happen once per application.
    EXPECT_EQ(m_otherObject.Count("TakeDataSetLock"), 1u);
    EXPECT_EQ(m_otherObject.Count("ReleaseDataSetLock"), 1u);
    EXPECT_TRUE(m_frame->ErrorMessages().empty());

    // Comparison from the first DTM against the other's tag must find no differing upload values
    // and raise no error message.
    COfflineDiagnosis diagnosis(m_businessObject);
    diagnosis.putSettings({.compareShowWrongVariables = true});
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(diagnosis.InitCompare(plat::CBstr(kOtherTag).Get(), &result), S_OK);
    ASSERT_EQ(result, VARIANT_TRUE);
    ASSERT_EQ(diagnosis.Compare(&result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE) << "the upload menus agree";
    EXPECT_TRUE(m_frame->ErrorMessages().empty()) << m_frame->ErrorMessages().front();
    ASSERT_EQ(diagnosis.ReleaseCompare(&result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE);

    COfflineDiagnosis verification(m_otherObject);
    // Verification of the other DTM with mode 0 must find no invalid variable.
    verification.putSettings({.showInvalidVariables = true, .verifyMode = 0});
    ASSERT_EQ(verification.Verify(&result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE) << "nothing fails";
    EXPECT_TRUE(m_frame->ErrorMessages().empty());
}

TEST_F(ParameterApplicationDemoTest, TheConfigurationPartIsCheckedUpperCasedAndAnalysedOnlyAfterSuccess)
{
    const struct {
        std::u16string_view part;
        bool applied;
    } cases[] = {{u"0004ABCD", true}, {u"0004abcd", true}, {u"0005ABCD", false}, {u"004", false}};
    for (const auto& c : cases) {
        const std::string label(c.part.begin(), c.part.end());
        m_otherObject.ClearCalls();
        m_frame->Recorder().ClearCalls();
        EXPECT_EQ(ApplyToOther(ParameterDocument(CurrentTag(), u"0", c.part, u"")), c.applied) << label;
        const SRecordedCall* analysed = m_otherObject.Last("AnalyzeBusMasterConfigurationPart");
        if (c.applied) {
            ASSERT_NE(analysed, nullptr) << label;
            EXPECT_EQ(analysed->arguments.at(0), "0004ABCD") << label;
            EXPECT_TRUE(m_frame->ErrorMessages().empty()) << label;
        } else {
            EXPECT_EQ(analysed, nullptr) << label << ": not analysed";
            EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string>{kFailed}) << label;
        }
        // The lock is released whether the document is applied or refused.
        EXPECT_EQ(m_otherObject.Count("ReleaseDataSetLock"), 1u) << label << ": the lock is given back";
    }
}

TEST_F(ParameterApplicationDemoTest, AnUnknownNameStopsTheDocumentWithTheEarlierWritesKept)
{
    const std::u16string variables =
        TextVariable(u"DESCRIPTOR", u"before") + TextVariable(u"NO_SUCH_VARIABLE", u"x")
        + TextVariable(u"DEVICE_MESSAGE", u"after");
    // Variables are written in document order and the first unknown name stops the document:
    // DESCRIPTOR keeps its new value, DEVICE_MESSAGE is never written, and the tag, bus address
    // and analysis after the variables do not happen.
    EXPECT_FALSE(ApplyToOther(ParameterDocument(u"NEWTAG", u"9", u"0002", variables)));
    EXPECT_EQ(Other("DESCRIPTOR"), "before") << "written before the unknown name: no rollback";
    EXPECT_EQ(Other("DEVICE_MESSAGE"), Own("DEVICE_MESSAGE")) << "after it: not written";
    EXPECT_NE(Other(demo::kTagName), "NEWTAG");
    EXPECT_NE(Other(demo::kBusAddressName), "9");
    EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string>{kFailed});
    EXPECT_EQ(m_otherObject.Count("AnalyzeBusMasterConfigurationPart"), 0u);
    EXPECT_EQ(m_otherObject.Count("ReleaseDataSetLock"), 1u);
}

TEST_F(ParameterApplicationDemoTest, MissingPartsOfTheDocumentFailIt)
{
    const struct {
        const char* label;
        std::u16string document;
    } cases[] = {
        {"not XML", u"<FDT"},
        {"no MasterSlaveBus", u"<FDT><DtmDevice fdt:tag=\"T\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"/></FDT>"},
        {"no busAddress", u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><DtmDevice fdt:tag=\"T\">"
                          u"<MasterSlaveBus busMasterConfigurationPart=\"0002\"/></DtmDevice></FDT>"},
        {"a bus address that is no number", ParameterDocument(u"T", u"nine", u"0002", u"")},
        {"no fdt:tag", u"<FDT><DtmDevice><MasterSlaveBus busAddress=\"1\" busMasterConfigurationPart=\"0002\"/>"
                       u"</DtmDevice></FDT>"},
    };
    // Each broken document fails with the same single message and still releases the lock.
    for (const auto& c : cases) {
        m_frame->Recorder().ClearCalls();
        m_otherObject.ClearCalls();
        EXPECT_FALSE(ApplyToOther(c.document)) << c.label;
        EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string>{kFailed}) << c.label;
        EXPECT_EQ(m_otherObject.Count("ReleaseDataSetLock"), 1u) << c.label;
    }
}

TEST_F(ParameterApplicationDemoTest, ValuesByDataTypeWithReadOnlyAndUntypedVariablesKept)
{
    const std::string serialNumber = Other("DEVICE_SER_NUM");
    const std::u16string variables =
        TextVariable(u"DEVICE_SER_NUM", u"SN-1") // read-only: kept
        + DtmVariable(u"AI_CHANNEL", u"int", u"<fdt:NumberData number=\"40000\"/>")
        + DtmVariable(u"AI_PV_FTIME", u"float", u"<fdt:NumberData number=\"not a number\"/>")
        + DtmVariable(u"AI_HI_LIM", u"float", u"<fdt:NumberData number=\"12.5e1 bar\"/>")
        + DtmVariable(u"AI_TARGET_MODE", u"enumerator",
                      u"<fdt:Variable><fdt:EnumeratorEntry index=\"128\" name=\"Out of service\"/></fdt:Variable>")
        + DtmVariable(u"DESCRIPTOR", u"noSuchType", u"<fdt:StringData string=\"x\"/>")
        + u"<fdt:DtmVariable name=\"DEVICE_MESSAGE\"><fdt:Value writeAccess=\"1\"><fdt:Display string=\"shown\"/>"
          u"</fdt:Value></fdt:DtmVariable>";
    ASSERT_TRUE(ApplyToOther(ParameterDocument(CurrentTag(), u"0", u"0002", variables)));
    EXPECT_EQ(Other("DEVICE_SER_NUM"), serialNumber) << "a read-only variable keeps its value";
    EXPECT_EQ(Other("AI_CHANNEL"), "40000") << "\"int\" 40000 handed over as its text";
    // A number text with no leading number gives 0, while "12.5e1 bar" takes its longest leading
    // number, 125, and ignores the rest.
    EXPECT_EQ(Other("AI_PV_FTIME"), "0") << "a text without a number gives 0";
    EXPECT_EQ(Other("AI_HI_LIM"), "bits 405F400000000000") << "125, the longest leading number";
    // An enumerator value comes from the entry's index, 128, not from its name.
    EXPECT_EQ(Other("AI_TARGET_MODE"), "128");
    EXPECT_EQ(Other("DESCRIPTOR"), Own("DESCRIPTOR")) << "an unknown data type gives no value";
    EXPECT_EQ(Other("DEVICE_MESSAGE"), Own("DEVICE_MESSAGE")) << "a display text alone gives no value";
    EXPECT_TRUE(m_frame->ErrorMessages().empty());
}

TEST_F(ParameterApplicationDemoTest, DatesTravelAsWireBytesAndTimesKeepTheirValues)
{
    const std::string calibration = Other("LAST_CALIBRATION_TIME");
    const std::string clock = Other("DEVICE_CLOCK");
    const std::u16string variables =
        DtmVariable(u"DEVICE_INSTAL_DATE", u"date", u"<fdt:TimeData time=\"1999-12-31\"/>")
        + DtmVariable(u"DEVICE_CLOCK", u"dateAndTime", u"<fdt:TimeData time=\"no date\"/>")
        + DtmVariable(u"LAST_CALIBRATION_TIME", u"time", u"<fdt:TimeData time=\"2003-06-15\"/>");
    ASSERT_TRUE(ApplyToOther(ParameterDocument(CurrentTag(), u"0", u"0002", variables)));
    // A date text is stored as the date's wire bytes, the same as in the export test, not as a
    // number parsed from the text.
    EXPECT_EQ(Other("DEVICE_INSTAL_DATE"), "bits 0000000000630C1F") << "not the number of the text";
    EXPECT_EQ(Other("DEVICE_CLOCK"), clock) << "a text that names no date gives no value";
    EXPECT_EQ(Other("LAST_CALIBRATION_TIME"), calibration) << "a document carries only the date of a Time";

    // A full date-and-time text is then applied; writing the same moment to the first DTM through
    // StoredDateAndTime must give the same offline text on both DTMs.
    ASSERT_TRUE(ApplyToOther(ParameterDocument(
        CurrentTag(), u"0", u"0002",
        DtmVariable(u"DEVICE_CLOCK", u"dateAndTime", u"<fdt:TimeData time=\"2003-06-15T12:31:00\"/>"))));
    WriteOffline("DEVICE_CLOCK", CDDCommonVariant(StoredDateAndTime(2003, 6, 15, 7, 12, 31)));
    EXPECT_EQ(Other("DEVICE_CLOCK"), Own("DEVICE_CLOCK")) << "Sunday 15 June 2003 12:31";
}

TEST_F(ParameterApplicationDemoTest, TheTagAndTheBusAddressAreWrittenAfterTheVariables)
{
    const std::u16string variables = TextVariable(u"TAG_DESC", u"FROM-VARIABLE");
    // The other DTM ends with FROM-TAG rather than FROM-VARIABLE, which the test ties to the tag
    // being written after the variables; the bus address 17 is written as well.
    ASSERT_TRUE(ApplyToOther(ParameterDocument(u"FROM-TAG", u"17", u"0002", variables)));
    EXPECT_EQ(Other(demo::kTagName), "FROM-TAG") << "the tag comes last";
    EXPECT_EQ(Other(demo::kBusAddressName), "17");

    // A document carrying the tag and address the DTM already has succeeds and changes neither.
    ASSERT_TRUE(ApplyToOther(ParameterDocument(u"FROM-TAG", u"17", u"0002", u"")));
    EXPECT_EQ(Other(demo::kTagName), "FROM-TAG") << "the current tag and address: nothing changes";
    EXPECT_EQ(Other(demo::kBusAddressName), "17");
}

TEST_F(ParameterApplicationDemoTest, ARefusedLockAppliesNothingAndSaysNothing)
{
    // The first TakeDataSetLock call answers false: nothing is written, no message is shown and no
    // release follows.
    m_otherObject.Queue("TakeDataSetLock", false);
    EXPECT_FALSE(ApplyToOther(ParameterDocument(u"NEW", u"3", u"0002", TextVariable(u"DESCRIPTOR", u"locked"))));
    EXPECT_EQ(Other("DESCRIPTOR"), Own("DESCRIPTOR"));
    EXPECT_TRUE(m_frame->ErrorMessages().empty());
    EXPECT_EQ(m_otherObject.Count("ReleaseDataSetLock"), 0u) << "a lock not taken is not given back";
}

} // namespace
