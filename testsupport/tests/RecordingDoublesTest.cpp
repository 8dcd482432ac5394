/*
 * Checks the recording doubles of the core interfaces. Each double logs calls with their arguments
 * as text. It answers from a queue first, then from a standing answer, then with a default, and it
 * can run an action before answering. The tests read the log through CallTexts, CallNames, Last
 * and Count, and also check GUI lock tokens and answers of the wrong kind.
 */
#include "testsupport/RecordingBuiltinLibrary.h"
#include "testsupport/RecordingCoreCommunication.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

namespace {

// Stands in for an object of a class the doubles only know by name.
template <typename T>
T* Fake(int& storage)
{
    // Gives a distinct address of the wanted pointer type, which the tests compare against what
    // the double recorded.
    return reinterpret_cast<T*>(&storage);
}

} // namespace

TEST(RecordingDoubles, RecordCallsWithTheirArgumentsAsText)
{
    CRecordingCoreGUI gui;
    int menu = 0;
    gui.StartMenu(i_ddmaTOffline, Fake<CDDMenu>(menu));
    gui.ShowUserMessage(i_ddmICritical, CStrPP("Title"), CStrPP("Prompt"), nullptr, CStrPP("Help"), -1);
    gui.LanguageIdentifier(CStrPP("de"));
    gui.NotifyConnectionStatusChange(true);
    // Object arguments are logged through ObjectArg of their address and enum arguments as
    // numbers: i_ddmaTOffline shows as 1 and i_ddmICritical as 16.
    EXPECT_EQ(gui.CallTexts(), (Texts{"StartMenu(1, " + ObjectArg(&menu) + ")",
                                      "ShowUserMessage(16, Title, Prompt, null, Help, -1)",
                                      "LanguageIdentifier(de)", "NotifyConnectionStatusChange(true)"}));
    EXPECT_EQ(gui.Last("StartMenu")->objects, std::vector<void*>{&menu});
    EXPECT_EQ(gui.Count("ShowUserMessage"), 1u);
    // Last gives null for a member that was never called.
    EXPECT_EQ(gui.Last("RefreshView"), nullptr);
}

TEST(RecordingDoubles, AnswerQueuedThenStandingThenDefault)
{
    CRecordingCoreCommunication communication;
    // The queued false is used once, then the standing true answers every later call; IsOnline's
    // single queued true is followed by the default false.
    communication.Queue("ExecuteTransaction", false);
    communication.AnswerAlways("ExecuteTransaction", true);
    communication.Queue("IsOnline", true);
    int transaction = 0;
    auto* fake = Fake<CDDTransactionDef>(transaction);
    EXPECT_FALSE(communication.ExecuteTransaction(i_ddmaTOnline, fake));
    EXPECT_TRUE(communication.ExecuteTransaction(i_ddmaTOnline, fake));
    EXPECT_TRUE(communication.ExecuteTransaction(i_ddmaTOnline, fake));
    EXPECT_TRUE(communication.IsOnline());
    EXPECT_FALSE(communication.IsOnline());

    // GetCommunicationMode answers the mode last set until a queued answer takes over for a call.
    communication.SetCommunicationMode(i_kvxMMonitor);
    EXPECT_EQ(communication.GetCommunicationMode(), i_kvxMMonitor);
    communication.Queue("GetCommunicationMode", i_kvxMUseSimulator);
    EXPECT_EQ(communication.GetCommunicationMode(), i_kvxMUseSimulator);

    // A queued answer of the wrong type makes the call throw std::logic_error instead of being
    // converted.
    communication.Queue("IsOnline", 5);
    EXPECT_THROW(communication.IsOnline(), std::logic_error) << "an answer of the wrong kind is a test error";
}

TEST(RecordingDoubles, KeepTheAddressDescriptionTheyAreGiven)
{
    CRecordingCoreCommunication communication;
    CDDNamedVariantSet description;
    description.Add(CDDNamedVariant(CStrPP("BusAddress"), 5));
    communication.SetAddressDescription(description);
    ASSERT_EQ(communication.GetAddressDescription()->getCount(), 1);
    EXPECT_EQ(communication.GetAddressDescription()->getcItem(CStrPP("BusAddress"))->getInt(), 5);
    // A named set is logged as {name=value} pairs.
    EXPECT_EQ(communication.Calls().front().Text(), "SetAddressDescription({BusAddress=5})");
}

TEST(RecordingDoubles, ActionsRunBeforeTheAnswerAndMayCallBack)
{
    CRecordingCoreGUI gui;
    // The action runs before the answer is taken, so the answer it queues, chosen from the third
    // argument, is the one this very call returns; its RefreshView call is logged after
    // ShowUserMessage.
    gui.OnCall("ShowUserMessage", [&gui](const SRecordedCall& call) {
        gui.RefreshView();
        gui.Queue("ShowUserMessage", call.arguments[2] == "Abort?" ? i_BI_ABORT : i_BI_SUCCESS);
    });
    EXPECT_EQ(gui.ShowUserMessage(i_ddmIQuestion, CStrPP("T"), CStrPP("Abort?"), nullptr, CStrPP(), 600), i_BI_ABORT);
    EXPECT_EQ(gui.CallNames(), (Texts{"ShowUserMessage", "RefreshView"}));
}

TEST(RecordingDoubles, GuiLocksLastAsLongAsTheirTokens)
{
    CRecordingCoreGUI gui;
    EXPECT_FALSE(gui.IsLocked());
    {
        // Each LockGUI returns a token, and the lock holds while any token lives; each token's
        // destruction is logged as ~GuiLockToken.
        const auto first = gui.LockGUI();
        const auto second = gui.LockGUI();
        EXPECT_TRUE(gui.IsLocked());
        EXPECT_EQ(gui.LockCount(), 2);
    }
    EXPECT_FALSE(gui.IsLocked());
    EXPECT_EQ(gui.CallNames(),
              (Texts{"IsLocked", "LockGUI", "LockGUI", "IsLocked", "~GuiLockToken", "~GuiLockToken", "IsLocked"}));
}

TEST(RecordingDoubles, TracerReportsAnswerStandardUnlessScripted)
{
    CRecordingCoreTracer tracer;
    EXPECT_EQ(tracer.AddStack(CStrPP("Method")), i_ddhrStandard);
    tracer.Queue("RuntimeError", i_ddhrAbort);
    EXPECT_EQ(tracer.RuntimeError(-1, CStrPP("Source"), CStrPP("Text")), i_ddhrAbort);
    tracer.AnswerAlways("StackInformation", std::string("[Method\n"));
    EXPECT_EQ(std::string(tracer.StackInformation()), "[Method\n");
    // Unscripted, the report calls answer i_ddhrStandard and the trace level reads back what was
    // put.
    tracer.PutTraceInfoLevel(3);
    EXPECT_EQ(tracer.GetTraceInfoLevel(), 3);
    EXPECT_EQ(tracer.CallTexts(), (Texts{"AddStack(Method)", "RuntimeError(-1, Source, Text)", "StackInformation()",
                                         "PutTraceInfoLevel(3)", "GetTraceInfoLevel()"}));
}

TEST(RecordingDoubles, BuiltinLibraryRecordsEveryEntryAndAnswersDefaultsUnlessScripted)
{
    CRecordingBuiltinLibrary builtins;
    // The trailing zero ends the id list and is not logged, so the text shows {10,12}.
    const std::int32_t ids[] = {10, 12, 0};
    EXPECT_EQ(builtins.Acknowledge(CStrPP("Sure?"), ids), i_BI_SUCCESS);
    EXPECT_FALSE(builtins.AssignFloat(CStrPP("CAL_POINT_LO"), 2.5F));
    EXPECT_DOUBLE_EQ(builtins.FloatValue(CStrPP("SENSOR_HI_LIM")), 0.0);
    builtins.ShellExecute(CStrPP("viewer file.pdf"));
    EXPECT_TRUE(builtins.QueryDisconnect());
    EXPECT_EQ(builtins.CallTexts(), (Texts{"Acknowledge(Sure?, {10,12})", "AssignFloat(CAL_POINT_LO, 2.5)",
                                           "FloatValue(SENSOR_HI_LIM)", "ShellExecute(viewer file.pdf)",
                                           "QueryDisconnect()"}));

    // A queued text answer for FloatValue is read as a number: "1000.5" yields 1000.5.
    builtins.Queue("Acknowledge", static_cast<std::int32_t>(i_BI_ABORT));
    builtins.Queue("FloatValue", std::string("1000.5"));
    builtins.Queue("getAbortRequested", true);
    // A null id list is logged as null.
    EXPECT_EQ(builtins.Acknowledge(CStrPP("Sure?"), nullptr), i_BI_ABORT);
    EXPECT_DOUBLE_EQ(builtins.FloatValue(CStrPP("SENSOR_HI_LIM")), 1000.5);
    EXPECT_TRUE(builtins.getAbortRequested());
    EXPECT_EQ(builtins.Last("Acknowledge")->Text(), "Acknowledge(Sure?, null)");
    // Unscripted, getAbortMethods gives an empty set, not null.
    ASSERT_NE(builtins.getAbortMethods(), nullptr);
    EXPECT_EQ(builtins.getAbortMethods()->getCount(), 0);
}
