/*
 * Checks how the processing model runs methods and action lists against the scripted core and
 * device of the SessionTest fixture. Each test sets whether the communication reports online and
 * queues the device's answers to ExecuteMethod. It then calls the model and compares the
 * transcript of core and device calls that Take hands back. Take returns only the calls made since
 * the previous Take, so each check sees just the pass before it. The cases cover a single method,
 * lists and passes that stop at an abort or go on past it, and the error every operation gives
 * without a session context.
 */
#include "core/model/DDDataItem.h"
#include "core/model/DDDataItemList.h"
#include "core/processing/tests/SessionTestSupport.h"

using namespace sessiontest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Wraps an object as a data item of reference kind; the transaction passes below reach the
// referenced object's actions through it.
CDDDataItem Reference(const CDDObject& object)
{
    CDDDataItem item;
    item.putKind(dddiTReference);
    item.putReferencedObject(object);
    return item;
}

// A constant data item refers to no object, so the passes run nothing for it; the tests put one
// between references to show it is passed over.
CDDDataItem Constant(int value)
{
    CDDDataItem item;
    item.putKind(dddiTConstant);
    item.putConstantValue(CDDCommonVariant(value));
    return item;
}

class MethodExecutionTest : public SessionTest {};

} // namespace

TEST_F(MethodExecutionTest, AMethodRunsOnTheCoreAndThenTheDeviceWithItsOwnAccessWhileOnline)
{
    // The call below asks for offline access, yet with the communication online the method still
    // runs: first on the core, then on the device with the object's name. The device's queued
    // retry is what ExecuteMethod returns, unchanged.
    m_communication.AnswerAlways("IsOnline", true);
    m_device->Queue("ExecuteMethod", i_BI_RETRY);
    CDDVariable object = Variable(kPressure, 1);

    EXPECT_EQ(m_model->ExecuteMethod(i_ddmaTOffline, Def(kOnlineMethod), &object, false), i_BI_RETRY);
    EXPECT_THAT(Take(), ElementsAre("core.ExecuteMethod(0, OnlineMethod)",
                                    "device.ExecuteMethod(0, OnlineMethod, Pressure)"));
}

TEST_F(MethodExecutionTest, OfflineOnlyAnOfflineMethodAskedForOfflineRuns)
{
    // Only the first case, an offline method asked for with offline access, reaches the core and
    // the device, giving two transcript entries. An online method, an offline method asked for
    // online, and an invalid method make no call at all.
    m_communication.AnswerAlways("IsOnline", false);
    struct SCase {
        i_enumDDAccessType access;
        std::int32_t method;
        bool runs;
    };
    for (const SCase& c : {SCase {i_ddmaTOffline, kOfflineMethod, true}, SCase {i_ddmaTOffline, kOnlineMethod, false},
                           SCase {i_ddmaTOnline, kOfflineMethod, false}, SCase {i_ddmaTOffline, kInvalidMethod, false}}) {
        const i_enumDDBuiltinResponses result = m_model->ExecuteMethod(c.access, Def(c.method), nullptr, false);
        // Taken on each round, so the next case starts from an empty transcript.
        const std::vector<std::string> transcript = Take();
        EXPECT_EQ(transcript.size(), c.runs ? 2u : 0u) << NameOf(c.method) << " asked for " << c.access;
        // A method that may not run is a failure, never a success that a
        // transaction would take for a done action.
        EXPECT_EQ(result, c.runs ? i_BI_SUCCESS : i_BI_ERROR) << NameOf(c.method) << " asked for " << c.access;
    }
}

TEST_F(MethodExecutionTest, ExecuteMethodOfADefinitionThatIsNoMethodThrows)
{
    // Pressure is a variable definition, not a method: here the model throws, where a method that
    // may not run only returns an error.
    EXPECT_THROW(m_model->ExecuteMethod(i_ddmaTOffline, Def(kPressure), nullptr, false), ECommonException);
}

TEST_F(MethodExecutionTest, AnActionListEndsAfterTheFirstAbort)
{
    m_communication.AnswerAlways("IsOnline", true);
    // Queued answers are used in order. The first method succeeds and the second aborts, so the
    // post-edit method never reaches the device: two device calls, and the abort is the list's
    // result.
    m_device->Queue("ExecuteMethod", i_BI_SUCCESS);
    m_device->Queue("ExecuteMethod", i_BI_ABORT);
    EXPECT_EQ(m_model->ExecuteActions(i_ddmaTOnline, Actions({kOnlineMethod, kOfflineMethod, kPostEdit}), nullptr),
              i_BI_ABORT);
    EXPECT_EQ(m_device->Count("ExecuteMethod"), 2u);

    // An error from the first method does not stop the list. The second method then runs with no
    // answer queued, and its success is what the list returns.
    m_device->Queue("ExecuteMethod", i_BI_ERROR);
    EXPECT_EQ(m_model->ExecuteActions(i_ddmaTOnline, Actions({kOnlineMethod, kOfflineMethod}), nullptr), i_BI_SUCCESS)
        << "the result is the last method's";
    // An empty list runs nothing and counts as a success.
    EXPECT_EQ(m_model->ExecuteActions(i_ddmaTOnline, CDDDefinitionList(), nullptr), i_BI_SUCCESS);
}

TEST_F(MethodExecutionTest, ThePreWritePassRunsEveryItemEvenAfterAnAbortTheOthersStop)
{
    m_communication.AnswerAlways("IsOnline", true);
    // Both variables carry pre-write and post-read actions and the constant between them has none,
    // so each pass can reach at most two methods.
    CDDVariable first = Variable(kPressure, 1);
    first.putPreWriteActions(Actions({kOnlineMethod}));
    first.putPostReadActions(Actions({kOnlineMethod}));
    CDDVariable second = Variable(kTemperature, 2);
    second.putPreWriteActions(Actions({kOfflineMethod}));
    second.putPostReadActions(Actions({kOfflineMethod}));
    CDDDataItemList items;
    items.Add(Reference(first));
    items.Add(Constant(7));
    items.Add(Reference(second));

    // The abort from the first pre-write method does not stop the pass: the second item's method
    // still runs, and the pass reports success.
    m_device->Queue("ExecuteMethod", i_BI_ABORT);
    EXPECT_EQ(m_model->ExecutePreWrites(i_ddmaTOnline, items), i_BI_SUCCESS);
    EXPECT_THAT(Take(), ElementsAre("core.ExecuteMethod(0, OnlineMethod)",
                                    "device.ExecuteMethod(0, OnlineMethod, Pressure)",
                                    "core.ExecuteMethod(1, OfflineMethod)",
                                    "device.ExecuteMethod(1, OfflineMethod, Temperature)"));

    // The post-read pass stops at the first abort instead: only the first item's core and device
    // calls happen, and the abort is returned.
    m_device->Queue("ExecuteMethod", i_BI_ABORT);
    EXPECT_EQ(m_model->ExecutePostReads(i_ddmaTOnline, items), i_BI_ABORT);
    EXPECT_EQ(Take().size(), 2u);
    EXPECT_EQ(m_model->ExecutePreReads(i_ddmaTOnline, items), i_BI_SUCCESS) << "no pre-read actions";
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(MethodExecutionTest, ARecordRunsItsMembersInOrderAndFetchesAMemberWithoutVariable)
{
    m_communication.AnswerAlways("IsOnline", true);
    CDDVariable temperature = Variable(kTemperature, 2);
    temperature.putPostWriteActions(Actions({kOfflineMethod}));
    // The record's first member has only a definition; the second carries its own variable with a
    // post-write action.
    CDDRecord record(Def(kRecord));
    CDDMemberList members;
    members.Add(Member(kPressure));
    CDDMember withVariable = Member(kTemperature);
    withVariable.putVariable(temperature);
    members.Add(withVariable);
    record.putMembers(members);
    CDDDataItemList items;
    items.Add(Reference(record));

    // The stored Pressure has no post-write actions; the described
    // post-edit ones are not run by a transaction pass.
    m_model->ExecutePostWrites(i_ddmaTOnline, items);
    EXPECT_THAT(Take({"core.", "device."}), ElementsAre("core.ExecuteMethod(1, OfflineMethod)",
                                    "device.ExecuteMethod(1, OfflineMethod, Temperature)"));
    CDDVariable pressure = Variable(kPressure, 1);
    pressure.putPreWriteActions(Actions({kOnlineMethod}));
    pressure.putPostWriteActions(Actions({kOnlineMethod}));
    {
        // The lock lives only inside this block; writing through it puts a Pressure with pre-write
        // and post-write actions into the online store.
        const std::unique_ptr<CObjectLock> lock = m_online.LockObject(Def(kPressure));
        m_online.WriteObject(*lock, pressure);
    }
    // Now the member without a variable takes the stored Pressure's post-write action. It runs
    // before Temperature's because members run in the record's order.
    m_model->ExecutePostWrites(i_ddmaTOnline, items);
    EXPECT_THAT(Take({"core.", "device."}), ElementsAre("core.ExecuteMethod(0, OnlineMethod)",
                                    "device.ExecuteMethod(0, OnlineMethod, Pressure)",
                                    "core.ExecuteMethod(1, OfflineMethod)",
                                    "device.ExecuteMethod(1, OfflineMethod, Temperature)"));
}

TEST_F(MethodExecutionTest, AReadPassRunsTheStoredActionsOfARecordMemberWithoutVariable)
{
    m_communication.AnswerAlways("IsOnline", true);
    CDDRecord record(Def(kRecord));
    CDDMemberList members;
    members.Add(Member(kPressure));
    record.putMembers(members);
    CDDDataItemList items;
    items.Add(Reference(record));
    // The constant adds nothing to either pass.
    items.Add(Constant(7));

    EXPECT_EQ(m_model->ExecutePostReads(i_ddmaTOnline, items), i_BI_SUCCESS) << "nothing stored to run";
    EXPECT_THAT(Take({"core.", "device."}), IsEmpty()) << "nothing stored to run";

    CDDVariable pressure = Variable(kPressure, 1);
    pressure.putPostReadActions(Actions({kOnlineMethod}));
    {
        const std::unique_ptr<CObjectLock> lock = m_online.LockObject(Def(kPressure));
        m_online.WriteObject(*lock, pressure);
    }
    // With Pressure stored with a post-read action, the member without a variable runs it, and the
    // queued abort becomes the pass's result.
    m_device->Queue("ExecuteMethod", i_BI_ABORT);
    EXPECT_EQ(m_model->ExecutePostReads(i_ddmaTOnline, items), i_BI_ABORT) << "stored post-read action";
    EXPECT_THAT(Take({"core.", "device."}), ElementsAre("core.ExecuteMethod(0, OnlineMethod)",
                                                        "device.ExecuteMethod(0, OnlineMethod, Pressure)"))
        << "stored post-read action";
    EXPECT_EQ(m_model->ExecutePreReads(i_ddmaTOnline, items), i_BI_SUCCESS) << "no pre-read actions";
    EXPECT_THAT(Take({"core.", "device."}), IsEmpty()) << "no pre-read actions";
}

TEST_F(MethodExecutionTest, OperationsWithoutContextThrow1001)
{
    // Built with only an attribute calculation and the transcript, this model has no session
    // context. Every listed operation must throw ECommonException 1001, and its description must
    // name the operation in double quotes.
    CScriptedModel bare(std::make_unique<CRecordingAttributeCalculation>(), m_transcript);
    CDDDataItemList items;
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"ExecuteMethod", [&] { bare.ExecuteMethod(i_ddmaTOffline, Def(kOfflineMethod), nullptr, false); }},
        {"ExecuteActions", [&] { bare.ExecuteActions(i_ddmaTOffline, CDDDefinitionList(), nullptr); }},
        {"ExecutePreWrites", [&] { bare.ExecutePreWrites(i_ddmaTOffline, items); }},
        {"ExecutePostReads", [&] { bare.ExecutePostReads(i_ddmaTOffline, items); }},
        {"StartMenu", [&] { bare.StartMenu(i_ddmaTOffline, Def(kMenu)); }},
        {"ExitEditDisplay", [&] { bare.ExitEditDisplay(i_ddmaTOffline, Def(kEditDisplay), true); }},
        {"ReadRecord", [&] { bare.ReadRecord(i_ddmaTOffline, Def(kRecord)); }},
        {"ExitWriteAsOne", [&] { bare.ExitWriteAsOne(i_ddmaTOffline, Def(kGroup)); }},
    };
    for (const auto& [name, operation] : operations) {
        // An exception of another type escapes the loop and fails the test; reaching ADD_FAILURE
        // means the operation returned normally.
        try {
            operation();
            ADD_FAILURE() << name << " did not throw";
        } catch (const ECommonException& error) {
            EXPECT_EQ(error.getErrorNumber(), 1001u) << name;
            EXPECT_NE(std::string(error.getErrorDescription()).find("\"" + name + "\""), std::string::npos) << name;
        }
    }
}
