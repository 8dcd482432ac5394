// Extension modules on the sample device's connection: the wrapper attached
// to the simulated DP-V1 channel hands its proxy to the SDK manager, modules
// take communication servers from it, and one of them at a time holds
// exclusive communication while the others' requests, the wrapper's
// included, wait; on the thread's loop and virtual time.
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "devices/demo/tests/CommWrapperDemoFixture.h"
#include "host/comm/SDKCommServ.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/joinery/testing/ScriptedCommClient.h"
#include "testsupport/RecordingSDKManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace sampleimage;
using joinery::CRecordingAsyncStatus;
using joinery::CRecordingProtocolData;
using joinery::CScriptedCommClient;
using Statuses = std::vector<LONG>;

// The module's record at slot 1, index 29, read directly through the modules' servers; SetUp puts
// it into the simulated image.
constexpr std::int32_t kModuleSlot = 1;
constexpr std::int32_t kModuleIndex = 29;
const CDeviceImage::CBytes kModuleRecord {0x12, 0x34, 0x56};
// The sensor high limit at slot 2, index 25. The wrapper's own read goes here, which is how the
// first test tells that read apart on the channel.
constexpr std::int32_t kTransducerSlot = 2;
constexpr std::int32_t kSensorHiLimIndex = 25;

// An extension module as the SDK manager hosts it: its client attached to
// a communication server of the proxy.
struct SModule {
    // Filled by CreateCommServer in NewModule, where the scripted client is attached to it.
    plat::CComPtr<ISDKCommServer> server;
    plat::CComPtr<CScriptedCommClient> client = plat::CreateComObject<CScriptedCommClient>();
};

class ExclusiveCommunicationDemoTest : public CCommWrapperDemoFixture {
protected:
    void SetUp() override
    {
        // Base setup runs first, so m_channel exists before its image is filled.
        CCommWrapperDemoFixture::SetUp();
        m_channel->Image().Put(kModuleSlot, kModuleIndex, kModuleRecord);
        m_channel->Image().Put(kTransducerSlot, kSensorHiLimIndex, kFloat1500);
    }

    // Attached and connected, the device checked: online.
    void StartOnline()
    {
        StartAttached(u"PT-101");
        Connect();
        ASSERT_EQ(State(), DTMOnlineStateConnected);
        PutState("__KVX__FDTDTMState", i_enFDTOnline);
    }

    // The first manager made since m_sdk was registered; at() throws when none was made.
    CRecordingSDKManager& Manager() { return *m_sdk.Made().at(0); }
    // The communication module the manager was given last; null when it was cleared.
    ICommunicationSDK* CommModule()
    {
        const SRecordedCall* call = Manager().Calls().Last("SetCommModule");
        return call ? static_cast<ICommunicationSDK*>(call->objects.at(0)) : nullptr;
    }
    // Uses EXPECT rather than ASSERT so it can return: without a communication module the result
    // has a null server. Otherwise it makes a server from the module the manager holds and
    // attaches the client to it.
    SModule NewModule()
    {
        SModule module;
        ICommunicationSDK* communication = CommModule();
        EXPECT_NE(communication, nullptr);
        if (!communication)
            return module;
        EXPECT_EQ(communication->CreateCommServer(module.server.Out()), S_OK);
        EXPECT_EQ(module.server->Attach(module.client.Get()), S_OK);
        return module;
    }
    // A fresh recorder per request keeps each request's status sequence separate.
    static plat::CComPtr<CRecordingAsyncStatus> NewStatus() { return plat::CreateComObject<CRecordingAsyncStatus>(); }
    static plat::CVariant Holding(CRecordingProtocolData* data) { return plat::CVariant(static_cast<IDispatch*>(data)); }
    static std::u16string UserId(const SModule& module)
    {
        // Unchecked cast: the server must be a clsSDKCommServ.
        return static_cast<clsSDKCommServ*>(module.server.Get())->UserID();
    }

    IDataStore& Online() { return *Core().getDataStore(i_ddmaTOnline); }
    CDDDefinition Def(demo::EDemoObjectId id) { return *Online().GetDefinitionById(id); }
    // The device name the Context reports; the timeout test uses it as the device-specific
    // registry key below the common key.
    std::u16string DeviceName()
    {
        plat::CComPtr<IDDInformation> information;
        EXPECT_EQ(m_context->get_Information(information.Out()), S_OK);
        plat::CBstr name;
        EXPECT_EQ(information->get_DeviceName(name.Out()), S_OK);
        return name.Text();
    }

    // Registered before the Context makes its manager.
    CRecordingSDKManager::CRegistration m_sdk;
};

TEST_F(ExclusiveCommunicationDemoTest, ModulesTakeTurnsWithExclusiveCommunicationAndTheWrappersReadWaitsItsTurn)
{
    StartOnline();
    ASSERT_EQ(CommModule(), static_cast<ICommunicationSDK*>(m_wrapper->Proxy())) << "the manager holds the proxy";
    SModule a = NewModule();
    SModule b = NewModule();

    // A asks first and is granted at once: its status sequence is 2 then 5, the same one B gets
    // later when it is granted.
    const auto grantA = NewStatus();
    ASSERT_EQ(a.server->RequestExclusive(grantA.Get()), S_OK);
    RunLoop();
    EXPECT_EQ(grantA->Statuses(), (Statuses{2, 5}));
    EXPECT_TRUE(m_wrapper->IsExclusiveCommunication());

    // The wrapper's asynchronous read and B's request wait while A holds it.
    const std::size_t before = m_channel->RequestCount();
    // Started asynchronously so the test keeps control while the read is parked; its request key
    // is then used to find it among the suspended jobs.
    ASSERT_EQ(Model().AsyncExecuteTransactionStart(
                  i_ddmaTOnline, Model().FindReadCommand(i_ddmaTOnline, Def(demo::kSensorHiLim), nullptr)),
              i_BI_SUCCESS);
    const std::u16string wrapperRead = m_wrapper->RequestsInProgress().FirstKey();
    const auto grantB = NewStatus();
    ASSERT_EQ(b.server->RequestExclusive(grantB.Get()), S_OK);
    RunLoop();
    EXPECT_EQ(m_channel->RequestCount(), before) << "nothing reached the channel";
    EXPECT_TRUE(m_wrapper->Proxy()->SuspendedJobs().Exists(wrapperRead));
    // Two parked jobs: the wrapper's read and B's exclusive request.
    EXPECT_EQ(m_wrapper->Proxy()->SuspendedJobs().Count(), 2u);
    EXPECT_EQ(grantB->Statuses(), (Statuses{2}));

    // A reads slot 1, index 29 alone.
    const auto readA = NewStatus();
    // While A holds exclusive communication its own read passes: the channel count rises by
    // exactly one and the response carries kModuleRecord.
    const auto data = CRecordingProtocolData::Read(kModuleSlot, kModuleIndex);
    ASSERT_EQ(a.server->AsynchronousTransaction(readA.Get(), Holding(data.Get())), S_OK);
    RunLoop();
    EXPECT_EQ(data->ResponseBytes(), kModuleRecord);
    EXPECT_EQ(readA->LastPutAtSlot(15)->value.boolVal, VARIANT_TRUE);
    EXPECT_EQ(readA->Statuses(), (Statuses{2, 5}));
    EXPECT_EQ(m_channel->RequestCount(), before + 1);

    // At A's release the wrapper's read goes out before B is granted.
    std::optional<std::u16string> sentWhenBWasGranted;
    // Records the channel's last request at the moment B's status 5 is put, so the check below
    // shows what had been sent before B was granted.
    grantB->OnPut([&](const joinery::SStatusPut& put) {
        if (put.member == u"putStatus" && put.value.lVal == 5)
            sentWhenBWasGranted = m_channel->LastRequest();
    });
    ASSERT_EQ(a.server->ReleaseExclusive(), S_OK);
    RunLoop();
    ASSERT_TRUE(sentWhenBWasGranted);
    EXPECT_NE(sentWhenBWasGranted->find(u"slot=\"2\" index=\"25\""), std::u16string::npos)
        << "the wrapper's parked read went out first";
    EXPECT_EQ(grantB->Statuses(), (Statuses{2, 5}));
    EXPECT_EQ(grantB->LastPutAtSlot(15)->value.boolVal, VARIANT_TRUE);
    EXPECT_EQ(m_wrapper->Proxy()->ExclusiveUserID(), UserId(b));
    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty()) << "the wrapper's read was answered";

    // B cancels its read while it is at the channel.
    const auto readB = NewStatus();
    const auto cancelled = CRecordingProtocolData::Read(kModuleSlot, kModuleIndex);
    ASSERT_EQ(b.server->AsynchronousTransaction(readB.Get(), Holding(cancelled.Get())), S_OK);
    // One pump only, so the cancel status arrives while the read is still at the channel rather
    // than after its answer.
    m_loop.PumpOnce();
    readB->putStatus(clsSDKCommServ::kStatusCancelRequested);
    RunLoop();
    EXPECT_EQ(readB->Statuses(), (Statuses{2, 3, 4}));
    EXPECT_TRUE(cancelled->Puts().empty()) << "no data";
    // Neither module's client was called anywhere in the exchange.
    EXPECT_TRUE(a.client->Calls().empty());
    EXPECT_TRUE(b.client->Calls().empty());
}

TEST_F(ExclusiveCommunicationDemoTest, TakingTheChannelAwayEndsASynchronousReadAtOnceAndReleasesTheModules)
{
    StartOnline();
    SModule module = NewModule();
    // The channel stays silent, so the synchronous read would wait; the detach is posted to the
    // loop and runs while ExecuteTransaction waits.
    m_channel->putSilent(true);
    m_loop.Post([this] { m_wrapper->putref_FDTCommunication(nullptr); });
    const std::unique_ptr<CDDTransactionDef> transaction =
        Model().FindReadCommand(i_ddmaTOnline, Def(demo::kSensorHiLim), nullptr);
    const std::uint32_t started = plat::CClock::TickCount();

    EXPECT_EQ(Model().ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_ABORT);

    // The clock is virtual, so zero elapsed ticks means no time-out fired.
    EXPECT_EQ(plat::CClock::TickCount() - started, 0u) << "at once, not after a time-out";
    EXPECT_EQ(transaction->getCommunicationResult(), i_BI_ABORT);
    EXPECT_EQ(CommModule(), nullptr) << "the manager no longer holds the proxy";
    // The module's client is told its server was released. A later transaction on that server
    // still returns S_OK from the call but gets -1 as both statuses.
    EXPECT_EQ(module.client->Calls(), (std::vector<std::string>{"OnCommServerReleased"}));
    const auto status = NewStatus();
    ASSERT_EQ(module.server->AsynchronousTransaction(
                  status.Get(), Holding(CRecordingProtocolData::Read(kModuleSlot, kModuleIndex).Get())),
              S_OK);
    EXPECT_EQ(status->Statuses(), (Statuses{-1, -1}));
}

TEST_F(ExclusiveCommunicationDemoTest, TheExclusiveTimeOutIsReadOnceFromTheDeviceKeyThenTheCommonKey)
{
    // The common key. The device key below it is named by DeviceName, and its value of 3000 wins
    // over the common 10000.
    const std::u16string common = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
    StartAttached(u"PT-101");
    const std::u16string device = common + u"\\" + DeviceName();
    m_registry.CreateKey(device);
    m_registry.SetValue(common, u"ExclusiveCommunicationTimeout", plat::CRegistryValue::FromDWord(10000));
    m_registry.SetValue(device, u"ExclusiveCommunicationTimeout", plat::CRegistryValue::FromDWord(3000));
    // The setting is read at connect; before that the proxy reports -1.
    EXPECT_EQ(m_wrapper->Proxy()->ExclusiveTimeout(), -1) << "not before the first connect";
    Connect();
    ASSERT_EQ(State(), DTMOnlineStateConnected);
    PutState("__KVX__FDTDTMState", i_enFDTOnline);
    EXPECT_EQ(m_wrapper->Proxy()->ExclusiveTimeout(), 3000);
    // Set to 0 after the connect; the later check still sees 3000, since the value is not read
    // again.
    m_registry.SetValue(device, u"ExclusiveCommunicationTimeout", plat::CRegistryValue::FromDWord(0));

    SModule module = NewModule();
    ASSERT_EQ(module.server->RequestExclusive(NewStatus().Get()), S_OK);
    RunLoop();
    // Made silent after the grant, so only the module's read goes unanswered.
    m_channel->putSilent(true);
    const auto status = NewStatus();
    const auto data = CRecordingProtocolData::Read(kModuleSlot, kModuleIndex);
    ASSERT_EQ(module.server->AsynchronousTransaction(status.Get(), Holding(data.Get())), S_OK);
    RunLoop();
    m_clock.Advance(3000);
    EXPECT_EQ(status->Statuses(), (Statuses{2})) << "still waiting at 3000 ms";

    // 4000 ms in all, past the 3000 ms limit. The loop then runs the time-out, and the read ends
    // with error bytes and no response data.
    m_clock.Advance(1000);
    RunLoop();

    EXPECT_EQ(m_wrapper->Proxy()->ExclusiveTimeout(), 3000) << "read once, at the first connect";
    EXPECT_EQ(status->Statuses(), (Statuses{2, 5}));
    EXPECT_EQ(data->ErrorBytes(), (CDeviceImage::CBytes{0xFF, 0xFF, 0xFF, 0xFD})) << "Timeout, -3";
    EXPECT_TRUE(data->ResponseBytes().empty());
}

TEST_F(ExclusiveCommunicationDemoTest, WithoutTheSettingNoModulesRequestTimesOutUnderExclusiveCommunication)
{
    StartOnline();
    // With no key in the registry the timeout stays -1 even after connecting.
    EXPECT_EQ(m_wrapper->Proxy()->ExclusiveTimeout(), -1);
    SModule module = NewModule();
    ASSERT_EQ(module.server->RequestExclusive(NewStatus().Get()), S_OK);
    RunLoop();
    m_channel->putSilent(true);
    const auto status = NewStatus();
    ASSERT_EQ(module.server->AsynchronousTransaction(
                  status.Get(), Holding(CRecordingProtocolData::Read(kModuleSlot, kModuleIndex).Get())),
              S_OK);
    RunLoop();

    // 30000 ms pass with the read unanswered, and the status sequence does not move.
    m_clock.Advance(30000);
    RunLoop();

    EXPECT_EQ(status->Statuses(), (Statuses{2})) << "only the general time-out applies";
}

} // namespace
