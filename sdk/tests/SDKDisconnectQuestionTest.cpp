// The disconnect questions and the going-offline report, as one table of
// cases over a created SDK module A (and B where a case needs a second)
// and a running panel, on a virtual clock: the rounds' pauses in no real
// time, the answer, and who heard what.
#include "sdk/SDKManager.h"

#include "sdk/QuestionRound.h"
#include "sdk/tests/SDKModulesFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using joinery::CScriptableModule;
using Strings = std::vector<std::string>;

// The case lambdas take the fixture by reference, so the protected module classes are made public
// for them.
class SDKDisconnectQuestionTest : public CSDKModulesFixture {
public:
    // For the case table's scripts.
    using CSDKModulesFixture::m_classA;
    using CSDKModulesFixture::m_classB;
    using CSDKModulesFixture::m_panelClass;

    // A fresh manager with the modules the case asks for; the journal and
    // the pauses start empty.
    void Prepare(bool sdkModules, bool panel)
    {
        // Each case gets a new manager, so a connection state, modules or answers from an earlier
        // case cannot carry over.
        m_manager = plat::CreateComObject<CSDKManager>();
        InitializeManager();
        if (sdkModules) {
            m_manager->AddModule(SdkEntry(u"A", u"Test.ModuleA"));
            m_manager->AddModule(SdkEntry(u"B", u"Test.ModuleB"));
            // Both entries are requested, so both SDK modules are made and take part in the
            // rounds.
            Request(u"A");
            Request(u"B");
        }
        if (panel)
            StartPanel(u"Test.Panel", 20001, u"running");
        // The journal and the recorded pauses are cleared after setup, so each case compares only
        // what its own act caused.
        m_journal.clear();
        m_clock.sleeps.clear();
    }

    // The answers are captured by value, because the lambda runs later, when the class makes a
    // module. This is why a case scripts its classes before Prepare makes the modules.
    static void AnswerDisconnect(joinery::CScriptableModuleClass& modules, std::vector<LONG> answers)
    {
        modules.Prepare([answers](CScriptableModule& module) { module.AnswerQueryDisconnect(answers); });
    }
};

// Counted rounds are separated by one pause each, so N rounds give N-1 pauses of kRoundPauseMs;
// the case labels call this nine.
const std::vector<std::uint32_t> kNinePauses(CQuestionRound::kCountedRounds - 1, CQuestionRound::kRoundPauseMs);

TEST_F(SDKDisconnectQuestionTest, QuestionsAndTheGoingOfflineReport)
{
    using Fixture = SDKDisconnectQuestionTest;
    // The expected order of one fan-out: the SDK modules first to last, then the panel.
    const Strings bothHear{"Test.ModuleA.OnConnectionStatusChange", "Test.ModuleB.OnConnectionStatusChange",
                           "Test.Panel.OnConnectionStatusChange"};
    // Each case's script shapes the module classes before they are made, and act returns the
    // answer to compare. Acts that have no answer return nullopt.
    const struct {
        const char* label;
        bool modules;
        bool panel;
        std::function<void(Fixture&)> script;
        std::function<std::optional<bool>(CSDKManager&)> act;
        std::optional<bool> answer;
        std::vector<std::uint32_t> pauses;
        Strings journal;
    } cases[] = {
        {"no module and no panel: true at once", false, false, [](Fixture&) {},
         [](CSDKManager& m) { return m.QueryDisconnect(); }, true, {}, {}},
        {"all agree: one question each", true, true, [](Fixture&) {}, [](CSDKManager& m) { return m.QueryDisconnect(); },
         true, {}, {"Test.ModuleA.QueryDisconnect", "Test.ModuleB.QueryDisconnect", "Test.Panel.QueryDisconnect"}},
        {"a module answering 1 to every question: nine pauses and false", true, false,
         [](Fixture& f) { AnswerDisconnect(f.m_classA, {1}); }, [](CSDKManager& m) { return m.QueryDisconnect(); },
         false, kNinePauses, {}},
        {"a running panel answering 1: false too", false, true,
         [](Fixture& f) { AnswerDisconnect(f.m_panelClass, {1}); }, [](CSDKManager& m) { return m.QueryDisconnect(); },
         false, kNinePauses, {}},
        {"both rounds run out: nine pauses each", true, true,
         [](Fixture& f) {
             // B and the panel each refuse in their own round, so two full runs of pauses follow
             // one after the other: twice the single count.
             AnswerDisconnect(f.m_classB, {2});
             AnswerDisconnect(f.m_panelClass, {1});
         },
         [](CSDKManager& m) { return m.QueryDisconnect(); }, false,
         std::vector<std::uint32_t>(2 * kNinePauses.size(), CQuestionRound::kRoundPauseMs), {}},
        {"ask again twice, then agreed: no pause", true, false, [](Fixture& f) { AnswerDisconnect(f.m_classA, {3, 3, 0}); },
         [](CSDKManager& m) { return m.QueryDisconnect(); }, true, {},
         {"Test.ModuleA.QueryDisconnect", "Test.ModuleB.QueryDisconnect", "Test.ModuleA.QueryDisconnect",
          "Test.ModuleB.QueryDisconnect", "Test.ModuleA.QueryDisconnect", "Test.ModuleB.QueryDisconnect"}},
        {"ask again for ever: the rounds still end", true, false, [](Fixture& f) { AnswerDisconnect(f.m_classA, {3}); },
         [](CSDKManager& m) { return m.QueryDisconnect(); }, false, kNinePauses, {}},
        {"a module that throws counts as agreed and the round goes on", true, false,
         [](Fixture& f) {
             // A would refuse with 1, but its QueryDisconnect call throws first. So the agreement,
             // with no pause and only B in the journal, comes from the throw being counted as
             // agreed, not from the scripted answer.
             f.m_classA.Prepare([](CScriptableModule& module) {
                 module.AnswerQueryDisconnect({1});
                 module.OnCall([](const std::string& member) {
                     if (member == "QueryDisconnect")
                         throw std::runtime_error("module failed");
                 });
             });
         },
         [](CSDKManager& m) { return m.QueryDisconnect(); }, true, {}, {"Test.ModuleB.QueryDisconnect"}},
        {"an unchanged connection report reaches nobody", true, true, [](Fixture&) {},
         [](CSDKManager& m) {
             // The new manager starts offline, so reporting kOffline changes nothing and nobody
             // hears it.
             m.OnConnectionStatusChange(u"<empty>", CSDKManager::kOffline);
             return std::nullopt;
         },
         std::nullopt, {}, {}},
        {"Disconnecting offline does nothing", true, true, [](Fixture&) {},
         [](CSDKManager& m) {
             m.Disconnecting();
             return std::nullopt;
         },
         std::nullopt, {}, {}},
        {"Disconnecting online: going offline to every live module", true, true, [](Fixture&) {},
         [](CSDKManager& m) {
             // Going connected fans out once, then Disconnecting fans out going-offline once more,
             // which gives the two copies of bothHear expected below. The answer checks both the
             // state and the cleared online flag.
             m.OnConnectionStatusChange(u"<empty>", CSDKManager::kConnected);
             m.Disconnecting();
             return std::optional<bool>(m.ConnectionState() == CSDKManager::kGoingOffline && !m.IsOnline());
         },
         true, {}, [&] {
             Strings twice = bothHear;
             twice.insert(twice.end(), bothHear.begin(), bothHear.end());
             return twice;
         }()},
        {"after Disconnecting a report of state 2 reaches the modules again", true, true, [](Fixture&) {},
         [](CSDKManager& m) {
             m.OnConnectionStatusChange(u"<empty>", CSDKManager::kConnected);
             m.Disconnecting();
             // kOffline differs from the going-offline state left by Disconnecting, so this report
             // fans out a third time.
             m.OnConnectionStatusChange(u"<empty>", CSDKManager::kOffline);
             return std::optional<bool>(m.ConnectionState() == CSDKManager::kOffline);
         },
         true, {}, [&] {
             Strings thrice;
             for (int i = 0; i < 3; ++i)
                 thrice.insert(thrice.end(), bothHear.begin(), bothHear.end());
             return thrice;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The script must run before Prepare, because the class-level Prepare applies only to
        // modules made afterwards.
        c.script(*this);
        Prepare(c.modules, c.panel);
        const std::uint64_t before = m_clock.NowMs();
        const std::optional<bool> answer = c.act(*m_manager);
        EXPECT_EQ(answer, c.answer) << "answer";
        EXPECT_EQ(m_clock.sleeps, c.pauses) << "pauses";
        // Each expected pause is exactly kRoundPauseMs, so the virtual time must advance by count
        // times pause. Any sleep outside the rounds would show here.
        EXPECT_EQ(m_clock.NowMs() - before, c.pauses.size() * CQuestionRound::kRoundPauseMs) << "virtual time";
        // When the rounds run out, the case lists no journal, so the journal is left unchecked.
        if (!c.journal.empty() || c.pauses.empty()) {
            EXPECT_EQ(m_journal, c.journal) << "who was asked or told";
        }
        // The scripts are cleared, so the next case's modules are made plain.
        for (joinery::CScriptableModuleClass* modules : {&m_classA, &m_classB, &m_panelClass})
            modules->Prepare(nullptr);
    }
}

} // namespace
