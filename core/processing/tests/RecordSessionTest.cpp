/*
 * Exercises the session model's record handling against scripted test doubles: starting a record,
 * entering, executing and leaving its members, leaving a whole record, and reading or writing it
 * through device transactions. Each test drives the model and then checks the filtered call
 * transcript, the stored variables' flags and the object errors the model reported. Start opens
 * the record offline and empties the transcript, so later checks see only calls made after the
 * start.
 */
#include "core/processing/tests/SessionTestSupport.h"

using namespace sessiontest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class RecordSessionTest : public SessionTest {
protected:
    std::unique_ptr<CDDRecord> Start()
    {
        std::unique_ptr<CDDRecord> record = m_model->StartRecord(i_ddmaTOffline, Def(kRecord));
        m_transcript.clear();
        return record;
    }

    // Members are addressed by position; the transcripts in these tests show position 0 as
    // Pressure and position 1 as Temperature.
    static CDDVariable* MemberVariable(CDDRecord& record, std::int32_t index)
    {
        return record.getMembers()->getItem(index)->getVariable();
    }
};

} // namespace

TEST_F(RecordSessionTest, StartShowsTheRecordWithoutReading)
{
    const std::unique_ptr<CDDRecord> record = m_model->StartRecord(i_ddmaTOnline, Def(kRecord));
    // The filter names read, find and start calls so that any of them would appear; only the
    // display of the record is expected, so starting reads nothing from the device.
    EXPECT_THAT(Take({"Read", "Find", "gui.Start", "gui.ShowObject(0, Record)"}),
                ElementsAre("gui.ShowObject(0, Record)"));
    EXPECT_NE(MemberVariable(*record, 1), nullptr);
}

TEST_F(RecordSessionTest, AMemberIsMarkedReadWrittenEvenUnchangedAndShownAgainAtExit)
{
    // The write is scripted to fail, yet ExecuteRecordObject below still succeeds.
    m_model->writeAnswer = i_BI_COMM_ERR;
    const std::unique_ptr<CDDRecord> record = Start();
    ASSERT_TRUE(m_model->EnterRecordObject(i_ddmaTOffline, *record, 0));
    // Entering a member reads it and marks both the record's copy and the stored variable as
    // checked and to be written, although its value was never changed.
    EXPECT_TRUE(MemberVariable(*record, 0)->getIsChecked());
    EXPECT_TRUE(Stored(i_ddmaTOffline, kPressure)->getIsChecked());
    EXPECT_TRUE(Stored(i_ddmaTOffline, kPressure)->getToBeWritten());
    EXPECT_THAT(Take({"ReadVariable"}), ElementsAre("ReadVariable(1, Pressure)"));

    EXPECT_TRUE(m_model->ExecuteRecordObject(i_ddmaTOffline, *record, *MemberVariable(*record, 0), 0))
        << "the write's answer is not looked at";
    // Executing runs the PostEdit method first and only then writes the value.
    EXPECT_THAT(Take({"device.", "Execute", "Write"}),
                ElementsAre("device.ExecuteMethod(1, PostEdit, Pressure)", "WriteVariableValue(1, Pressure, 10)"));
    EXPECT_TRUE(m_model->ExitRecordObject(i_ddmaTOffline, *record, 0));

    ASSERT_TRUE(m_model->EnterRecordObject(i_ddmaTOffline, *record, 1));
    // 77 is put but never executed, so leaving the member restores the earlier value 20 and
    // nothing reaches the device.
    MemberVariable(*record, 1)->putValue(CDDCommonVariant(77));
    EXPECT_TRUE(m_model->ExitRecordObject(i_ddmaTOffline, *record, 1));
    EXPECT_EQ(MemberVariable(*record, 1)->getValue()->getLong(), 20) << "an edit not executed is dropped";
    EXPECT_THAT(Take({"device.", "Execute", "Write"}), IsEmpty());
    // Entering position 2 fails and leaves one object error for the record.
    EXPECT_FALSE(m_model->EnterRecordObject(i_ddmaTOffline, *record, 2));
    EXPECT_THAT(ObjectErrors(), ElementsAre("Record 7"));
}

TEST_F(RecordSessionTest, ExitRecordReadsTheUnavailableMembersAndRunsEveryMembersActionsAndRelations)
{
    m_communication.AnswerAlways("IsOnline", true);
    const CDDDefinition temperature = Def(kTemperature);
    // Only Temperature is marked unavailable in the offline store, so leaving the record reads
    // just that member, while PostEdit and relations still run for both members in member order.
    m_offline.SetVariableAvailable(false, &temperature);
    EXPECT_TRUE(m_model->ExitRecord(i_ddmaTOffline, Def(kRecord)));
    EXPECT_THAT(Take({"device.", "ExecuteRelations", "ReadVariable"}),
                ElementsAre("device.ExecuteMethod(0, PostEdit, Pressure)", "ExecuteRelations(1, Pressure)",
                            "ReadVariable(1, Temperature)", "device.ExecuteMethod(0, PostEdit, Temperature)",
                            "ExecuteRelations(1, Temperature)"));
}

TEST_F(RecordSessionTest, ReadRecordTriesTheNextCommandAfterAFailure)
{
    // The first read command fails with a communication error, so the model asks for the previous
    // command and runs that one, which succeeds.
    m_model->readCommands = {BI_COMM_ERR, BI_SUCCESS};
    const std::unique_ptr<CDDRecord> record = m_model->ReadRecord(i_ddmaTOnline, Def(kRecord));
    ASSERT_NE(record, nullptr);
    EXPECT_THAT(Take({"Find", "ExecuteTransaction", "gui.ShowObject(0, Record)"}),
                ElementsAre("FindReadCommand(0, Record)", "ExecuteTransaction(0, -4)",
                            "FindReadCommand(0, Record, previous)", "ExecuteTransaction(0, 0)",
                            "gui.ShowObject(0, Record)"));
    // Once reading ends, the record is no longer listed as being read.
    EXPECT_EQ(m_model->getRecordsBeingRead().getCount(), 0);
}

TEST_F(RecordSessionTest, ReadRecordWithoutACommandShowsTheStoredRecord)
{
    // No read commands are scripted, so the lookup finds none and no transaction runs; the stored
    // record is still returned and shown.
    const std::unique_ptr<CDDRecord> record = m_model->ReadRecord(i_ddmaTOnline, Def(kRecord));
    ASSERT_NE(record, nullptr);
    EXPECT_THAT(Take({"Find", "ExecuteTransaction", "gui.ShowObject(0, Record)"}),
                ElementsAre("FindReadCommand(0, Record)", "gui.ShowObject(0, Record)"));
    EXPECT_THAT(ObjectErrors(), IsEmpty()) << "a record that cannot be read is not shown to the user";
}

TEST_F(RecordSessionTest, ReadRecordOfflineOrWhileTheRecordIsReadDoesNotCommunicate)
{
    // Offline, the record comes from the store without any command lookup.
    EXPECT_NE(m_model->ReadRecord(i_ddmaTOffline, Def(kRecord)), nullptr);
    EXPECT_THAT(Take({"Find", "ExecuteTransaction"}), IsEmpty());

    m_model->readCommands = {BI_SUCCESS, BI_SUCCESS};
    std::unique_ptr<CDDRecord> nested;
    // The hook reads the same record again while the outer transaction is in progress; that nested
    // read neither looks up a command nor runs a transaction, so only one of each appears.
    m_model->duringTransaction = [&] { nested = m_model->ReadRecord(i_ddmaTOnline, Def(kRecord)); };
    m_model->ReadRecord(i_ddmaTOnline, Def(kRecord));
    EXPECT_NE(nested, nullptr);
    EXPECT_THAT(Take({"Find", "ExecuteTransaction"}),
                ElementsAre("FindReadCommand(0, Record)", "ExecuteTransaction(0, 0)"));
}

TEST_F(RecordSessionTest, WriteRecordAnswersTheTransactionsCommunicationResult)
{
    struct SCase {
        std::vector<enumDDBuiltinResponses> commands;
        i_enumDDBuiltinResponses result;
        std::vector<std::string> errors;
    };
    // Each case pairs scripted write commands with the expected result: the transaction's answer
    // is passed back, and with no command the call fails and adds an object error.
    for (const SCase& c : {SCase {{BI_SUCCESS}, i_BI_SUCCESS, {}}, SCase {{BI_COMM_ERR}, i_BI_COMM_ERR, {}},
                           SCase {{}, i_BI_ERROR, {"Record 4"}}}) {
        ClearObjectErrors();
        m_model->writeCommands = c.commands;
        EXPECT_EQ(m_model->WriteRecord(i_ddmaTOnline, Def(kRecord)), c.result);
        EXPECT_EQ(ObjectErrors(), c.errors);
    }
    // The transcript is cleared after locking so only the write's own calls are checked; a locked
    // record fails before any command lookup.
    const std::unique_ptr<CObjectLock> lock = m_online.LockObject(Def(kRecord));
    m_transcript.clear();
    m_model->writeCommands = {BI_SUCCESS};
    EXPECT_EQ(m_model->WriteRecord(i_ddmaTOnline, Def(kRecord)), i_BI_ERROR) << "a locked record";
    EXPECT_THAT(Take({"Find", "ExecuteTransaction"}), IsEmpty());
}

TEST_F(RecordSessionTest, WithTheModelsOwnCommandSearchARecordWithoutCommandsIsNeitherReadNorWritten)
{
    // With scripting off the model searches for commands itself and finds none: the read still
    // returns the record without an error, while the write fails and reports one.
    m_model->scripted = false;
    EXPECT_NE(m_model->ReadRecord(i_ddmaTOnline, Def(kRecord)), nullptr);
    EXPECT_EQ(m_model->WriteRecord(i_ddmaTOnline, Def(kRecord)), i_BI_ERROR);
    EXPECT_THAT(Take({"Find", "ExecuteTransaction"}),
                ElementsAre("FindReadCommand(0, Record)", "FindWriteCommand(0, Record)"));
    EXPECT_THAT(ObjectErrors(), ElementsAre("Record 4"));
}
