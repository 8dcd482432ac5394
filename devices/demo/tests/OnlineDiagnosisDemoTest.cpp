// The device status and the online compare of the sample device: a
// Devlore.Context whose main communication object is the simulated DP-V1
// device (mode 3), answering from its image, with the FDT state online.
// Answers are read back with clsXml over stub schemas.
#include "core/model/DDArray.h"
#include "core/model/DDMenu.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModel.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/tests/DocumentsDemoSupport.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/OnlineDiagnosisDocument.h"
#include "host/documents/PBDeviceStatus.h"
#include "host/documents/WrapperRead.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Slot and index pairs in the simulated device's image: DIAGNOSIS in the physical slot, the filter
// time in the AI slot, and the record read for TAG_DESC, which also lives in the physical slot.
constexpr std::int32_t kPhysicalSlot = 1;
constexpr std::int32_t kDiagnosisIndex = 29;
constexpr std::int32_t kAiSlot = 3;
constexpr std::int32_t kFilterTimeIndex = 32;
constexpr std::int32_t kTagDescIndex = 18;

// Splits a value into four bytes, most significant first, the order these tests write DIAGNOSIS
// and the filter time in; for example 0x80000001 gives {0x80, 0x00, 0x00, 0x01}.
CDeviceImage::CBytes BigEndian(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// Assertions compare UTF-8 copies so that text which does not match prints readably.
std::string Utf8(const std::u16string& text)
{
    return plat::Utf16ToUtf8(text);
}

bool Contains(const std::u16string& text, std::u16string_view part)
{
    return text.find(part) != std::u16string::npos;
}

class OnlineDiagnosisDemoTest : public CDocumentsDemoTest {
protected:
    void SetUp() override
    {
        CDocumentsDemoTest::SetUp();
        // Both schemas are written as empty XDR schema text before anything loads them, so Loaded
        // can parse the answers.
        for (const char* schema : {"DTMOnlineCompareSchema.xml", "DTMDeviceStatusSchema.xml"})
            m_schemas.Write(schema, plat::EmptyXdrSchemaText());
        // The business object reports online to every query; PutCoreState below sets the core's
        // own FDT state to match once the context has started.
        m_businessObject.AnswerAlways("GetFdtDtmState", std::int32_t {i_enFDTOnline});
        StartContext(u"demo");
        // The simulated device becomes the main communication object and the mode is set to
        // communicate, so online reads reach the device's image.
        ASSERT_EQ(m_context->SetMainCommunicationObject(m_device.Get()), S_OK);
        plat::CComPtr<IDDCommunication> communication;
        ASSERT_EQ(m_context->get_Communication(communication.Out()), S_OK);
        ASSERT_EQ(communication->put_CommunicationMode(i_kvxMCommunicate), S_OK);
        PutCoreState("__KVX__FDTDTMState", i_enFDTOnline);
        // DIAGNOSIS is also read by block, relative to the physical block.
        Device().PlaceBlock(ddbTPhysical, 1, kPhysicalSlot, kDiagnosisIndex - demo::kDiagnosisRelativeIndex);
    }

    // A reserved variable of the online store, as the host keeps it.
    void PutCoreState(const char* name, long value)
    {
        // writeValueToStatus is only on the concrete processing model, so the interface is cast
        // down; a null result fails the test right there.
        auto* model = dynamic_cast<CProcessingModel*>(Core().getProcessingModel());
        ASSERT_NE(model, nullptr);
        // Looks up the reserved variable's definition in the online store; a name that is not
        // found fails with that name.
        const std::unique_ptr<CDDDefinition> definition = Core().getDataStore(i_ddmaTOnline)->GetDefinition(name);
        ASSERT_NE(definition, nullptr) << name;
        model->writeValueToStatus(i_ddmaTOnline, *definition, CDDCommonVariant(value));
    }

    CSimulatedDeviceSide& Device() { return m_device->Device(); }

    plat::CComPtr<ICDDVariable> ReadOnline(const char16_t* name)
    {
        // Reads the named variable online through the COM wrappers: the online status gives the
        // definition for the name, and the processing model reads it.
        const plat::CComPtr<IDDStatus> status = WrapperRead(m_context.Get(), &IDDContext::get_Status, i_ddmaTOnline);
        const plat::CBstr text(name);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(status.Get(), &IDDStatus::get_Definition, text.Get());
        const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_context.Get(), &IDDContext::get_ProcessingModel);
        return WrapperRead(model.Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOnline, definition.Get());
    }

    // The definitions the compare looks at: the upload menu's items and the
    // members of its records.
    std::vector<CDDDefinition> UploadMenuObjects()
    {
        // Collects the definitions of the upload menu's items from the offline store, in menu
        // order; records among them stay whole here and are split into members by
        // MakeDeviceEqualToDataSet. If the object is not a menu, the expectation fails and the
        // list is empty.
        IDataStore& offline = *Core().getDataStore(i_ddmaTOffline);
        const std::unique_ptr<CDDObject> object = offline.ReadObject(*offline.GetDefinition("UPLOAD_MENU"));
        const auto* menu = dynamic_cast<const CDDMenu*>(object.get());
        EXPECT_NE(menu, nullptr);
        std::vector<CDDDefinition> definitions;
        for (std::int32_t i = 0; menu && i < menu->getcMenuItems()->getCount(); ++i)
            definitions.push_back(*menu->getcMenuItems()->getcItem(i)->getcDefinition());
        return definitions;
    }

    // Reads the object online; true when it came from the device whole.
    bool ReadFromDevice(const CDDDefinition& definition)
    {
        IProcessingModel& model = *Core().getProcessingModel();
        // An array's validity alone does not show a good read, so the exchange count is taken
        // before the read. The read counts only if it added an exchange and the last exchange
        // succeeded, so an answer served without any exchange counts as not from the device.
        if (definition.getKind() == ddoKArrayDef) {
            // An array keeps the error code of a failed read after a good one:
            // the exchange tells.
            const std::size_t before = Device().Exchanges().size();
            const std::unique_ptr<CDDArray> array = model.ReadArray(i_ddmaTOnline, definition);
            return array && array->getValidity() && Device().Exchanges().size() > before
                   && Device().Exchanges().back().result == BI_SUCCESS;
        }
        // A variable counts as read whole only when it is valid and carries error code 0.
        const std::unique_ptr<CDDVariable> variable = model.ReadVariable(i_ddmaTOnline, definition);
        return variable && variable->getValidity() && variable->getErrorCode() == 0;
    }

    // Gives the record that carries the object the length it decodes from
    // (bytes 0x01, which every type of the sample device takes).
    void PutRecordOf(const CDDDefinition& definition)
    {
        // If the object already decodes from the device, its record is left as it is.
        if (ReadFromDevice(definition))
            return;
        // The failed read must have left an exchange; its slot and index name the record to fill.
        ASSERT_FALSE(Device().Exchanges().empty()) << std::string(definition.getName());
        const std::int32_t slot = Device().Exchanges().back().slot;
        const std::int32_t index = Device().Exchanges().back().index;
        // Tries records of 1 to 64 bytes, all 0x01, until one read decodes; an object that decodes
        // from 4 bytes is found on the fourth try, after lengths 1 to 3 fail.
        for (std::size_t length = 1; length <= 64; ++length) {
            Device().Image().Put(slot, index, CDeviceImage::CBytes(length, 0x01));
            if (ReadFromDevice(definition))
                return;
        }
        // No length up to 64 decoded, so the object gets no record and the test fails, naming the
        // object.
        ADD_FAILURE() << "no record length decodes " << std::string(definition.getName());
    }

    void CopyToOffline(const CDDDefinition& definition)
    {
        // Copies the object read online into the offline data set under a lock; a null object, a
        // null lock or an answer of not locked fails with the object's name.
        IDataStore& online = *Core().getDataStore(i_ddmaTOnline);
        IDataStore& offline = *Core().getDataStore(i_ddmaTOffline);
        const std::unique_ptr<CDDObject> object = online.ReadObject(definition);
        ASSERT_NE(object, nullptr) << std::string(definition.getName());
        const std::unique_ptr<CObjectLock> lock = offline.LockObject(definition);
        ASSERT_NE(lock, nullptr) << std::string(definition.getName());
        EXPECT_NE(offline.WriteObject(*lock, *object), i_kvxwoRNotLocked) << std::string(definition.getName());
    }

    // The device holds a record for every object of the upload menu, and
    // the offline data set what the device holds.
    void MakeDeviceEqualToDataSet()
    {
        // For each upload menu object, a record is replaced by its members, so each member gets
        // its own record in the device and its own offline copy.
        for (const CDDDefinition& definition : UploadMenuObjects()) {
            std::vector<CDDDefinition> parts {definition};
            if (definition.getKind() == ddoKRecordDef) {
                const std::unique_ptr<CDDObject> object = Core().getDataStore(i_ddmaTOffline)->ReadObject(definition);
                const auto* record = dynamic_cast<const CDDRecord*>(object.get());
                ASSERT_NE(record, nullptr);
                parts.clear();
                for (std::int32_t i = 0; i < record->getcMembers()->getCount(); ++i)
                    parts.push_back(*record->getcMembers()->getcItem(i)->getcDefinition());
            }
            for (const CDDDefinition& part : parts) {
                PutRecordOf(part);
                CopyToOffline(part);
            }
        }
        // Marks the values read online here as unavailable, so the next compare reads the device
        // again instead of reusing them.
        ForgetDeviceValues();
    }

    // The values read are not taken as the device's: the next compare reads again.
    void ForgetDeviceValues() { Core().getDataStore(i_ddmaTOnline)->SetVariableAvailable(false, nullptr); }

    // Sets the show-wrong-variables setting to 1 under the common key, so the compare reports each
    // difference on the frame.
    void ShowWrongVariables()
    {
        // The common DTM key, as the store names it.
        constexpr char16_t kCommonKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
        m_registry.CreateKey(kCommonKey);
        m_registry.SetValue(kCommonKey, COnlineDiagnosisDocument::kShowWrongVariablesSetting,
                            plat::CRegistryValue::FromDWord(1));
    }

    // A new document for each call, over the fixture's business object.
    COnlineDiagnosisDocument Documents() { return COnlineDiagnosisDocument(m_businessObject); }

    static std::u16string TemplateOf(const char16_t* fileName)
    {
        // Reads the text of a template file; the folder it also writes out is not used.
        std::u16string folder;
        return FDT12Utils_ReadTextFile(fileName, folder);
    }

    // The simulated communication object; its device side holds the image and records each
    // exchange.
    plat::CComPtr<CSimulatedCommunication> m_device = plat::CreateComObject<CSimulatedCommunication>();
};

// One row of the grading: the diagnosis value the device holds, the flag
// and the entries of the bits that are listed.
struct SGradingRow {
    const char* label;
    std::uint32_t value;
    const char16_t* flag;
    // The bits whose entries are expected, in the order the entries must appear.
    std::vector<std::uint32_t> listed;
};

class DiagnosisGradingTest : public OnlineDiagnosisDemoTest, public ::testing::WithParamInterface<SGradingRow> {};

// The entry expected for a bit: its index is the bit's value in decimal, so 0x200 gives
// index="512"; at() throws for a bit that is not in the table.
std::u16string EntryOf(std::uint32_t bit)
{
    static const std::map<std::uint32_t, std::u16string> kNames = {
        {0x1, u"Electronics failure"},        {0x4, u"Electronics temperature too high"},
        {0x8, u"Memory error"},               {0x40, u"Zero point error"},
        {0x200, u"Configuration invalid"},    {0x80000000u, u"More diagnosis available"}};
    const std::string index = std::to_string(bit);
    return u"<fdt:EnumeratorEntry index=\"" + std::u16string(index.begin(), index.end()) + u"\" name=\""
           + kNames.at(bit) + u"\"/>";
}

TEST_P(DiagnosisGradingTest, BitsAreGradedByTheirStatusClasses)
{
    const SGradingRow& row = GetParam();
    // Writes the row's value to DIAGNOSIS, reads it online and grades it; flag starts as
    // "untouched", so a grading that never sets it shows up.
    Device().Image().Put(kPhysicalSlot, kDiagnosisIndex, BigEndian(row.value));
    const plat::CComPtr<ICDDVariable> diagnosis = ReadOnline(u"DIAGNOSIS");
    std::u16string flag = u"untouched";
    const std::u16string entries = PBDeviceStatus().ExamineVariable(diagnosis.Get(), flag);
    std::u16string expected;
    // The expected text is the entries of the listed bits joined in that order, and empty when
    // none are listed.
    for (const std::uint32_t bit : row.listed)
        expected += EntryOf(bit);
    EXPECT_EQ(Utf8(entries), Utf8(expected)) << row.label;
    EXPECT_EQ(Utf8(flag), Utf8(row.flag)) << row.label;
}

// The last row expects 0x80000000 before 0x8 and 0x200, so entries follow the device's enumeration
// set, not numeric order. A mode bit alone gives a warning with no entry, and an error beats a
// warning.
INSTANTIATE_TEST_SUITE_P(
    SampleDiagnosis, DiagnosisGradingTest,
    ::testing::Values(
        SGradingRow {"no bit", 0, u"ok", {}},
        SGradingRow {"a hardware bit", 0x1, u"error", {0x1}},
        SGradingRow {"a mode bit alone is a warning without entry", 0x20, u"warning", {}},
        SGradingRow {"event and state bits", 0x400 | 0x800, u"warning", {}},
        SGradingRow {"classes of both groups count as error", 0x4, u"error", {0x4}},
        SGradingRow {"data and correctable count as error", 0x40, u"error", {0x40}},
        SGradingRow {"a bit of no listed class is listed and leaves ok", 0x80000000u, u"ok", {0x80000000u}},
        SGradingRow {"a warning beside an unclassed bit", 0x1000 | 0x80000000u, u"warning", {0x80000000u}},
        SGradingRow {"an error beats a warning", 0x1 | 0x20, u"error", {0x1}},
        SGradingRow {"entries in the set's order", 0x200 | 0x8 | 0x80000000u, u"error", {0x80000000u, 0x8, 0x200}}),
    [](const ::testing::TestParamInfo<SGradingRow>& info) { return "Row" + std::to_string(info.index); });

TEST_F(OnlineDiagnosisDemoTest, ADiagnosisThatCannotBeReadIsAnErrorWithoutEntries)
{
    // With the DIAGNOSIS read refused, grading gives no entries and the error flag.
    Device().RespondWithError(kPhysicalSlot, kDiagnosisIndex, CSimulatedDeviceSide::kAccessDenied);
    const plat::CComPtr<ICDDVariable> diagnosis = ReadOnline(u"DIAGNOSIS");
    std::u16string flag = u"untouched";
    EXPECT_EQ(PBDeviceStatus().ExamineVariable(diagnosis.Get(), flag), u"");
    EXPECT_EQ(Utf8(flag), "error");

    // TAG_DESC has no bit enumeration, so grading gives nothing and leaves the flag untouched.
    const plat::CComPtr<ICDDVariable> text = ReadOnline(u"TAG_DESC");
    flag = u"untouched";
    EXPECT_EQ(PBDeviceStatus().ExamineVariable(text.Get(), flag), u"") << "no bit enumeration";
    EXPECT_EQ(Utf8(flag), "untouched") << "no bit enumeration";
}

// No diagnosis bit set: no entries, and the flag from the online state.
TEST_F(OnlineDiagnosisDemoTest, WithoutDiagnosisBitsTheOnlineStateDecides)
{
    // With no diagnosis bit set, only the online state decides the flag: per the labels, connected
    // and connecting are ok, while no device and wrong device are errors.
    Device().Image().Put(kPhysicalSlot, kDiagnosisIndex, BigEndian(0));
    struct SCase {
        const char* label;
        long onlineState;
        const char* flag;
    };
    const SCase cases[] = {{"connected", 100, "ok"}, {"no device", 2, "error"}, {"wrong device", 3, "error"},
                           {"connecting", 20, "ok"}};
    for (const SCase& c : cases) {
        PutCoreState("__KVX__DTMOnlineState", c.onlineState);
        std::u16string flag;
        EXPECT_EQ(PBDeviceStatus().GetCurrentDeviceStatus(m_context.Get(), flag), u"") << c.label;
        EXPECT_EQ(Utf8(flag), c.flag) << c.label;
    }
    // At least one exchange shows that the status reads DIAGNOSIS from the device.
    EXPECT_FALSE(Device().Exchanges().empty()) << "the diagnosis is read from the device";
}

TEST_F(OnlineDiagnosisDemoTest, TheDeviceStatusDocumentAnswersOnlyOnline)
{
    Device().Image().Put(kPhysicalSlot, kDiagnosisIndex, BigEndian(0));
    // In the configured state the status document is empty; in communication set it answers.
    m_businessObject.AnswerAlways("GetFdtDtmState", std::int32_t {i_enFDTConfigured});
    EXPECT_EQ(Documents().GetDeviceStatus(), u"") << "configured";

    m_businessObject.AnswerAlways("GetFdtDtmState", std::int32_t {i_enFDTCommunicationSet});
    // The answer has its ok flag, every $( placeholder filled and, with no entries, no
    // StatusInformation element; Loaded then parses it.
    const std::u16string document = Documents().GetDeviceStatus();
    EXPECT_TRUE(Contains(document, u"statusFlag=\"ok\"")) << Utf8(document);
    EXPECT_FALSE(Contains(document, u"$(")) << "every placeholder filled: " << Utf8(document);
    EXPECT_FALSE(Contains(document, u"StatusInformation")) << "no entries, no element: " << Utf8(document);
    Loaded(document);

    // The hardware bit makes the flag error and adds its entry element.
    Device().Image().Put(kPhysicalSlot, kDiagnosisIndex, BigEndian(0x1));
    const std::u16string hardware = Documents().GetDeviceStatus();
    EXPECT_TRUE(Contains(hardware, u"statusFlag=\"error\"")) << Utf8(hardware);
    EXPECT_TRUE(Contains(hardware, u"StatusInformation")) << "the hardware bit's entry: " << Utf8(hardware);
    Loaded(hardware);

    // With no bits set again, online state 2 alone makes the flag error.
    Device().Image().Put(kPhysicalSlot, kDiagnosisIndex, BigEndian(0));
    PutCoreState("__KVX__DTMOnlineState", 2);
    EXPECT_TRUE(Contains(Documents().GetDeviceStatus(), u"statusFlag=\"error\"")) << "no device";
}

TEST_F(OnlineDiagnosisDemoTest, TheGuardsAllowTheOnlineStatesOnly)
{
    for (std::int32_t state = i_enFDTUp; state <= i_enFDTZombie; ++state) {
        // Per this check, both guards allow exactly states 7, 8 and 10 and no other state in the
        // range.
        const bool online = state == 7 || state == 8 || state == 10;
        const auto fdtState = static_cast<i_enumFDTDTMState>(state);
        EXPECT_EQ(COnlineDiagnosisDocument::IsOnlineDiagnosisAllowed(fdtState), online) << "diagnosis, " << state;
        EXPECT_EQ(COnlineDiagnosisDocument::IsOnlineParameterAllowed(fdtState), online) << "parameter, " << state;
    }
}

TEST_F(OnlineDiagnosisDemoTest, AMissingTemplateFailsTheRequest)
{
    // Points the template folder at an empty temporary folder. The compare throws before any
    // exchange, while the status reads the device first and then throws E_FAIL with the source and
    // description checked below.
    const CTempFolder empty {"no-templates"};
    COnlineDiagnosisDocument documents(m_businessObject);
    documents.putTemplateFolder(plat::Utf8ToUtf16(empty.Path().string()));
    EXPECT_THROW(documents.Compare(), EHostError) << "the compare reads its templates first";
    EXPECT_TRUE(Device().Exchanges().empty()) << "nothing read for a compare without templates";
    // The status is read from the device before its template.
    try {
        documents.GetDeviceStatus();
        ADD_FAILURE() << "the status answered without its template";
    } catch (const EHostError& error) {
        EXPECT_EQ(error.Code(), E_FAIL);
        EXPECT_EQ(Utf8(error.Source()), "IDtmOnlineDiagnosis_GetDeviceStatus");
        EXPECT_EQ(Utf8(error.Description()), "Cannot load XML Template: DtmOnlineDeviceStatus.xml");
    }
}

TEST_F(OnlineDiagnosisDemoTest, OutsideTheOnlineStatesTheCompareReadsNothing)
{
    // Outside the online states the compare answers an empty string and touches the device not at
    // all.
    m_businessObject.AnswerAlways("GetFdtDtmState", std::int32_t {i_enFDTConfigured});
    EXPECT_EQ(Documents().Compare(), u"");
    EXPECT_TRUE(Device().Exchanges().empty());
}

TEST_F(OnlineDiagnosisDemoTest, TheCompareAnswersEqualThenNotEqualWithItsMessage)
{
    // With equal data sets and the setting on, the answer is exactly the equal template's text and
    // no message is sent.
    MakeDeviceEqualToDataSet();
    ShowWrongVariables();
    const std::u16string equal = Documents().Compare();
    EXPECT_EQ(Utf8(equal), Utf8(TemplateOf(COnlineDiagnosisDocument::kCompareEqualTemplate)));
    Loaded(equal);
    EXPECT_TRUE(m_frame->ErrorMessages().empty());

    // The earlier values are forgotten so the compare reads again; the new filter time in the
    // image makes it notEqual, with one VALUE message for AI_PV_FTIME.
    ForgetDeviceValues();
    Device().Image().Put(kAiSlot, kFilterTimeIndex, BigEndian(0x41200000u));
    const std::u16string notEqual = Documents().Compare();
    EXPECT_TRUE(Contains(notEqual, u"result=\"notEqual\"")) << Utf8(notEqual);
    EXPECT_FALSE(Contains(notEqual, u"StatusInformation")) << "no status entries, no element: " << Utf8(notEqual);
    Loaded(notEqual);
    EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string> {"COMPARE FAILED (VALUE): VARIABLE AI_PV_FTIME"});
}

// Records are compared as the two stores hold them, member by member found
// by ident, and tell nothing.
TEST_F(OnlineDiagnosisDemoTest, ARecordMemberThatDiffersAnswersNotEqualSilently)
{
    MakeDeviceEqualToDataSet();
    ShowWrongVariables();
    // A record member changed only offline makes the compare notEqual but puts no message on the
    // frame, even with the setting on.
    WriteOffline("AI_OUT_SCALE_EU100", CDDCommonVariant(1234.5f));
    const std::u16string answer = Documents().Compare();
    EXPECT_TRUE(Contains(answer, u"result=\"notEqual\"")) << Utf8(answer);
    EXPECT_TRUE(m_frame->ErrorMessages().empty());
}

TEST_F(OnlineDiagnosisDemoTest, MessagesNeedTheSetting)
{
    MakeDeviceEqualToDataSet();
    // Without ShowWrongVariables the difference still gives notEqual, but no message reaches the
    // frame.
    Device().Image().Put(kAiSlot, kFilterTimeIndex, BigEndian(0x41200000u));
    EXPECT_TRUE(Contains(Documents().Compare(), u"result=\"notEqual\""));
    EXPECT_TRUE(m_frame->ErrorMessages().empty());
}

TEST_F(OnlineDiagnosisDemoTest, ADeviceErrorAnswersTheCommunicationErrorWithTheEscapedTag)
{
    MakeDeviceEqualToDataSet();
    // The tag holds &, <, > and quotes; with the TAG_DESC read refused, the answer is
    // communicationError with the tag escaped in systemTag and the tag token fully replaced.
    m_businessObject.AnswerAlways("SystemTag", std::string("PT&1 <\"A\">"));
    Device().RespondWithError(kPhysicalSlot, kTagDescIndex, CSimulatedDeviceSide::kAccessDenied);
    const std::u16string answer = Documents().Compare();
    EXPECT_TRUE(Contains(answer, u"result=\"communicationError\"")) << Utf8(answer);
    EXPECT_TRUE(Contains(answer, u"systemTag=\"PT&amp;1 &lt;&quot;A&quot;&gt;\"")) << Utf8(answer);
    EXPECT_FALSE(Contains(answer, COnlineDiagnosisDocument::kSystemTagToken)) << Utf8(answer);
    Loaded(answer);
}

TEST_F(OnlineDiagnosisDemoTest, APlainTagIsWrittenAsItIs)
{
    // Here the device is not made equal first; the refused read still gives an answer, and a tag
    // with no special characters is written unchanged.
    m_businessObject.AnswerAlways("SystemTag", std::string("DTM_1"));
    PutCoreState("__KVX__FDTDTMState", i_enFDTOnline);
    Device().RespondWithError(kPhysicalSlot, kTagDescIndex, CSimulatedDeviceSide::kAccessDenied);
    const std::u16string answer = Documents().Compare();
    EXPECT_TRUE(Contains(answer, u"systemTag=\"DTM_1\"")) << Utf8(answer);
}

} // namespace
