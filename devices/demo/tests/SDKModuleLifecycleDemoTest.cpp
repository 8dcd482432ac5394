// The SDK manager's modules over the sample device, as the DTM drives them:
// the business object over the files variant of the sample device, whose
// data folder holds an "SDKConf.xml" of the test's, the real Context and
// the real SDK manager (Sidecar, registered as a server module), a
// scriptable module under a test ProgID and the recording frame. A
// start-up module is made while the core initialises its processing model
// and hears the connection, the language and its initialisation; the GUI
// entry's function is listed by the DTM; the module hears that the device
// goes offline when the host prepares to release the communication; and
// releasing the instance leaves no module alive and the SDK manager's
// module unloadable. Where the test itself reports the connection, the
// manager's class is registered in-process, so that the test reaches the
// object. A module of its own apartment runs on the manager's worker
// thread, reaches the DTM through the manager on the DTM's own thread, and
// its worker ends with the instance. A module's bytes travel in the saved
// instance and come back to it in the instance loaded from it.
#include "devices/demo/tests/SDKDemoFixture.h"
#include "host/dtm/FDT12BusinessObject.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/com/ByteArrayAccess.h"
#include "platform/com/ClassTable.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/ServerRegistration.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKPersistenceBlob.h"
#include "testsupport/ScriptedParentChannel.h"
#include "testsupport/platform/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char16_t kOperationState[] = u"<FDT operationPhase=\"engineering\"/>";

constexpr char kSdkConfiguration[] = R"(<?xml version="1.0"?>
<SDKConfiguration>
  <SDKModule id="A" launch="StartUp"><ProgID value="Test.ModuleA"/><Initialization value="init"/></SDKModule>
  <GUI id="Panel" functionID="20001"><ProgID value="Test.Panel"/><Label value="Extension"/></GUI>
</SDKConfiguration>
)";

class SDKModuleLifecycleDemoTest : public CSDKDemoFixture {
protected:
    SDKModuleLifecycleDemoTest() : CSDKDemoFixture("sdk-lifecycle") { }

    void SetUp() override
    {
        CComTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SetUpSampleDevice(kSdkConfiguration));
        std::string error;
        ASSERT_EQ(plat::RegisterServerModule(SIDECAR_MODULE, error), S_OK) << error;
        m_frame->CreateSchemaFolder();
        m_dtm = clsFDT12BusinessObject::Create();
    }

    void TearDown() override
    {
        ReleaseTheDtm();
        TearDownSampleDevice();
        CComTest::TearDown();
    }

    // The recording modal message objects hold their dialog providers, which
    // hold the DTM, and a bound job engine holds its DTM until the release
    // job's end: both rings are broken before the frame lets go.
    void ReleaseTheDtm()
    {
        ReleaseMessages();
        if (m_dtm)
            m_dtm->GetAsyncDataHandler()->Disconnect();
        m_dtm.Reset();
        RunLoop();
    }

    // Runs the job engine's ticks until the DTM reaches `state`.
    void RunJobsUntil(i_enumFDTDTMState state)
    {
        RunLoop();
        for (int tick = 0; tick < 50 && m_dtm->GetFdtDtmState() != state; ++tick) {
            m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs);
            RunLoop();
        }
        ASSERT_EQ(m_dtm->GetFdtDtmState(), state);
    }

    static bool SidecarLoaded()
    {
        const std::vector<std::string> loaded = plat::CClassTable::LoadedServers();
        return std::any_of(loaded.begin(), loaded.end(),
                           [](const std::string& path) { return path.ends_with("/Sidecar.so"); });
    }
};

TEST_F(SDKModuleLifecycleDemoTest, AStartUpModuleIsMadeWithTheCoreAndTheGuiEntryIsListed)
{
    UpToConfigured();
    ASSERT_EQ(m_moduleA.Made().size(), 1u) << "A made while the core initialised its processing model";
    EXPECT_EQ(m_moduleA.First().Calls(), (std::vector<std::string>{"OnConnectionStatusChange(PROFIBUS, 2)",
                                                                    "OnLanguageIDChange(en)", "Initialize(A, -1, init)",
                                                                    "OnLanguageIDChange(en)"}))
        << "offline, the core's language, its initialisation, the language relayed by the observer manager";

    plat::CBstr functions;
    ASSERT_EQ(m_dtm->GetFunctions(plat::CBstr(kOperationState).Get(), functions.Out()), S_OK);
    EXPECT_NE(plat::BstrView(functions.Get()).find(u"functionId=\"20001\""), std::u16string_view::npos)
        << "the GUI entry's function is listed";
}

TEST_F(SDKModuleLifecycleDemoTest, TheModuleHearsTheDeviceGoOfflineWhenTheHostPreparesToReleaseTheCommunication)
{
    const DWORD cookie = plat::CClassTable::RegisterInProcess(SDKManagerClassEntry());
    UpToConfigured();
    const plat::CComPtr<CScriptedParentChannel> channel = plat::CreateComObject<CScriptedParentChannel>();
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(m_dtm->SetCommunication(static_cast<IFdtCommunication*>(channel.Get()), &done), S_OK);
    ASSERT_TRUE(done);
    ASSERT_EQ(m_moduleA.Made().size(), 1u) << "A made";
    joinery::CScriptableModule& a = m_moduleA.First();

    Manager().OnConnectionStatusChange(u"<empty>", CSDKManager::kConnected);
    EXPECT_EQ(a.Calls().back(), "OnConnectionStatusChange(PROFIBUS, 0)") << "the test's connection report";

    ASSERT_EQ(m_dtm->PrepareToReleaseCommunication(&done), S_OK);
    EXPECT_TRUE(done) << "accepted in CommunicationSet";
    EXPECT_EQ(a.Calls().back(), "OnConnectionStatusChange(PROFIBUS, 1)") << "going offline";
    EXPECT_EQ(Manager().ConnectionState(), CSDKManager::kGoingOffline) << "the manager's state";

    RunLoop();
    ReleaseTheDtm();
    plat::CClassTable::RevokeInProcess(cookie);
}

TEST_F(SDKModuleLifecycleDemoTest, ReleasingTheInstanceLeavesNoModuleAlive)
{
    UpToConfigured();
    ASSERT_EQ(m_moduleA.Made().size(), 1u) << "A made";
    EXPECT_TRUE(SidecarLoaded()) << "the manager of the registered module";
    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(m_dtm->PrepareToRelease(&done), S_OK);
    ASSERT_TRUE(done);
    RunJobsUntil(i_enFDTZombie);
    ReleaseTheDtm();

    EXPECT_EQ(m_moduleA.First().RefCount(), 1) << "only the test's class holds A: the manager released it";
    CoFreeUnusedLibraries();
    EXPECT_FALSE(SidecarLoaded()) << "no object of the SDK manager's module is left";
}

class SDKModuleApartmentDemoTest : public SDKModuleLifecycleDemoTest {
protected:
    static constexpr char kApartmentConfiguration[] = R"(<?xml version="1.0"?>
<SDKConfiguration>
  <SDKModule id="A" launch="StartUp"><ProgID value="Test.ModuleA"/><Initialization value="init"/>
    <ThreadModel value="1"/></SDKModule>
</SDKConfiguration>
)";

    void SetUp() override
    {
        SDKModuleLifecycleDemoTest::SetUp();
        m_data.Write("SDKConf.xml", kApartmentConfiguration);
    }
};

TEST_F(SDKModuleApartmentDemoTest, TheModuleRunsOnTheWorkerAndReachesTheDtmOnItsThread)
{
    std::vector<std::thread::id> moduleThreads;
    std::shared_ptr<plat::CEventLoop> worker;
    HRESULT pathAnswer = E_FAIL;
    std::u16string path;
    m_moduleA.Prepare([&](joinery::CScriptableModule& module) {
        module.OnCall([&](const std::string& member) {
            if (member == "FinalRelease")
                return;
            moduleThreads.push_back(std::this_thread::get_id());
            worker = plat::CEventLoop::CurrentShared();
            if (member != "Initialize")
                return;
            plat::CBstr answer;
            pathAnswer = module.Manager()->GetInstanceRelatedPath(answer.Out());
            path = answer.Text();
        });
    });
    std::thread::id frameThread;
    m_frame->Recorder().AnswerAlways("GetInstanceRelatedPath", std::string("/plant/PT-101"));
    m_frame->Recorder().OnCall("GetInstanceRelatedPath",
                               [&](const SRecordedCall&) { frameThread = std::this_thread::get_id(); });

    UpToConfigured();
    ASSERT_EQ(m_moduleA.Made().size(), 1u) << "A made in the manager's module apartment";
    EXPECT_EQ(m_moduleA.First().Calls(), (std::vector<std::string>{"OnConnectionStatusChange(PROFIBUS, 2)",
                                                                    "OnLanguageIDChange(en)", "Initialize(A, -1, init)",
                                                                    "OnLanguageIDChange(en)"}))
        << "offline, the core's language, its initialisation, the language relayed by the observer manager";
    ASSERT_EQ(moduleThreads.size(), 4u) << "four calls";
    for (const std::thread::id thread : moduleThreads) {
        EXPECT_NE(thread, std::this_thread::get_id()) << "A ran on the worker";
        EXPECT_EQ(thread, moduleThreads[0]) << "always the same worker";
    }
    EXPECT_EQ(pathAnswer, S_OK) << "the instance path reached the module";
    EXPECT_EQ(path, u"/plant/PT-101") << "the frame's path";
    EXPECT_EQ(frameThread, std::this_thread::get_id()) << "the DTM asked the frame on its own thread";

    VARIANT_BOOL done = VARIANT_FALSE;
    ASSERT_EQ(m_dtm->PrepareToRelease(&done), S_OK);
    ASSERT_TRUE(done);
    RunJobsUntil(i_enFDTZombie);
    ReleaseTheDtm();
    ASSERT_TRUE(worker) << "the worker's loop";
    EXPECT_FALSE(worker->Post([] {})) << "releasing the instance ended the worker";
    EXPECT_EQ(m_moduleA.First().RefCount(), 1) << "only the test's class holds A";
    m_moduleA.First().OnCall({});
    m_moduleA.Prepare({});
}

class SDKModulePersistenceDemoTest : public SDKModuleLifecycleDemoTest {
protected:
    static constexpr char kPersistenceConfiguration[] = R"(<?xml version="1.0"?>
<SDKConfiguration>
  <SDKModule id="A" launch="StartUp"><ProgID value="Test.ModuleA"/><UsesImportExport value="1"/></SDKModule>
</SDKConfiguration>
)";

    void SetUp() override
    {
        SDKModuleLifecycleDemoTest::SetUp();
        std::string error;
        ASSERT_EQ(plat::RegisterServerModule(HOSTKIT_MODULE, error), S_OK) << error;
        m_data.Write("SDKConf.xml", kPersistenceConfiguration);
    }
};

TEST_F(SDKModulePersistenceDemoTest, ASavedInstanceCarriesTheModulesBytesAndALoadedOneHandsThemBack)
{
    m_moduleA.Prepare([](joinery::CScriptableModule& module) {
        module.ScriptPersistentData(plat::ByteArrayVariant({0xA1, 0xB2}));
    });
    UpToConfigured();
    ASSERT_EQ(m_moduleA.Made().size(), 1u) << "A made";
    const auto saved = plat::CreateComObject<plat::CPropertyBag>();
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->Save(saved.Get(), TRUE, TRUE), S_OK) << "save";
    plat::CVariant blob;
    ASSERT_EQ(saved->Read(u"SDKManagerPersistent", &blob, nullptr), S_OK) << "the manager's property";
    EXPECT_EQ(CSDKPersistenceBlob::Read(blob), (std::vector<SSDKPersistentEntry>{{"A", {0xA1, 0xB2}}}))
        << "A's bytes in the saved instance";
    ReleaseTheDtm();

    m_moduleA.Prepare({});
    m_dtm = clsFDT12BusinessObject::Create();
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->InitNew(), S_OK) << "InitNew";
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->Load(saved.Get(), nullptr), S_OK) << "load";
    ASSERT_EQ(m_moduleA.Made().size(), 2u) << "A made again for the loaded instance";
    const auto& received = m_moduleA.Made()[1]->ReceivedPersistentData();
    ASSERT_FALSE(received.empty()) << "the loaded A was given data";
    EXPECT_EQ(plat::BytesOfVariant(received.back()), (std::vector<std::uint8_t>{0xA1, 0xB2})) << "its own bytes";
}

} // namespace
