// The manager's module registry with scriptable modules under test ProgIDs
// and a recording panel host: entries kept once per id, start-up modules
// made while the configuration file is read, modules requested and
// destroyed (with the question rounds' pauses on virtual time), extension
// panels started and closed, the printable modules told to the print
// modules, and the print queue.
#include "sdk/SDKManager.h"

#include "platform/ui/Windowing.h"
#include "sdk/QuestionRound.h"
#include "sdk/tests/SDKModulesFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using joinery::CScriptableModule;
using joinery::CScriptableModuleClass;
using Strings = std::vector<std::string>;

// Adds nothing to CSDKModulesFixture, so every test gets the same setup: the manager, the three
// module classes and the container all writing to m_journal, the DTM, the temporary data folder
// and the recording message box.
class SDKModuleRegistryTest : public CSDKModulesFixture {};

// SDK entries and GUI entries are kept in separate lists, and a duplicate is checked only within
// its own list. For example, "A", then "A" again, then "a" leaves two SDK records, and a GUI "A"
// is still accepted beside the SDK "A".
TEST_F(SDKModuleRegistryTest, EachIdIsKeptOncePerKind)
{
    EXPECT_TRUE(m_manager->AddModule(SdkEntry(u"A", u"Test.ModuleA"))) << "first SDK entry";
    EXPECT_FALSE(m_manager->AddModule(SdkEntry(u"A", u"Test.ModuleB"))) << "same id";
    EXPECT_TRUE(m_manager->AddModule(SdkEntry(u"a", u"Test.ModuleB"))) << "ids are case-sensitive";
    // Accepted even though an SDK entry already uses "A", because a GUI entry is only compared
    // with other GUI entries.
    EXPECT_TRUE(m_manager->AddModule(GuiEntry(u"A", u"Test.Panel", 20001))) << "a GUI entry of an SDK id";
    EXPECT_FALSE(m_manager->AddModule(GuiEntry(u"A", u"Test.Other", 20002))) << "same GUI id";
    // The two records are "A" with Test.ModuleA and "a" with Test.ModuleB; the second "A" was
    // refused and left nothing behind.
    ASSERT_EQ(m_manager->SdkModules().size(), 2u) << "SDK records";
    EXPECT_EQ(m_manager->SdkModules()[0].progId, u"Test.ModuleA") << "the first is kept";
    ASSERT_EQ(m_manager->GuiEntries().size(), 1u) << "GUI entries";
    EXPECT_EQ(m_manager->GuiEntries()[0].functionId, 20001) << "the first is kept";
    // SdkEntry and GuiEntry both default to kOnDemand, so adding them only records the entry.
    EXPECT_TRUE(m_classA.Made().empty()) << "entries on demand make nothing";
    EXPECT_FALSE(m_manager->IsActivated()) << "nor do they activate";
}

// Modules with launch="StartUp" are created while InitializeManager reads SDKConf.xml from the
// data folder. A module whose ProgID no class answers is dropped from the registry entirely.
TEST_F(SDKModuleRegistryTest, StartUpModulesAreMadeWhileTheConfigurationIsRead)
{
    // "Lost" names a ProgID that none of the fixture's three classes registers. The test expects
    // ThreadModel 1 to make "Own" a module of its own apartment.
    m_data.Write("SDKConf.xml",
                 R"(<SDKConfig><SDKModule id="A" launch="StartUp"><ProgID value="Test.ModuleA"/>)"
                 R"(<Initialization value="init"/></SDKModule>)"
                 R"(<SDKModule id="Lost" launch="StartUp"><ProgID value="Test.Unknown"/></SDKModule>)"
                 R"(<SDKModule id="Own" launch="StartUp"><ProgID value="Test.ModuleB"/><ThreadModel value="1"/>)"
                 R"(</SDKModule><GUI id="P" functionID="20001"><ProgID value="Test.Panel"/></GUI></SDKConfig>)");
    // The manager finds the file because the fixture's SetUp pointed the context's dataPath at
    // m_data.
    InitializeManager();

    EXPECT_TRUE(m_manager->IsActivated()) << "the first start-up module activates";
    ASSERT_EQ(m_classA.Made().size(), 1u) << "A made";
    CScriptableModule& a = m_classA.First();
    // Order is connection status, then language, then Initialize with the entry id, -1 as the
    // function id of an SDK entry, and the Initialization value. The status is 2 while the
    // context's communication is offline; the next test shows 0 once it is online.
    EXPECT_EQ(a.Calls(), (Strings{"OnConnectionStatusChange(PROFIBUS, 2)", "OnLanguageIDChange(de)",
                                  "Initialize(A, -1, init)"}))
        << "connection, language, initialisation";
    // The module received the manager through its ISDKManager interface, so the comparison casts
    // the manager to that interface.
    EXPECT_EQ(a.Manager(), static_cast<ISDKManager*>(m_manager.Get())) << "the manager's own face";
    EXPECT_EQ(m_classB.Made().size(), 1u) << "a module of its own apartment is made there";
    // Of the three start-up entries, only A and Own remain; Lost was removed when its creation
    // failed.
    ASSERT_EQ(m_manager->SdkModules().size(), 2u) << "start-up modules that were not made leave no record";
    EXPECT_TRUE(m_manager->SdkModules()[0].created) << "A created";
    EXPECT_EQ(m_manager->SdkModules()[1].id, u"Own") << "the module of its own apartment";
    ASSERT_EQ(m_manager->GuiEntries().size(), 1u) << "the GUI entry";

    // Request wraps RequestModule with a fresh recording status object and collects the statuses,
    // the slots written and the slot-15 result.
    const SAnswer lost = Request(u"Lost");
    EXPECT_EQ(lost.result, nullptr) << "a start-up module that could not be made is unknown";
    // Even an unknown id gets the ending status, but no slot-15 result is written.
    EXPECT_EQ(lost.statuses, (std::vector<LONG>{CSDKManager::kRequestEnded})) << "status 6";
}

TEST_F(SDKModuleRegistryTest, InitializeReadsTheConfigurationOfTheDataFolder)
{
    m_context->communication->online = true;
    // The root element here is R, not SDKConfig, and the module is still made.
    m_data.Write("SDKConf.xml", R"(<R><SDKModule id="A" launch="StartUp"><ProgID value="Test.ModuleA"/></SDKModule></R>)");
    InitializeManager();
    ASSERT_EQ(m_classA.Made().size(), 1u) << "made from the data folder's file";
    EXPECT_EQ(m_classA.First().Calls().front(), "OnConnectionStatusChange(PROFIBUS, 0)") << "online";
}

// An on-demand module is created on its first request and then reused. Every request, including
// one for an unknown id or one with no status object, returns S_OK.
TEST_F(SDKModuleRegistryTest, RequestedModulesAreMadeOnceAndAnsweredWithStatusSix)
{
    InitializeManager();
    m_manager->AddModule(SdkEntry(u"A", u"Test.ModuleA"));
    // SdkEntry has no parameter for the apartment, so the entry is built and changed inside a
    // lambda.
    m_manager->AddModule([] {
        SSDKModuleEntry own = SdkEntry(u"Own", u"Test.ModuleB");
        own.ownApartment = true;
        return own;
    }());

    const SAnswer first = Request(u"A");
    ASSERT_EQ(m_classA.Made().size(), 1u) << "made on request";
    EXPECT_EQ(first.result, AsDispatch(m_classA.First())) << "the module as result";
    // The result goes to slot 15 before the status goes to slot 9.
    EXPECT_EQ(first.slots, (std::vector<int>{15, 9})) << "result, then status";
    EXPECT_EQ(first.statuses, (std::vector<LONG>{CSDKManager::kRequestEnded})) << "status 6";
    // No configuration file was written for this test, so nothing activated the manager before
    // this request and the language is empty.
    EXPECT_EQ(m_classA.First().Calls(), (Strings{"OnConnectionStatusChange(PROFIBUS, 2)", "OnLanguageIDChange()",
                                                 "Initialize(A, -1, init)"}))
        << "before the activation there is no language";

    const SAnswer second = Request(u"A");
    EXPECT_EQ(second.result, AsDispatch(m_classA.First())) << "the same module";
    EXPECT_EQ(m_classA.Made().size(), 1u) << "made once";

    const SAnswer own = Request(u"Own");
    ASSERT_EQ(m_classB.Made().size(), 1u) << "made in its own apartment";
    EXPECT_NE(own.result, nullptr) << "a module of its own apartment";
    // A module in its own apartment is handed out through a proxy, so the result is not the module
    // object itself.
    EXPECT_NE(own.result, AsDispatch(m_classB.First())) << "is answered through its proxy";
    EXPECT_EQ(Request(u"Unknown").result, nullptr) << "unknown id";

    m_manager->AddModule(SdkEntry(u"B", u"Test.ModuleB"));
    // Made().size() becomes 2 because Own was already made from Test.ModuleB.
    EXPECT_EQ(m_manager->RequestModule(plat::CBstr(u"B").Get(), nullptr), S_OK) << "no status object";
    EXPECT_EQ(m_classB.Made().size(), 2u) << "made all the same";
}

// Once a DTM is set, requesting an id that also has a GUI entry starts that entry's function
// through the DTM. This takes precedence over the SDK module of the same id.
TEST_F(SDKModuleRegistryTest, ARequestForAGuiEntryStartsItsFunctionThroughTheDtm)
{
    InitializeManager();
    m_manager->AddModule(SdkEntry(u"X", u"Test.ModuleA"));
    m_manager->AddModule(GuiEntry(u"X", u"Test.Panel", 20001));

    const SAnswer withoutDtm = Request(u"X");
    EXPECT_EQ(withoutDtm.result, AsDispatch(m_classA.First())) << "without a DTM the SDK module answers";

    ASSERT_EQ(m_manager->SetDtm(m_dtm.Get()), S_OK);
    const SAnswer started = Request(u"X");
    EXPECT_EQ(m_dtm->startedFunctions, (std::vector<LONG>{20001})) << "the entry's function";
    // A started function writes no slot-15 result, only the status.
    EXPECT_EQ(started.slots, (std::vector<int>{9})) << "started: only the status";
    EXPECT_EQ(started.statuses, (std::vector<LONG>{CSDKManager::kRequestEnded})) << "status 6";

    m_dtm->startAnswer = VARIANT_FALSE;
    const SAnswer refused = Request(u"X");
    // A null result here means slot 15 held a VT_DISPATCH with a null pointer, because Request
    // turns any other variant type into the marker value 1.
    EXPECT_EQ(refused.slots, (std::vector<int>{15, 9})) << "refused: a null result first";
    EXPECT_EQ(refused.result, nullptr) << "refused";
}

// DestroyModule first sends QueryDestroyModule to each created module, whichever id is named. Only
// then does it question and disconnect the named module and remove its entry.
TEST_F(SDKModuleRegistryTest, DestroyModuleAsksEveryCreatedModuleThenClosesTheOne)
{
    InitializeManager();
    m_manager->AddModule(SdkEntry(u"A", u"Test.ModuleA"));
    m_manager->AddModule(SdkEntry(u"B", u"Test.ModuleB"));
    m_manager->AddModule(SdkEntry(u"Idle", u"Test.ModuleB"));
    Request(u"A");
    Request(u"B");
    m_journal.clear();

    // 77 is a sentinel that shows whether DestroyModule wrote the result.
    LONG result = 77;
    EXPECT_EQ(m_manager->DestroyModule(plat::CBstr(u"Idle").Get(), &result), S_OK) << "not created";
    EXPECT_EQ(result, 77) << "left as the caller set it";
    // Idle and B share Test.ModuleB, and Idle was never made, so this ModuleB entry is B's.
    EXPECT_EQ(m_journal, (Strings{"Test.ModuleA.QueryDestroyModule", "Test.ModuleB.QueryDestroyModule"}))
        << "every created module is asked all the same";

    m_journal.clear();
    // Answers 3 and 3 repeat the question, and 4 ends it after three questions. The last 3 is
    // never used.
    m_classA.First().AnswerQueryDisconnect({3, 3, 4, 3});
    EXPECT_EQ(m_manager->DestroyModule(plat::CBstr(u"A").Get(), &result), S_OK) << "A";
    EXPECT_EQ(result, CSDKManager::kModuleDestroyed) << "destroyed";
    EXPECT_EQ(m_journal, (Strings{"Test.ModuleA.QueryDestroyModule", "Test.ModuleB.QueryDestroyModule",
                                  "Test.ModuleA.QueryDisconnect", "Test.ModuleA.QueryDisconnect",
                                  "Test.ModuleA.QueryDisconnect", "Test.ModuleA.Disconnect"}))
        << "the rounds, then the disconnect question until it settles, then Disconnect";
    // The manager has dropped its reference, so only the class's list of made modules still holds
    // A.
    EXPECT_EQ(m_classA.First().RefCount(), 1) << "released: only the test holds A";
    EXPECT_EQ(Request(u"A").result, nullptr) << "the entry is gone";
    EXPECT_TRUE(m_clock.sleeps.empty()) << "no pause";
}

// Each case makes one blocker module answer QueryDestroyModule from a list, with the last answer
// repeating. The case fixes how many virtual pauses and questions the destroy rounds take, and the
// destroy must finish in every case. For example, {1, 2, 0} pauses after 1 and after 2, then stops
// at 0, giving 2 pauses and 3 questions. {3} asked forever repeats ten times per round over ten
// rounds: 100 questions with 9 pauses between the rounds.
TEST_F(SDKModuleRegistryTest, DestroyQuestionRoundsPauseAndAlwaysEnd)
{
    const struct {
        const char* label;
        std::vector<LONG> answers;
        bool throws;
        HRESULT failure;
        std::size_t pauses;
        std::size_t questions;
    } cases[] = {
        {"agreed at once", {0}, false, S_OK, 0, 1},
        {"not yet twice", {1, 2, 0}, false, S_OK, 2, 3},
        {"ask again twice: repeated at once", {3, 3, 5}, false, S_OK, 0, 3},
        {"not yet for ever: nine pauses", {1}, false, S_OK, 9, 10},
        {"ask again for ever: ten repeats make a counted round", {3}, false, S_OK, 9, 100},
        {"a failing question counts as agreed", {1}, false, E_FAIL, 0, 1},
        {"a throwing question counts as agreed", {1}, true, S_OK, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh manager per case, with no InitializeManager call, so cases share no modules or
        // entries.
        plat::CComPtr<CSDKManager> manager = plat::CreateComObject<CSDKManager>();
        CScriptableModuleClass blocker(u"Test.Blocker");
        // Prepare sets up each module the blocker class makes, before the manager uses it.
        blocker.Prepare([&](CScriptableModule& module) {
            module.AnswerQueryDestroyModule(c.answers);
            if (c.failure != S_OK)
                module.FailWith("QueryDestroyModule", c.failure);
            if (c.throws)
                module.OnCall([](const std::string& member) {
                    if (member == "QueryDestroyModule")
                        throw std::runtime_error("module failed");
                });
        });
        manager->AddModule(SdkEntry(u"Blocker", u"Test.Blocker"));
        manager->AddModule(SdkEntry(u"A", u"Test.ModuleA"));
        manager->RequestModule(plat::CBstr(u"Blocker").Get(), nullptr);
        manager->RequestModule(plat::CBstr(u"A").Get(), nullptr);
        // Clearing the sleeps and reading the clock after the requests means only DestroyModule's
        // pauses are measured.
        m_clock.sleeps.clear();
        const std::uint64_t before = m_clock.NowMs();

        LONG result = 0;
        EXPECT_EQ(manager->DestroyModule(plat::CBstr(u"A").Get(), &result), S_OK);
        EXPECT_EQ(result, CSDKManager::kModuleDestroyed) << "destroyed in the end";
        EXPECT_EQ(m_clock.sleeps, std::vector<std::uint32_t>(c.pauses, CQuestionRound::kRoundPauseMs)) << "pauses";
        EXPECT_EQ(m_clock.NowMs() - before, c.pauses * CQuestionRound::kRoundPauseMs) << "virtual time";
        // The first three calls a module receives are the connection, language and Initialize
        // calls, so subtracting 3 leaves just the destroy questions.
        EXPECT_EQ(blocker.First().CallNames().size() - 3, c.questions) << "questions asked of the blocker";
    }
}

// StartActiveX has the container make the panel and then sets it up like an SDK module. The values
// come from the GUI entry whose functionId matches, and the record keeps a reference to the
// container.
TEST_F(SDKModuleRegistryTest, APanelStartsInItsContainerAndHearsTheGuiEntrysValues)
{
    InitializeManager();
    m_manager->AddModule(GuiEntry(u"Trend", u"Test.Panel", 20001));
    // Read before the start so the reference the new record adds can be measured.
    const LONG containerReferences = m_container->RefCount();

    StartPanel(u"Test.Panel", 20001, u"invoke-1");
    EXPECT_TRUE(m_manager->IsActivated()) << "the first panel activates";
    ASSERT_EQ(m_panelClass.Made().size(), 1u) << "made by the container";
    EXPECT_EQ(m_journal, (Strings{"Container.StartSDKUI(Test.Panel)", "Test.Panel.OnConnectionStatusChange",
                                  "Test.Panel.OnLanguageIDChange", "Test.Panel.Initialize"}))
        << "the order";
    // Function 20001 finds the entry "Trend", which supplies the id and the initialisation
    // "panel".
    EXPECT_EQ(m_panelClass.First().Calls(), (Strings{"OnConnectionStatusChange(PROFIBUS, 2)",
                                                     "OnLanguageIDChange(de)", "Initialize(Trend, 20001, panel)"}))
        << "the entry's id and initialisation";
    ASSERT_EQ(m_manager->RunningGuiModules().size(), 1u) << "running";
    const SGUIModuleRecord& running = m_manager->RunningGuiModules()[0];
    EXPECT_EQ(running.invokeId, u"invoke-1") << "invoke id";
    EXPECT_TRUE(running.started) << "started";
    EXPECT_EQ(m_container->RefCount(), containerReferences + 1) << "the record counts its container";

    StartPanel(u"Test.Panel", 20077, u"invoke-2");
    ASSERT_EQ(m_panelClass.Made().size(), 2u) << "a panel without a GUI entry";
    // With no matching entry, the id is the function id written in decimal and the initialisation
    // is empty.
    EXPECT_EQ(m_panelClass.Made()[1]->Calls().back(), "Initialize(20077, 20077, )") << "decimal id, no initialisation";
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "no message";
}

TEST_F(SDKModuleRegistryTest, APanelStartThatGivesNoModuleShowsAMessage)
{
    InitializeManager();
    // A null container returns S_OK without making, recording or activating anything.
    EXPECT_EQ(m_manager->StartActiveX(plat::CBstr(u"Test.Panel").Get(), 1, plat::CBstr(u"i").Get(), nullptr), S_OK);
    EXPECT_FALSE(m_manager->IsActivated()) << "without a container nothing happens";

    // The container now answers with no module, which is the case that raises the message box.
    m_container->answerNull = true;
    StartPanel(u"Test.Panel", 1, u"i");
    const std::vector<plat::CRecordingMessageBox::CBox> boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "one message";
    EXPECT_EQ(boxes[0].text, u"Module pointer missed!") << "text";
    EXPECT_EQ(boxes[0].type, MB_OK) << "an OK button";
    EXPECT_TRUE(m_manager->RunningGuiModules().empty()) << "nothing runs";
}

// CloseActiveX finds the running panel by its invoke id alone. It questions the panel with
// QueryDisconnect up to kSettleCalls times, disconnects it, and releases both the module and the
// container.
TEST_F(SDKModuleRegistryTest, ClosingAPanelAsksItDisconnectsItAndDropsItsRecord)
{
    InitializeManager();
    const LONG containerReferences = m_container->RefCount();
    StartPanel(u"Test.Panel", 20001, u"invoke-1");
    CScriptableModule& panel = m_panelClass.First();
    // The panel answers 3 forever, so the question only stops at the kSettleCalls limit.
    panel.AnswerQueryDisconnect({3});
    m_journal.clear();

    EXPECT_EQ(m_manager->CloseActiveX(20001, plat::CBstr(u"other").Get()), S_OK) << "unknown invoke id";
    EXPECT_TRUE(m_journal.empty()) << "nothing happens";

    // The function id 0 matches nothing, yet invoke-1 is closed, because only the invoke id is
    // compared.
    EXPECT_EQ(m_manager->CloseActiveX(0, plat::CBstr(u"invoke-1").Get()), S_OK) << "the function id is not used";
    Strings expected(CQuestionRound::kSettleCalls, "Test.Panel.QueryDisconnect");
    expected.push_back("Test.Panel.Disconnect");
    EXPECT_EQ(m_journal, expected) << "asked at most ten times, then disconnected";
    EXPECT_TRUE(m_manager->RunningGuiModules().empty()) << "the record is gone";
    EXPECT_EQ(panel.RefCount(), 1) << "the module is released";
    EXPECT_EQ(m_container->RefCount(), containerReferences) << "and the container";
}

// Entries of moduleType PrintModule are sent the set of printable modules after a panel starts and
// after it closes. A print module that throws does not stop the others from being told.
TEST_F(SDKModuleRegistryTest, PrintModulesHearWhichModulesPrint)
{
    InitializeManager();
    SSDKModuleEntry printer = SdkEntry(u"Printer", u"Test.ModuleA");
    printer.moduleType = u"PrintModule";
    printer.isSDKPrintable = true;
    // Silent is a print module but not printable, so it receives the set but is not listed in it.
    SSDKModuleEntry silent = SdkEntry(u"Silent", u"Test.ModuleB");
    silent.moduleType = u"PrintModule";
    m_manager->AddModule(printer);
    m_manager->AddModule(silent);
    SSDKModuleEntry panelEntry = GuiEntry(u"Trend", u"Test.Panel", 20001);
    panelEntry.isSDKPrintable = true;
    m_manager->AddModule(panelEntry);
    m_classA.Prepare([](CScriptableModule& module) { module.OfferPrintModule(true); });
    // Every Test.ModuleB module throws on SetPrintableModules.
    m_classB.Prepare([](CScriptableModule& module) {
        module.OfferPrintModule(true);
        module.OnCall([](const std::string& member) {
            if (member == "SetPrintableModules")
                throw std::runtime_error("print module failed");
        });
    });
    Request(u"Printer");
    Request(u"Silent");

    StartPanel(u"Test.Panel", 20001, u"invoke-1");
    CScriptableModule& a = m_classA.First();
    // The requests themselves sent no set, since only one arrives, after StartPanel.
    ASSERT_EQ(a.ReceivedPrintableModules().size(), 1u) << "told after the panel started";
    const joinery::SPrintableSet& set = a.ReceivedPrintableModules()[0];
    EXPECT_EQ(set.vt, VT_ARRAY | VT_VARIANT) << "an array of variants";
    EXPECT_EQ(set.lowerBound, 0) << "lower bound";
    EXPECT_EQ(set.elementTypes, (std::vector<VARTYPE>{VT_DISPATCH, VT_DISPATCH})) << "dispatch elements";
    // The set lists the printable SDK module first and the panel second; Silent is left out.
    EXPECT_EQ(set.modules, (std::vector<IDispatch*>{AsDispatch(a), AsDispatch(m_panelClass.First())}))
        << "the printable SDK module, then the panel";
    EXPECT_EQ(m_classB.First().CallNames().back(), "SetPrintableModules") << "the throwing one was asked too";

    // The panel's print offer is withdrawn before it closes.
    m_panelClass.First().OfferPrintModule(false);
    EXPECT_EQ(m_manager->CloseActiveX(20001, plat::CBstr(u"invoke-1").Get()), S_OK);
    EXPECT_EQ(a.ReceivedPrintableModules().size(), 2u) << "told again after the close";
}

// The printer is not marked printable, and the panel started with no GUI entry, so nothing
// qualifies and SetPrintableModules is never called.
TEST_F(SDKModuleRegistryTest, AnEmptyPrintableSetIsNotSent)
{
    InitializeManager();
    SSDKModuleEntry printer = SdkEntry(u"Printer", u"Test.ModuleA");
    printer.moduleType = u"PrintModule";
    m_manager->AddModule(printer);
    m_classA.Prepare([](CScriptableModule& module) { module.OfferPrintModule(true); });
    Request(u"Printer");
    StartPanel(u"Test.Panel", 20001, u"invoke-1");
    EXPECT_TRUE(m_classA.First().ReceivedPrintableModules().empty()) << "nobody prints";
}

// FdtPrint queues pages in order, with or without a status object. Each GetDocumentation call for
// kPrintQueueFunction takes the oldest page and gives its caller kPrintTaken. It returns empty
// text and done set to false.
TEST_F(SDKModuleRegistryTest, ThePrintQueueHandsTheOldestCallerStatusFive)
{
    const plat::CComPtr<joinery::CRecordingAsyncStatus> first = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    const plat::CComPtr<joinery::CRecordingAsyncStatus> second = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    plat::CBstr printData;
    VARIANT_BOOL done = VARIANT_TRUE;
    EXPECT_EQ(m_manager->GetDocumentation(CSDKManager::kPrintQueueFunction, printData.Out(), &done), S_OK)
        << "an empty queue";

    EXPECT_EQ(m_manager->FdtPrint(plat::CBstr(u"page 1").Get(), first.Get()), S_OK) << "first";
    EXPECT_EQ(m_manager->FdtPrint(plat::CBstr(u"page 2").Get(), second.Get()), S_OK) << "second";
    // A page with no caller is still queued, so the length is 3.
    EXPECT_EQ(m_manager->FdtPrint(plat::CBstr(u"page 3").Get(), nullptr), S_OK) << "no caller";
    EXPECT_EQ(m_manager->PrintQueueLength(), 3u) << "queued";

    EXPECT_EQ(m_manager->GetDocumentation(10, printData.Out(), &done), S_OK) << "another function";
    EXPECT_EQ(m_manager->PrintQueueLength(), 3u) << "another function takes nothing";

    // The pages come out in order: page 1 goes to the first caller and page 2 to the second, and
    // page 3 has no caller to tell.
    for (std::size_t taken = 1; taken <= 3; ++taken) {
        SCOPED_TRACE(taken);
        done = VARIANT_TRUE;
        EXPECT_EQ(m_manager->GetDocumentation(CSDKManager::kPrintQueueFunction, printData.Out(), &done), S_OK);
        EXPECT_EQ(plat::BstrView(printData.Get()), u"") << "no document text";
        EXPECT_EQ(done, VARIANT_FALSE) << "not done";
        EXPECT_EQ(m_manager->PrintQueueLength(), 3 - taken) << "the oldest taken";
    }
    // Each caller heard exactly once, with no other status.
    EXPECT_EQ(first->Statuses(), (std::vector<LONG>{CSDKManager::kPrintTaken})) << "first caller";
    EXPECT_EQ(second->Statuses(), (std::vector<LONG>{CSDKManager::kPrintTaken})) << "second caller";
}

} // namespace
