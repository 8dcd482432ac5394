// Exclusive communication of an extension module end to end: the business
// object online over the sample device's simulated DP-V1 channel, the real
// SDK manager with its observer manager observing online variables, and
// module A, which takes a communication server from the manager, holds
// exclusive communication while it reads a record of its own, and gives it
// back; the observed variables are read again afterwards unless the
// device's setting disables it.
#include "devices/demo/tests/SDKOnlineDemoFixture.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/joinery/testing/ScriptedCommClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using joinery::CRecordingAsyncStatus;
using joinery::CRecordingProtocolData;
using joinery::CScriptedCommClient;
using Statuses = std::vector<LONG>;
using Values = std::vector<float>;

constexpr std::int32_t kModuleSlot = 1;
constexpr std::int32_t kModuleIndex = 29;
const CDeviceImage::CBytes kModuleRecord{0x12, 0x34, 0x56};
constexpr std::int32_t kFilterTimeSlot = 3;
constexpr std::int32_t kFilterTimeIndex = 32;
// Long enough for any read to end and for full observer cycles.
constexpr int kSettleCycles = 10;

class SDKExclusiveCommunicationDemoTest : public CSDKOnlineDemoFixture {
protected:
    // The device's own key: the settings are read under the device name.
    static constexpr char16_t kSettingsKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PA Pressure Demo";

    void SetUp() override
    {
        CSDKOnlineDemoFixture::SetUp();
        m_channel->Image().Put(kModuleSlot, kModuleIndex, kModuleRecord);
        m_channel->Image().Put(kFilterTimeSlot, kFilterTimeIndex, Float(0.5F));
    }

    void DisableRefresh()
    {
        m_registry.CreateKey(kSettingsKey);
        m_registry.SetValue(kSettingsKey, u"SDKExclusiveCommDisableRefresh", plat::CRegistryValue::FromDWord(1));
    }

    // Online, the filter time observed; module A holds exclusive
    // communication (statuses 2, 2 and 5 with True) and reads its record
    // while the observers stand still, the filter time changes in the
    // device meanwhile, and A releases. Answers the device's requests after
    // the release.
    std::size_t RunAnExclusivePhase()
    {
        UpToCommunicationSet();
        GoOnline();
        m_filterTime = &ObserveOnline(u"AI_PV_FTIME");
        RunCycles(kSettleCycles);
        EXPECT_EQ(LastValue(), 0.5F) << "the observed value";

        plat::CComPtr<ISDKCommServer> server;
        EXPECT_EQ(ManagerOfA().CreateCommunicationObject(server.Out()), S_OK) << "CreateCommunicationObject";
        if (!server)
            return 0;
        const auto client = plat::CreateComObject<CScriptedCommClient>();
        EXPECT_EQ(server->Attach(client.Get()), S_OK) << "Attach";
        const auto grant = plat::CreateComObject<CRecordingAsyncStatus>();
        EXPECT_EQ(server->RequestExclusive(grant.Get()), S_OK) << "RequestExclusive";
        RunLoop();
        EXPECT_EQ(grant->Statuses(), (Statuses{2, 2, 5})) << "queued, accepted, granted";
        const joinery::SStatusPut* result = grant->LastPutAtSlot(15);
        EXPECT_TRUE(result && result->value.boolVal == VARIANT_TRUE) << "granted with True";
        EXPECT_TRUE(Manager().IsExclusiveActive()) << "A holds";

        m_channel->Image().Put(kFilterTimeSlot, kFilterTimeIndex, Float(0.75F));
        const std::size_t handedBefore = m_filterTime->values->size();
        const std::size_t requestsBefore = m_channel->RequestCount();
        const auto read = plat::CreateComObject<CRecordingAsyncStatus>();
        const auto data = CRecordingProtocolData::Read(kModuleSlot, kModuleIndex);
        EXPECT_EQ(server->AsynchronousTransaction(read.Get(), plat::CVariant(static_cast<IDispatch*>(data.Get()))),
                  S_OK)
            << "A's read";
        RunCycles(kSettleCycles);
        EXPECT_EQ(read->Statuses(), (Statuses{2, 5})) << "A's read done";
        EXPECT_EQ(data->ResponseBytes(), kModuleRecord) << "A's record";
        EXPECT_EQ(m_channel->RequestCount(), requestsBefore + 1) << "only A's read reached the device";
        EXPECT_EQ(m_filterTime->values->size(), handedBefore) << "the observers stood still";

        EXPECT_EQ(server->ReleaseExclusive(), S_OK) << "A releases";
        EXPECT_FALSE(Manager().IsExclusiveActive()) << "nobody holds";
        const std::size_t requestsAtRelease = m_channel->RequestCount();
        RunCycles(kSettleCycles);
        EXPECT_GT(m_filterTime->values->size(), handedBefore) << "the observers run again";
        EXPECT_EQ(server->Detach(), S_OK) << "Detach";
        return m_channel->RequestCount() - requestsAtRelease;
    }

    float LastValue() const
    {
        return m_filterTime && !m_filterTime->values->empty() ? m_filterTime->values->back() : -1.0F;
    }

    SObserved* m_filterTime = nullptr;
};

TEST_F(SDKExclusiveCommunicationDemoTest, AfterTheReleaseTheObservedVariableIsReadAgain)
{
    EXPECT_EQ(RunAnExclusivePhase(), 1u) << "one read after the release";
    EXPECT_EQ(LastValue(), 0.75F) << "the device's new value";
}

TEST_F(SDKExclusiveCommunicationDemoTest, TheDevicesSettingKeepsTheObservedVariableAsItWas)
{
    DisableRefresh();
    EXPECT_EQ(RunAnExclusivePhase(), 0u) << "no read after the release";
    EXPECT_TRUE(Manager().IsRefreshDisabled()) << "the device's setting";
    EXPECT_EQ(LastValue(), 0.5F) << "the stored value";
}

} // namespace
