// The manager's fan-outs with two SDK modules (one created) and two panels
// (one closed): connection reports, the language and the GUI lock reach
// the created SDK modules, then the running panels, in one journal.
#include "sdk/SDKManager.h"

#include "sdk/tests/SDKModulesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Only A is requested and the second panel is closed at once, so each fan-out can show that only
// created SDK modules and running panels hear it.
class SDKManagerFanOutTest : public CSDKModulesFixture {
protected:
    void SetUp() override
    {
        CSDKModulesFixture::SetUp();
        InitializeManager();
        m_manager->AddModule(SdkEntry(u"A", u"Test.ModuleA"));
        m_manager->AddModule(SdkEntry(u"B", u"Test.ModuleB"));
        Request(u"A");
        StartPanel(u"Test.Panel", 20001, u"running");
        StartPanel(u"Test.Panel", 20002, u"closed");
        // The panel is closed after it is started, so it was made and now must stay silent.
        m_manager->CloseActiveX(20002, plat::CBstr(u"closed").Get());
        ASSERT_EQ(m_panelClass.Made().size(), 2u);
        // The closed panel's call count is taken after the close, so TearDown can prove no later
        // fan-out reached it.
        m_closedCalls = m_panelClass.Made()[1]->Calls().size();
        m_journal.clear();
    }

    void TearDown() override
    {
        // This runs after every test, so every fan-out here is checked against the closed panel
        // and against B.
        EXPECT_EQ(m_panelClass.Made()[1]->Calls().size(), m_closedCalls) << "the closed panel hears nothing";
        EXPECT_TRUE(m_classB.Made().empty()) << "the module not created is not made";
        CSDKModulesFixture::TearDown();
    }

    std::size_t m_closedCalls = 0;
};

TEST_F(SDKManagerFanOutTest, ConnectionReportsReachTheLiveModulesWhenTheStateChanges)
{
    // The SDK module comes before the running panel in every fan-out that reaches anyone.
    const Strings reached{"Test.ModuleA.OnConnectionStatusChange", "Test.Panel.OnConnectionStatusChange"};
    // The steps run in order on one manager. Each one is judged against the state the previous
    // step left, so "again" means the same state twice in a row.
    const struct {
        const char* label;
        i_enumBusType busType;
        LONG state;
        Strings journal;
        std::string heard;
        bool online;
    } steps[] = {
        {"the current state reaches nobody", i_kvxbTPB, CSDKManager::kOffline, {}, "", false},
        {"connected", i_kvxbTPB, CSDKManager::kConnected, reached, "OnConnectionStatusChange(PROFIBUS, 0)", true},
        {"connected again reaches nobody", i_kvxbTPB, CSDKManager::kConnected, {}, "", true},
        {"going offline, on a bus worked out anew; the flag stays", i_kvxbTHART, CSDKManager::kGoingOffline, reached,
         "OnConnectionStatusChange(HART, 1)", true},
        {"offline clears the flag", i_kvxbTPB, CSDKManager::kOffline, reached, "OnConnectionStatusChange(PROFIBUS, 2)",
         false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        m_journal.clear();
        // The bus type is set before each report. The HART step shows the bus name is worked out
        // at each report, not kept from Initialize.
        m_context->information->busType = step.busType;
        m_manager->OnConnectionStatusChange(u"<empty>", step.state);
        EXPECT_EQ(m_journal, step.journal) << "who heard it, in order";
        // The last call text is checked only on steps that reached someone; otherwise the last
        // call is still from an earlier step.
        if (!step.heard.empty()) {
            EXPECT_EQ(m_classA.First().Calls().back(), step.heard) << "the SDK module";
            EXPECT_EQ(m_panelClass.First().Calls().back(), step.heard) << "the running panel";
        }
        // The state is kept even when the report reached nobody because it did not change.
        EXPECT_EQ(m_manager->ConnectionState(), step.state) << "the state kept";
        // Going offline leaves the flag set from the connected step; only kOffline clears it.
        EXPECT_EQ(m_manager->IsOnline(), step.online) << "the online flag";
    }
}

TEST_F(SDKManagerFanOutTest, TheLanguageReachesEveryLiveModuleAndTheLockOnlyThePanels)
{
    // The language code reaches the modules unchanged, as the "fr" in the recorded call shows.
    m_manager->OnLanguageIDChange(u"fr");
    EXPECT_EQ(m_journal, (Strings{"Test.ModuleA.OnLanguageIDChange", "Test.Panel.OnLanguageIDChange"})) << "language";
    EXPECT_EQ(m_classA.First().Calls().back(), "OnLanguageIDChange(fr)") << "the code";

    // Two of the lock members return bool and two return HRESULT. Each is wrapped to bool, so one
    // loop checks that all four are heard by the running panel and not by SDK module A.
    const struct {
        const char* label;
        std::function<bool()> send;
        const char* heard;
    } locks[] = {
        {"SendLockGUI", [&] { return m_manager->SendLockGUI(); }, "Test.Panel.LockGUI"},
        {"SendUnlockGUI", [&] { return m_manager->SendUnlockGUI(); }, "Test.Panel.UnlockGUI"},
        {"ISDKManager::LockGUI", [&] { return m_manager->LockGUI() == S_OK; }, "Test.Panel.LockGUI"},
        {"ISDKManager::UnlockGUI", [&] { return m_manager->UnlockGUI() == S_OK; }, "Test.Panel.UnlockGUI"},
    };
    for (const auto& lock : locks) {
        m_journal.clear();
        EXPECT_TRUE(lock.send()) << lock.label;
        EXPECT_EQ(m_journal, Strings{lock.heard}) << lock.label << ": the running panel alone";
    }
}

} // namespace
