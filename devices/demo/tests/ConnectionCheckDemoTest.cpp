// The host's device check over the sample device: the connect response
// leads through the device-management directory and the identification
// pairs to Connected, through the FDT communication proxy and the simulated
// DP-V1 channel, on the thread's loop and virtual time. A block-addressed
// read then reaches the record the directory names; a wrong device, a device
// the description's own validation refuses, a bad directory or a directory
// read nobody answers end the attempt.
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "devices/demo/tests/CommWrapperDemoFixture.h"
#include "host/comm/PBDeviceManagement.h"
#include "host/documents/PBDeviceStatus.h"
#include "host/documents/StdResources.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingGUISink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The tag StartAttached gets in every test here.
constexpr char16_t kCheckTag[] = u"PT-101";

class ConnectionCheckDemoTest : public CCommWrapperDemoFixture {
protected:
    // The user messages of the core GUI: icon, title and text each.
    void AdviseGuiSink()
    {
        plat::CComPtr<IDDGUI> gui;
        ASSERT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
        plat::CComPtr<IDDGUIManage> manage;
        ASSERT_EQ(gui.QueryInterface(manage), S_OK);
        LONG sinkId = 0;
        ASSERT_EQ(manage->AdviseDirect(m_gui.Get(), &sinkId), S_OK);
    }
    // Collects icon, title and text of each ShowUserMessage the sink recorded, in call order.
    std::vector<std::vector<std::string>> UserMessages() const
    {
        std::vector<std::vector<std::string>> messages;
        for (const SRecordedCall& call : m_gui->Calls())
            if (call.name == "ShowUserMessage")
                messages.push_back({call.arguments.at(0), call.arguments.at(1), call.arguments.at(2)});
        return messages;
    }

    // Builds a transaction from the read-diagnosis-by-block command in the online store. The
    // definition and the object are taken to exist.
    std::unique_ptr<CDDTransactionDef> DiagnosisByBlock()
    {
        const std::unique_ptr<CDDDefinition> definition =
            Core().getDataStore(i_ddmaTOnline)->GetDefinitionById(demo::kReadDiagnosisByBlock);
        const std::unique_ptr<CDDObject> object = Core().getDataStore(i_ddmaTOnline)->ReadObject(*definition);
        return std::make_unique<CDDTransactionDef>(*object->CastToCommand(), 0);
    }

    plat::CComPtr<CRecordingGUISink> m_gui = plat::CreateComObject<CRecordingGUISink>();
};

TEST_F(ConnectionCheckDemoTest, AConnectReadsTheDirectoryChecksTheDeviceAndIsConnected)
{
    StartAttached(kCheckTag);
    AdviseGuiSink();

    Connect();

    EXPECT_EQ(State(), DTMOnlineStateConnected);
    EXPECT_EQ(m_wrapper->GetCheckConnectionState(), ccsChecked);
    EXPECT_TRUE(m_wrapper->IsDeviceAccepted());
    ASSERT_NE(m_wrapper->DeviceManagement(), nullptr);
    EXPECT_EQ(m_wrapper->DeviceManagement()->State(), PBDeviceManagement::kRunning);
    // Across the whole check, the frame gets exactly one online flag, "true".
    EXPECT_EQ(FrameOnlineFlags(), std::vector<std::string>({"true"})) << "the frame hears only of Connected";
    EXPECT_EQ(m_business->StatesSet(), std::vector<i_enumFDTDTMState>({i_enFDTGoingOnline, i_enFDTOnline}));
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    EXPECT_TRUE(m_frame->ErrorMessages().empty());
    // On failure, streams the first message's text.
    EXPECT_TRUE(UserMessages().empty()) << (UserMessages().empty() ? "" : UserMessages()[0][2]);
}

TEST_F(ConnectionCheckDemoTest, ABlockAddressedReadReachesTheRecordTheDirectoryNames)
{
    StartAttached(kCheckTag);
    Connect();
    ASSERT_EQ(State(), DTMOnlineStateConnected);
    // The diagnosis record at slot 1, index 29, where the directory's block mapping places it. The
    // test expects the value 8.
    m_channel->Image().Put(1, 29, {0x00, 0x00, 0x00, 0x08});
    const std::unique_ptr<CDDTransactionDef> transaction = DiagnosisByBlock();

    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_SUCCESS);

    // The request went to slot 1, index 29, as resolved through the directory.
    EXPECT_NE(m_channel->LastRequest().find(u"slot=\"1\" index=\"29\""), std::u16string::npos)
        << plat::Utf16ToUtf8(m_channel->LastRequest());
    const std::unique_ptr<CDDDefinition> diagnosis =
        Core().getDataStore(i_ddmaTOnline)->GetDefinitionById(demo::kDiagnosis);
    const std::unique_ptr<CDDObject> stored = Core().getDataStore(i_ddmaTOnline)->ReadObject(*diagnosis);
    EXPECT_EQ(stored->CastToVariable()->getcValue()->getLong(), 8) << "Memory error";
}

TEST_F(ConnectionCheckDemoTest, TheDeviceStatusGradesTheDiagnosisTheDirectoryLeadsTo)
{
    StartAttached(kCheckTag);
    Connect();
    ASSERT_EQ(State(), DTMOnlineStateConnected);
    // The test expects this value to count as a hardware bit graded as an error.
    m_channel->Image().Put(1, 29, {0x00, 0x00, 0x00, 0x01});
    std::u16string flag;

    // Reads the diagnosis through the device, reaching the same record as the block read above.
    const std::u16string entries = PBDeviceStatus().GetCurrentDeviceStatus(m_context.Get(), flag);

    EXPECT_EQ(flag, PBDeviceStatus::kError) << "a hardware bit";
    EXPECT_NE(entries.find(u"Electronics failure"), std::u16string::npos) << plat::Utf16ToUtf8(entries);
    EXPECT_NE(m_channel->LastRequest().find(u"slot=\"1\" index=\"29\""), std::u16string::npos)
        << plat::Utf16ToUtf8(m_channel->LastRequest());

    // With the record cleared, there are no entries and the flag is OK.
    m_channel->Image().Put(1, 29, {0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(PBDeviceStatus().GetCurrentDeviceStatus(m_context.Get(), flag), u"") << "no bit set";
    EXPECT_EQ(flag, PBDeviceStatus::kOk) << "no bit set";
}

// No Connect call here. ReadVariable has to connect and pass the device check before it reads.
TEST_F(ConnectionCheckDemoTest, TheFirstReadConnectsOnDemandThroughTheWholeCheck)
{
    StartAttached(kCheckTag);
    // The calibration high record that the read must return as 1500.
    m_channel->Image().Put(2, 27, {0x44, 0xBB, 0x80, 0x00});
    const std::unique_ptr<CDDDefinition> calPointHi =
        Core().getDataStore(i_ddmaTOnline)->GetDefinitionById(demo::kCalPointHi);

    const std::unique_ptr<CDDVariable> read = Model().ReadVariable(i_ddmaTOnline, *calPointHi);

    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getErrorCode(), 0);
    EXPECT_FLOAT_EQ(read->getcValue()->getFloat(), 1500.0f) << "read after the connection";
    EXPECT_EQ(State(), DTMOnlineStateConnected);
    EXPECT_EQ(m_wrapper->GetCheckConnectionState(), ccsChecked);
    EXPECT_EQ(FrameOnlineFlags(), std::vector<std::string>({"true"}));
    EXPECT_EQ(m_wrapper->GetDispatchDepth(), 0);
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
}

TEST_F(ConnectionCheckDemoTest, AWrongManufacturerIdEndsAtWrongDeviceAndDisconnects)
{
    StartAttached(kCheckTag);
    AdviseGuiSink();
    // Overwrites the manufacturer id record at slot 1, index 26 with a value the check reports as
    // 300, against the expected 222.
    m_channel->Image().Put(1, 26, {0x01, 0x2C});

    Connect();

    ASSERT_EQ(UserMessages().size(), 1u) << "the first mismatch only";
    const std::vector<std::string> shown = UserMessages().front();
    EXPECT_EQ(shown.at(0), std::to_string(i_ddmICritical));
    EXPECT_EQ(shown.at(1), "Wrong \"Manufacturer ID\"") << "the read variable's label for the token";
    // The message text must hold each of these lines.
    for (const char* line : {"The \"Manufacturer ID\" is not correct.", "DTM(expected): 222", "Device(read): 300",
                             "Connection to device could not be established."})
        EXPECT_NE(shown.at(2).find(line), std::string::npos) << line << " in " << shown.at(2);

    EXPECT_EQ(State(), DTMOnlineStateNotConnected) << "WrongDevice disconnects";
    EXPECT_FALSE(m_wrapper->IsDeviceAccepted());
    // A forced disconnect blocks the automatic reconnection.
    EXPECT_TRUE(m_wrapper->ForcedDisconnect()) << "no reconnection";
    EXPECT_FALSE(m_channel->IsConnected());
    EXPECT_TRUE(FrameOnlineFlags().empty() || FrameOnlineFlags().back() == "false");
    // Three reconnect intervals pass without the state leaving NotConnected.
    m_clock.Advance(3 * CDDCommWrapper::kReconnectIntervalMs);
    EXPECT_EQ(State(), DTMOnlineStateNotConnected) << "not recovered";
}

struct SValidationCase {
    const char* label;
    const char* softwareRevision;
    bool accepted;
};

TEST_F(ConnectionCheckDemoTest, TheDescriptionsValidationRefusesOldFirmwareAndNoReconnectionFollows)
{
    // The sample's own firmware, a later one and one before revision 1. The description's
    // validation refuses only the last.
    const SValidationCase cases[] = {
        {"the sample's own firmware", demo::kSoftwareRevisionText, true},
        {"a later firmware", "10.0", true},
        {"a firmware before revision 1", "0.97", false},
    };
    for (const SValidationCase& row : cases) {
        // Rebuilds the fixture for each row, so each row starts with a fresh device image and a
        // fresh wrapper.
        TearDown();
        SetUp();
        // The software revision is written before the attach, so the device check reads it.
        m_channel->Image().Put(1, demo::kSoftwareRevisionIndex, SampleSoftwareRevision(row.softwareRevision));
        // m_gui is a member the fixture's SetUp does not recreate. A new sink keeps earlier rows'
        // messages out.
        m_gui = plat::CreateComObject<CRecordingGUISink>();
        StartAttached(kCheckTag);
        AdviseGuiSink();

        Connect();

        // The identification matches, so the refusal comes from the validation alone, and that
        // shows no message.
        EXPECT_TRUE(UserMessages().empty()) << row.label << ": the identification matches, the veto says nothing";
        EXPECT_EQ(m_wrapper->IsDeviceAccepted(), row.accepted) << row.label;
        if (row.accepted) {
            EXPECT_EQ(State(), DTMOnlineStateConnected) << row.label;
            EXPECT_EQ(FrameOnlineFlags(), std::vector<std::string>({"true"})) << row.label;
            continue;
        }
        EXPECT_EQ(State(), DTMOnlineStateNotConnected) << row.label << ": WrongDevice disconnects";
        EXPECT_TRUE(m_wrapper->ForcedDisconnect()) << row.label;
        EXPECT_FALSE(m_channel->IsConnected()) << row.label;
        const std::vector<std::string> flags = FrameOnlineFlags();
        EXPECT_EQ(std::count(flags.begin(), flags.end(), "true"), 0) << row.label << ": never online";
        m_clock.Advance(3 * CDDCommWrapper::kReconnectIntervalMs);
        EXPECT_EQ(State(), DTMOnlineStateNotConnected) << row.label << ": not recovered";
        // An explicit connect request after the veto also leaves the device unconnected.
        VARIANT_BOOL started = VARIANT_TRUE;
        ASSERT_EQ(m_wrapper->EstablishConnection(&started), S_OK) << row.label;
        RunLoop();
        EXPECT_EQ(State(), DTMOnlineStateNotConnected) << row.label << ": the vetoed device stays blocked";
        EXPECT_FALSE(m_channel->IsConnected()) << row.label;
    }
}

// A directory spoiled in one way, and the text the user must be shown after the directory message.
struct SBadDirectoryCase {
    const char* label;
    // Changes the directory in the image.
    void (*spoil)(CDeviceImage& image);
    // The end of the message the user is shown after the directory text.
    std::u16string messageTail;
};

TEST_F(ConnectionCheckDemoTest, ADirectoryThatCannotBeUsedEndsAtNoDeviceWithTheDirectoryMessage)
{
    // Entries pointing past the data add no text. A short header adds the header's bytes. A
    // missing directory adds the communication error.
    const SBadDirectoryCase cases[] = {
        {"entries point past the data",
         [](CDeviceImage& image) {
             CDeviceImage::CBytes list = *image.Read(1, 1);
             // Changes the byte the label says makes entries point past the data.
             list[5] = 40;
             image.Put(1, 1, list);
         },
         u""},
        {"a short header",
         [](CDeviceImage& image) { image.Put(1, 0, {0, 0, 0, 0, 0, 1, 0, 6, 0, 1}); },
         u"\r\n00 00 00 00 00 01 00 06 00 01"},
        {"no directory", [](CDeviceImage& image) { image.Remove(1, 0); }, u"\r\nCommunication Error: 0x80B000"},
    };
    for (const SBadDirectoryCase& row : cases) {
        TearDown();
        SetUp();
        // Spoils the fresh image before attaching, so the connect reads the spoiled directory.
        row.spoil(m_channel->Image());
        m_gui = plat::CreateComObject<CRecordingGUISink>();
        StartAttached(kCheckTag);
        AdviseGuiSink();

        Connect();

        // A directory that cannot be used ends at NoDevice with the device management in error,
        // not at WrongDevice.
        EXPECT_EQ(State(), DTMOnlineStateNoDevice) << row.label;
        EXPECT_FALSE(m_wrapper->IsDeviceAccepted()) << row.label;
        EXPECT_EQ(m_wrapper->DeviceManagement()->State(), PBDeviceManagement::kError) << row.label;
        EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty()) << row.label;
        const std::string message = plat::Utf16ToUtf8(PBDeviceManagement::DirectoryMessage() + row.messageTail);
        // Exactly one critical message titled "Profibus Directory Service".
        EXPECT_EQ(UserMessages(), std::vector<std::vector<std::string>>(
                                      {{std::to_string(i_ddmICritical), "Profibus Directory Service", message}}))
            << row.label;
    }
}

TEST_F(ConnectionCheckDemoTest, ADirectoryReadNobodyAnswersEndsAtNoDeviceAfterTheTimeOut)
{
    StartAttached(kCheckTag);
    VARIANT_BOOL started = VARIANT_FALSE;
    ASSERT_EQ(m_wrapper->EstablishConnection(&started), S_OK);
    // The channel answers the connect request, then nothing more: the
    // header read leaves for it later on the loop.
    for (int pass = 0; pass < 100 && m_wrapper->getCommunicationReference().empty(); ++pass)
        m_loop.PumpOnce();
    // Silenced before the header read is sent, so only that read goes unanswered.
    m_channel->putSilent(true);
    RunLoop();
    ASSERT_EQ(State(), DTMOnlineStateCheckConnection) << "waiting for the header";
    ASSERT_EQ(m_wrapper->RequestsInProgress().Count(), 1u) << "the header read";

    // The default time-out plus two watch intervals, enough for the watch to see the header read
    // expire.
    m_clock.Advance(CDDCommWrapper::kDefaultTimeoutMs + 2 * CDDCommWrapper::kTimeOutWatchMs);

    EXPECT_EQ(State(), DTMOnlineStateNoDevice);
    EXPECT_EQ(m_wrapper->DeviceManagement()->State(), PBDeviceManagement::kError);
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
}

} // namespace

namespace {

// The allowed sources of each target of the device check's state.
struct SCheckTransitionRow {
    // A state the test tries to set.
    CheckConnectionState target;
    // The states that may move to the target. Setting the same state again is also allowed, as the
    // check below adds.
    std::vector<CheckConnectionState> allowedFrom;
};

// The walk from a fresh wrapper to each state.
std::vector<CheckConnectionState> PathTo(CheckConnectionState state)
{
    // Each path is the sequence of states to set from a fresh wrapper, in ccsInitial, to reach the
    // state. Every step must be allowed by the table below.
    switch (state) {
    case ccsInitial:
        return {};
    case ccsNotActive:
        return {ccsNotActive};
    case ccsConnecting:
        return {ccsNotActive, ccsConnecting};
    case ccsCheckRequest:
        return {ccsNotActive, ccsConnecting, ccsCheckRequest};
    case ccsCheckInProgress:
        return {ccsNotActive, ccsConnecting, ccsCheckRequest, ccsCheckInProgress};
    case ccsChecked:
        return {ccsNotActive, ccsConnecting, ccsCheckRequest, ccsCheckInProgress, ccsChecked};
    case ccsWrongDevice:
        return {ccsNotActive, ccsConnecting, ccsCheckRequest, ccsCheckInProgress, ccsWrongDevice};
    case ccsNoDevice:
        return {ccsNotActive, ccsConnecting, ccsNoDevice};
    }
    // Reached only for a value outside the listed states.
    return {};
}

TEST_F(ConnectionCheckDemoTest, TheCheckStateTakesOnlyItsTableAndTheSameStateAgain)
{
    const CheckConnectionState all[] = {ccsInitial,         ccsNotActive, ccsConnecting,  ccsCheckRequest,
                                        ccsCheckInProgress, ccsChecked,   ccsWrongDevice, ccsNoDevice};
    const SCheckTransitionRow rows[] = {
        {ccsInitial, {}},
        {ccsNotActive, {ccsInitial, ccsConnecting, ccsCheckRequest, ccsChecked, ccsWrongDevice, ccsNoDevice}},
        {ccsConnecting, {ccsNotActive, ccsWrongDevice, ccsNoDevice}},
        {ccsCheckRequest, {ccsConnecting, ccsChecked}},
        {ccsCheckInProgress, {ccsCheckRequest}},
        {ccsChecked, {ccsCheckInProgress}},
        {ccsWrongDevice, {ccsCheckInProgress}},
        {ccsNoDevice, {ccsConnecting, ccsCheckRequest, ccsChecked}},
    };
    for (const SCheckTransitionRow& row : rows) {
        for (const CheckConnectionState from : all) {
            // A fresh wrapper for every pair, so no earlier transition leaves state behind.
            const plat::CComPtr<CDDCommWrapper> wrapper = CDDCommWrapper::Create();
            for (const CheckConnectionState step : PathTo(from))
                ASSERT_TRUE(wrapper->SetCheckConnectionState(step)) << step;
            // Allowed if the source is the target itself or is listed for it. For example,
            // ccsChecked to ccsCheckRequest is allowed, but ccsChecked to ccsConnecting is not.
            const bool allowed = from == row.target || std::find(row.allowedFrom.begin(), row.allowedFrom.end(),
                                                                 from) != row.allowedFrom.end();
            const std::string label = plat::Utf16ToUtf8(CDDCommWrapper::CheckConnectionStateName(from)) + " to " +
                                      plat::Utf16ToUtf8(CDDCommWrapper::CheckConnectionStateName(row.target));

            EXPECT_EQ(wrapper->SetCheckConnectionState(row.target), allowed) << label;

            // A refused transition leaves the state where it was.
            EXPECT_EQ(wrapper->GetCheckConnectionState(), allowed ? row.target : from) << label;
        }
    }
    EXPECT_EQ(CDDCommWrapper::CheckConnectionStateName(ccsNoDevice), u"ccsNoDevice");
    // An argument that names no state gives an empty name.
    EXPECT_EQ(CDDCommWrapper::CheckConnectionStateName(7), u"") << "no state";
}

} // namespace

namespace {

// One text case. expectedText is what the match reports as the expected patterns for the message.
struct SIdentificationTextRow {
    const char* label;
    std::u16string read;
    std::vector<std::u16string> expected;
    bool matches;
    std::u16string expectedText;
};

TEST(ConnectionCheckIdentificationTest, TextsMatchAsCaseSensitivePatterns)
{
    // Patterns use * and ? as wildcards and are case-sensitive. A malformed pattern matches
    // nothing. expectedText lists, joined with ", ", the patterns tried before a match or all of
    // them on a mismatch. It is empty when the first pattern matches or the list is empty.
    const SIdentificationTextRow rows[] = {
        {"a wildcard", u"1.02", {u"1.0*"}, true, u""},
        {"the same text", u"abc", {u"abc"}, true, u""},
        {"another case", u"abc", {u"ABC"}, false, u"ABC"},
        {"one character", u"1.2", {u"1.?"}, true, u""},
        {"a longer text", u"1.02", {u"1.0"}, false, u"1.0"},
        {"the second of a list", u"2.1", {u"1.*", u"2.*", u"3.*"}, true, u"1.*"},
        {"none of a list", u"4.0", {u"1.*", u"2.*"}, false, u"1.*, 2.*"},
        {"an empty list", u"4.0", {}, false, u""},
        {"a malformed pattern", u"[1", {u"[1"}, false, u"[1"},
    };
    for (const SIdentificationTextRow& row : rows) {
        std::u16string expectedText;
        EXPECT_EQ(CDDCommWrapper::MatchesEnumeratedText(row.read, row.expected, expectedText), row.matches)
            << row.label;
        EXPECT_EQ(plat::Utf16ToUtf8(expectedText), plat::Utf16ToUtf8(row.expectedText)) << row.label;
        // With one pattern, the single-pattern check must agree with the list check.
        if (row.expected.size() == 1) {
            EXPECT_EQ(CDDCommWrapper::TextMatches(row.read, row.expected[0]), row.matches) << row.label;
        }
    }
}

struct SIdentificationNumberRow {
    const char* label;
    std::u16string readName;
    LONG read;
    std::vector<LONG> expected;
    bool matches;
    std::u16string expectedText;
};

TEST(ConnectionCheckIdentificationTest, NumbersMatchAnEnumeratedValueExceptAManufacturerId)
{
    // A listed number matches, and the text lists the values before it. A manufacturer id never
    // matches through this check, even when listed.
    const SIdentificationNumberRow rows[] = {
        {"an ident number listed second", u"__KVX__phys_ident_number", 5378, {5377, 5378}, true, u"5377"},
        {"an ident number not listed", u"__KVX__phys_ident_number", 3553, {5377, 5378}, false, u"5377, 5378"},
        {"a profile revision", u"__KVX__phys_profile_rev", 769, {769}, true, u""},
        {"a manufacturer id that is listed", u"__KVX__phys_device_man_id", 222, {222}, false, u""},
    };
    for (const SIdentificationNumberRow& row : rows) {
        std::u16string expectedText;
        EXPECT_EQ(CDDCommWrapper::MatchesEnumeratedNumber(row.readName, row.read, row.expected, expectedText),
                  row.matches)
            << row.label;
        EXPECT_EQ(plat::Utf16ToUtf8(expectedText), plat::Utf16ToUtf8(row.expectedText)) << row.label;
    }
}

} // namespace
