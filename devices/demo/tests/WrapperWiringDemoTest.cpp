// How the communication wrapper is wired to the frame and the SDK manager
// on the sample device's Context: its per-device settings, the channel
// attached and taken away (the proxy, the business object's forwarding, the
// manager's communication module, the online state), the container's schema
// folder, and the records in progress when the channel goes.
#include "core/model/DDTransactionDef.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "devices/demo/tests/CommWrapperDemoFixture.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RecordingSDKManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Shared settings key. A device's own key is this key, a backslash and the device name.
constexpr char16_t kCommonKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

class WrapperWiringDemoTest : public CCommWrapperDemoFixture {
protected:
    // The first manager recorded through m_sdk. at(0) throws if no manager was made.
    CRecordingSDKManager& Manager() { return *m_sdk.Made().at(0); }
    // The modules the manager was given, in order; null for a cleared one.
    std::vector<void*> CommModules()
    {
        // Collects the first object argument of each SetCommModule call, in call order, so the
        // last entry is the module currently set.
        std::vector<void*> modules;
        for (const SRecordedCall& call : Manager().Calls().Calls())
            if (call.name == "SetCommModule")
                modules.push_back(call.objects.at(0));
        return modules;
    }
    std::u16string DeviceKey()
    {
        plat::CComPtr<IDDInformation> information;
        EXPECT_EQ(m_context->get_Information(information.Out()), S_OK);
        plat::CBstr name;
        EXPECT_EQ(information->get_DeviceName(name.Out()), S_OK);
        // For a device named D, the key is the common key, a backslash and D.
        return std::u16string(kCommonKey) + u"\\" + name.Text();
    }
    void PutSetting(const std::u16string& key, const char16_t* name, std::optional<DWORD> value)
    {
        // CreateKey runs first, so the key exists whether the value is then set or, for nullopt,
        // deleted.
        m_registry.CreateKey(key);
        if (value)
            m_registry.SetValue(key, name, plat::CRegistryValue::FromDWord(*value));
        else
            m_registry.DeleteValue(key, name);
    }

    // Records each SDK manager made while the test runs.
    CRecordingSDKManager::CRegistration m_sdk;
};

TEST_F(WrapperWiringDemoTest, SettingsComeFromTheDeviceKeyThenTheCommonKey)
{
    MakeWrapper();
    const std::u16string device = DeviceKey();
    struct SCase {
        const char* label;
        std::optional<DWORD> deviceValue;
        std::optional<DWORD> commonValue;
        bool on;
    } const cases[] = {
        {"missing", std::nullopt, std::nullopt, true},
        {"1 under the common key", std::nullopt, 1, true},
        {"0 under the device key wins over 1", 0, 1, false},
        {"1 under the device key wins over 0", 1, 0, true},
        {"2 is not on", 2, std::nullopt, false},
    };
    for (const SCase& c : cases) {
        PutSetting(device, u"AutoReconnect", c.deviceValue);
        PutSetting(kCommonKey, u"AutoReconnect", c.commonValue);
        PutSetting(device, u"DoNotCheckIndexDuringMapBlockAddress", c.deviceValue);
        PutSetting(kCommonKey, u"DoNotCheckIndexDuringMapBlockAddress", c.commonValue);
        // SetContext is called again for every row, because the wrapper takes its settings when it
        // is given a Context.
        m_wrapper->SetContext(m_context.Get());
        EXPECT_EQ(m_wrapper->AutoReconnectOn(), c.on) << c.label;
        // The skip flag has the opposite sense. A device value decides if present, and checking
        // stays on only for 0. Otherwise checking stays on when the common value is missing or 0.
        // Example: device missing and common 1 turns checking off, while AutoReconnect is on.
        const bool checkIndex = c.deviceValue ? *c.deviceValue == 0 : !c.commonValue || *c.commonValue == 0;
        EXPECT_EQ(m_wrapper->CheckIndexDuringMapBlock(), checkIndex) << c.label;
    }
    // With no Context, no setting is read and AutoReconnect falls back to on. The Context is then
    // restored.
    m_wrapper->SetContext(nullptr);
    EXPECT_TRUE(m_wrapper->AutoReconnectOn()) << "without a context the default";
    m_wrapper->SetContext(m_context.Get());
}

TEST_F(WrapperWiringDemoTest, AttachingMakesTheProxyOnceAndDetachingLetsEveryoneGo)
{
    MakeWrapper();
    // The state starts as no connection, so the move to not connected below comes from attaching.
    PutState("__KVX__DTMOnlineState", DTMOnlineStateNoConnection);

    ASSERT_EQ(m_wrapper->putref_FDTCommunication(m_channel.Get()), S_OK);
    clsFDTComm* proxy = m_wrapper->Proxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(State(), DTMOnlineStateNotConnected);
    EXPECT_EQ(m_business->EventSink(), static_cast<IFdtCommunicationEvents*>(proxy)) << "the channel's events reach the proxy";
    // The manager has been given exactly one module so far: the proxy, seen through its
    // ICommunicationSDK side.
    EXPECT_EQ(CommModules(), (std::vector<void*>{static_cast<ICommunicationSDK*>(proxy)}));
    plat::CComPtr<IFdtCommunication> answered;
    ASSERT_EQ(m_wrapper->get_FDTCommunication(answered.Out()), S_OK);
    EXPECT_EQ(answered.Get(), static_cast<IFdtCommunication*>(proxy));

    ASSERT_EQ(m_wrapper->putref_FDTCommunication(m_channel.Get()), S_OK);
    EXPECT_EQ(m_wrapper->Proxy(), proxy) << "attaching twice keeps the proxy";

    // Detaching clears the proxy, resets the online state, drops the business object's event sink,
    // stops connection checking and clears the manager's module.
    ASSERT_EQ(m_wrapper->putref_FDTCommunication(nullptr), S_OK);
    EXPECT_EQ(m_wrapper->Proxy(), nullptr);
    EXPECT_EQ(State(), DTMOnlineStateNoConnection);
    EXPECT_EQ(m_business->EventSink(), nullptr);
    EXPECT_EQ(m_wrapper->GetCheckConnectionState(), ccsNotActive);
    EXPECT_EQ(CommModules().back(), nullptr);

    // A second detach, with no proxy left, still adds one SetCommModule call to the record.
    const std::size_t told = CommModules().size();
    ASSERT_EQ(m_wrapper->putref_FDTCommunication(nullptr), S_OK);
    EXPECT_EQ(CommModules().size(), told + 1) << "without a proxy the manager is still told";
}

TEST_F(WrapperWiringDemoTest, AWrapperThatGoesTakesItsProxyFromTheManager)
{
    MakeWrapper();
    // A second wrapper on the same Context sets a module of its own. Releasing it alone must clear
    // the manager's module.
    plat::CComPtr<CDDCommWrapper> wrapper = CDDCommWrapper::Create();
    wrapper->SetContext(m_context.Get());
    ASSERT_EQ(wrapper->putref_FDTCommunication(m_channel.Get()), S_OK);
    ASSERT_NE(CommModules().back(), nullptr);

    wrapper.Reset();

    EXPECT_EQ(CommModules().back(), nullptr);
}

TEST_F(WrapperWiringDemoTest, TheContainerIsAskedForTheSchemaFolderOnlyWhileNoneIsKnown)
{
    MakeWrapper();
    // An empty host path means no schema folder is known, so the first container is asked for one.
    SetHostSchemaPath(u"");
    m_frame->SetSchemaPath(u"/frame/schemas");

    ASSERT_EQ(m_wrapper->putref_FDTContainer(m_frame.Get()), S_OK);
    EXPECT_EQ(HostSchemaPath(), u"/frame/schemas");
    const plat::CComPtr<CRecordingFrame> second = plat::CreateComObject<CRecordingFrame>();
    second->SetSchemaPath(u"/other");
    // The second container replaces the kept one but is never asked, since a path is known by
    // then.
    ASSERT_EQ(m_wrapper->putref_FDTContainer(second.Get()), S_OK);

    EXPECT_EQ(HostSchemaPath(), u"/frame/schemas");
    EXPECT_EQ(m_frame->Recorder().Count("GetXmlSchemaPath"), 1u);
    EXPECT_EQ(second->Recorder().Count("GetXmlSchemaPath"), 0u);
    plat::CComPtr<IFdtContainer> kept;
    ASSERT_EQ(m_wrapper->get_FDTContainer(kept.Out()), S_OK);
    EXPECT_EQ(kept.Get(), static_cast<IFdtContainer*>(second.Get()));
}

TEST_F(WrapperWiringDemoTest, AnAsynchronousReadInProgressEndsForTheCoreWhenTheChannelGoes)
{
    StartAttached(u"PT-101");
    Connect();
    ASSERT_EQ(State(), DTMOnlineStateConnected);
    PutState("__KVX__FDTDTMState", i_enFDTOnline);
    plat::CComPtr<IDDGUI> gui;
    ASSERT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
    plat::CComPtr<IDDGUIManage> manage;
    ASSERT_EQ(gui.QueryInterface(manage), S_OK);
    plat::CComPtr<CRecordingGUISink> sink = plat::CreateComObject<CRecordingGUISink>();
    LONG sinkId = 0;
    ASSERT_EQ(manage->AdviseDirect(sink.Get(), &sinkId), S_OK);
    // A silent channel leaves the request unanswered, so it stays in progress until the channel
    // goes.
    m_channel->putSilent(true);
    IDataStore& online = *Core().getDataStore(i_ddmaTOnline);
    ASSERT_EQ(Model().AsyncExecuteTransactionStart(
                  i_ddmaTOnline, Model().FindReadCommand(i_ddmaTOnline, *online.GetDefinitionById(demo::kSensorHiLim),
                                                         nullptr)),
              i_BI_SUCCESS);
    // Running the loop lets the asynchronous start reach the wrapper, which then holds exactly one
    // request.
    RunLoop();
    ASSERT_EQ(m_wrapper->RequestsInProgress().Count(), 1u);

    ASSERT_EQ(m_wrapper->putref_FDTCommunication(nullptr), S_OK);

    EXPECT_TRUE(m_wrapper->RequestsInProgress().Empty());
    std::size_t finished = 0;
    // Counts the sink's CommunicationSignal calls whose first argument is the finished signal.
    // Each matching call adds one.
    for (const SRecordedCall& call : sink->Calls())
        finished += call.name == "CommunicationSignal" && call.arguments.at(0) == std::to_string(i_kvxSFinished);
    EXPECT_EQ(finished, 1u) << "the core heard the end of its transaction";
    EXPECT_EQ(manage->UnAdviseDirect(sinkId), S_OK);
}

} // namespace
