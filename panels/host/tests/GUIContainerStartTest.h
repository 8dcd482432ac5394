/*
 * Test fixtures that build a ctrlGUIContainer in a top-level site and drive it through its
 * IDtm-based start. SetUp resets the recording page's static state and installs a recording
 * message box. It then opens the sample device's Context, derives that device's registry key from
 * its name, and binds a recording DTM to the Context. Tests call Create, then Init with a Call
 * document. TearDown tears down in reverse: the container first, then the DTM, then the Context,
 * and finally the previous message box service. The refresh fixture adds the simulated device, a
 * virtual clock and helpers that inspect the container's cyclic refresh.
 */
#pragma once
// The container's test fixtures. GUIContainerStartTest: a ctrlGUIContainer
// over the sample device's Context (its file variant: "SDKConf.xml" from a
// test folder) behind a recording DTM, with the recording page standing in
// for the standard and the trend page, the recording extension panel and a
// recording SDK manager. GUIContainerRefreshTest: the same with the
// simulated device behind the context, on a virtual clock that drives the
// container's two timers.
#include "panels/host/GUIContainer.h"

#include "core/com/Context.h"
#include "core/com/CommunicationInterfaces.h"
#include "core/com/InformationInterfaces.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "panels/host/tests/ContainerClasses.h"
#include "panels/host/tests/RecordingPage.h"
#include "panels/host/tests/RecordingPanel.h"
#include "platform/com/Bstr.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/ui/host/TabStripFace.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/RecordingDtm.h"
#include "testsupport/RecordingSDKManager.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GUIContainerStartTest : public ::testing::Test {
protected:
    // Common settings live under this key; per-device values go one level lower, in m_deviceKey,
    // which is this path plus "\\" plus the device name.
    static constexpr char16_t kCommonPath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
    static constexpr char16_t kInvokeId[] = u"INVOKE-1";

    static std::u16string Call(std::u16string_view id)
    {
        // Wraps one function id in an FDT call document, so Call(u"2") yields an FDTFunctionCall
        // element whose func:functionId is "2".
        return u"<FDT xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall func:functionId=\"" +
               std::u16string(id) + u"\"/></FDT>";
    }
    // The recording page under a page library's ProgID.
    static plat::SClassEntry PageAs(std::u16string progId, const CLSID& clsid)
    {
        // Starts from the recording page's own entry so the registered class is still the
        // recording page, and only the CLSID and ProgIDs change. The versioned ProgID is built
        // before progId is moved from, so "Plotwidgets.ctrlStdParam" gives
        // "Plotwidgets.ctrlStdParam.1".
        plat::SClassEntry entry = CRecordingPage::ClassEntry();
        entry.clsid = clsid;
        entry.versionedProgId = progId + u".1";
        entry.progId = std::move(progId);
        return entry;
    }

    void SetUp() override
    {
        // The recording page keeps its script and journal in static state, so each test starts
        // from a reset.
        CRecordingPage::Reset();
        // Install returns the service it replaces; TearDown puts it back.
        m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
        m_context = plat::CreateComObject<CContext>();
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo_files").Get()), S_OK) << "sample device";
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK) << "processing model";
        plat::CComPtr<IDDInformation> information;
        ASSERT_EQ(m_context->get_Information(information.Out()), S_OK) << "information";
        plat::CBstr deviceName;
        ASSERT_EQ(information->get_DeviceName(deviceName.Out()), S_OK) << "device name";
        // Tests write per-device registry values under this key through SetDevice.
        m_deviceKey = std::u16string(kCommonPath) + u"\\" + std::u16string(deviceName.View());
        m_dtm = plat::CreateComObject<CRecordingDtm>();
        m_dtm->SetContext(m_context.Get());
    }
    void TearDown() override
    {
        // The container goes first so it releases the DTM and Context while both still exist.
        // Close does nothing if Create never ran.
        Close();
        m_dtm.Reset();
        if (m_context) {
            // m_context is null when SetUp failed before creating it.
            EXPECT_EQ(m_context->Disconnect(), S_OK) << "context closed";
        }
        plat::CMessageBoxService::Install(m_previousBoxes);
    }
    void Create()
    {
        // The size is given in twips, 15 per pixel, so this is a 600 by 400 pixel container.
        ASSERT_EQ(m_site.Create(ctrlGUIContainer::kProgId, 600 * 15, 400 * 15), S_OK) << "the container";
        m_container = dynamic_cast<ctrlGUIContainer*>(m_site.Control());
        ASSERT_NE(m_container, nullptr) << "a ctrlGUIContainer";
        // Lets work posted during creation finish before the test inspects the container.
        RunLoop();
    }
    void Close()
    {
        if (!m_container)
            return;
        m_site.Destroy();
        RunLoop();
        // Cleared after the loop runs, so a second Close, including the one in TearDown, returns
        // early.
        m_container = nullptr;
    }
    HRESULT Init(std::u16string_view call, bool& started)
    {
        VARIANT_BOOL answer = VARIANT_FALSE;
        // Every start uses the same invoke id. The container's VARIANT_BOOL answer is reported
        // through started, separately from the call's HRESULT.
        const HRESULT result = m_container->Init(plat::CBstr(kInvokeId).Get(), plat::CBstr(call).Get(), m_dtm.Get(),
                                                 &answer);
        // Runs the work Init posted, so the caller sees the finished start.
        RunLoop();
        started = answer != VARIANT_FALSE;
        return result;
    }
    void SetDevice(std::u16string_view name, const plat::CRegistryValue& value)
    {
        // The key is created before the value is set. A failing ASSERT here only leaves this
        // helper, so the calling test keeps running.
        ASSERT_EQ(m_store.CreateKey(m_deviceKey), plat::ERegistryResult::Ok);
        ASSERT_EQ(m_store.SetValue(m_deviceKey, name, value), plat::ERegistryResult::Ok);
    }
    void SetCommon(std::u16string_view name, std::uint32_t value)
    {
        ASSERT_EQ(m_store.CreateKey(kCommonPath), plat::ERegistryResult::Ok);
        ASSERT_EQ(m_store.SetValue(kCommonPath, name, plat::CRegistryValue::FromDWord(value)),
                  plat::ERegistryResult::Ok);
    }
    void WriteSdkConfiguration(const std::string& guis)
    {
        // Writes into the temporary folder that DEMO_DATA_PATH names, wrapping the given GUI
        // elements in the SDKConfiguration root.
        m_data.Write("SDKConf.xml", "<?xml version=\"1.0\"?><SDKConfiguration>" + guis + "</SDKConfiguration>");
    }
    plat::CTabStripFace& Tabs()
    {
        // Finds the tab strip among the container's controls by its fixed name.
        return *plat::ControlOf<plat::CTabStripFace>(m_container->Controls().Item(ctrlGUIContainer::kTabs));
    }
    std::vector<std::u16string> TabKeys()
    {
        std::vector<std::u16string> keys;
        for (int at = 0; at < Tabs().Count(); ++at)
            keys.push_back(Tabs().Keys().Key(at));
        return keys;
    }
    plat::CExtender& Child(std::u16string_view name) { return *m_container->Controls().Item(name); }
    std::vector<std::string> DtmCalls(const std::string& name) { return m_dtm->Recorder().CallTexts(name); }
    std::size_t StartActiveXCalls()
    {
        std::size_t calls = 0;
        // Adds up the StartActiveX calls of every SDK manager the registration has made so far.
        for (const auto& manager : m_sdk.Made())
            calls += manager->Calls().Count("StartActiveX");
        return calls;
    }

    // Members are built in declaration order and destroyed in reverse. The registry, class
    // registrations and environment variables therefore outlive m_site and the container it hosts.
    CTestRegistry m_store;
    CContainerClasses m_classes;
    plat::CInProcessRegistration m_doubles{
        {PageAs(u"Plotwidgets.ctrlStdParam", plat::MakeGuid("6B0F3C2A-9E47-4D15-8A63-2C1F7E9B4D01")),
         PageAs(u"Plotwidgets.ctrlStdTrend", plat::MakeGuid("6B0F3C2A-9E47-4D15-8A63-2C1F7E9B4D02")),
         CRecordingPanel::ClassEntry()}};
    CRecordingSDKManager::CRegistration m_sdk;
    CScopedEnvironmentVariable m_folders{kDeviceLibraryPathVariable, DEMO_FILES_FOLDER};
    CTempFolder m_data{"container-start"};
    // Declared after m_data because it reads m_data's path.
    CScopedEnvironmentVariable m_dataPath{"DEMO_DATA_PATH", m_data.Path().string()};
    plat::CRecordingMessageBox m_boxes;
    plat::IMessageBoxService* m_previousBoxes = nullptr;
    plat::CComPtr<CContext> m_context;
    plat::CComPtr<CRecordingDtm> m_dtm;
    std::u16string m_deviceKey;
    plat::CTopLevelSite m_site;
    // Non-owning; the site owns the control, and this is null whenever no container exists.
    ctrlGUIContainer* m_container = nullptr;
};

// The sample device online through the simulated device, on a virtual
// clock that drives the container's two timers.
class GUIContainerRefreshTest : public GUIContainerStartTest {
protected:
    // A device parameter of the sample device, read from the device online.
    static constexpr char16_t kReadVariable[] = u"TAG_DESC";

    void GoOnline()
    {
        // Puts the simulated device behind the Context, then switches communication to
        // communicating mode.
        ASSERT_EQ(m_context->SetMainCommunicationObject(m_device.Get()), S_OK) << "the device";
        plat::CComPtr<IDDCommunication> communication;
        ASSERT_EQ(m_context->get_Communication(communication.Out()), S_OK) << "communication";
        ASSERT_EQ(communication->put_CommunicationMode(i_kvxMCommunicate), S_OK) << "communicating";
    }
    plat::CComPtr<ICDDDefinition> Definition(std::u16string_view name)
    {
        plat::CComPtr<IDDStatus> offline;
        // EXPECT rather than ASSERT because this helper returns a value. On failure the returned
        // pointer stays null, and callers check it.
        EXPECT_EQ(m_context->get_Status(i_ddmaTOffline, offline.Out()), S_OK) << "offline status";
        plat::CComPtr<ICDDDefinition> definition;
        EXPECT_EQ(offline->get_Definition(plat::CBstr(name).Get(), definition.Out()), S_OK) << "definition";
        return definition;
    }
    bool Waiting(ICDDDefinition* definition)
    {
        VARIANT_BOOL found = VARIANT_FALSE;
        // Asks whether the definition is currently in the cyclic refresh's refresh set.
        EXPECT_EQ(m_container->CyclicRefresh().RefreshSet()->IsInSet(definition, &found), S_OK);
        return found != VARIANT_FALSE;
    }

    // Function 2 started online, its page collecting the two variables;
    // run to the second trigger tick, after which the next asynchronizer
    // tick (500 ms on) starts the first read.
    // Function 2 started online on its standard page, which collects the
    // named variables (`m_collected`, in order) on every trigger tick.
    void StartWithThePageCollecting(std::initializer_list<std::u16string_view> names)
    {
        GoOnline();
        // Cleared so a second call does not keep the previous variables.
        m_collected.clear();
        for (const std::u16string_view name : names) {
            // m_collected keeps the order of names, which StartCollecting relies on for m_tag and
            // m_other.
            m_collected.push_back(Definition(name));
            ASSERT_TRUE(m_collected.back()) << "the variable";
        }
        // The lambda captures this and reads m_collected each time the page is asked to collect,
        // so later changes to m_collected take effect.
        CRecordingPage::Script().collect = [this](ICDDDefinitionSet& definitions) {
            for (const plat::CComPtr<ICDDDefinition>& variable : m_collected)
                EXPECT_EQ(definitions.Insert(variable.Get()), S_OK) << "collected";
        };
        // The script is set before the container exists, so the very first collect already sees
        // it.
        Create();
        bool started = false;
        ASSERT_EQ(Init(Call(u"2"), started), S_OK) << "started";
        ASSERT_TRUE(started) << "True";
    }
    void StartCollecting()
    {
        StartWithThePageCollecting({kReadVariable, kOtherVariable});
        // at(0) and at(1) match the order kReadVariable, kOtherVariable given above.
        m_tag = m_collected.at(0);
        m_other = m_collected.at(1);
        // Advances two refresh-trigger periods so the page has collected and the refresh is ready
        // for its first read.
        m_clock.Advance(2 * ctrlGUIContainer::kRefreshTriggerMs);
        ASSERT_TRUE(m_container->CyclicRefresh().ReadIdle()) << "ready to read";
        // Later journal checks then count only calls made after the setup.
        CRecordingPage::Journal().ClearCalls();
    }
    // Moves the clock on and runs one pass of the loop: the timers due, not
    // the work they post.
    void TickOnly(std::uint32_t ms)
    {
        // Sets the clock to now plus ms and runs a single pending pass.
        m_clock.Set(m_clock.NowMs() + ms);
        plat::CEventLoop::Current().RunPending();
    }
    // The device drops the runs it was given: their ends never come.
    void LoseTheRunsInFlight()
    {
        // The same device object is set again after Disconnect, so the Context talks to it anew
        // while the earlier runs stay unanswered.
        ASSERT_EQ(m_device->Disconnect(), S_OK) << "runs dropped";
        ASSERT_EQ(m_context->SetMainCommunicationObject(m_device.Get()), S_OK) << "the device again";
    }
    std::u16string PendingName()
    {
        plat::CBstr name;
        // With no pending read the name stays empty and an empty string is returned.
        if (ICDDDefinition* pending = m_container->CyclicRefresh().PendingRead()) {
            EXPECT_EQ(pending->get_Name(name.Out()), S_OK) << "its name";
        }
        return std::u16string(name.View());
    }
    // The communication signals of that kind that reached the pages.
    static std::size_t PageSignals(i_enumCommunicationSignal signal)
    {
        // Matches journal texts by the signal's number after the opening parenthesis. A signal
        // with value 3, for example, is searched for as ".CommunicationSignal(3".
        const std::string kind = "(" + std::to_string(static_cast<int>(signal));
        std::size_t count = 0;
        for (const std::string& call : CRecordingPage::Journal().CallTexts())
            if (call.find(".CommunicationSignal" + kind) != std::string::npos)
                ++count;
        return count;
    }

    static constexpr char16_t kOtherVariable[] = u"DESCRIPTOR";
    CTestClock<plat::CLoopVirtualClock> m_clock{1000};
    std::vector<plat::CComPtr<ICDDDefinition>> m_collected;
    plat::CComPtr<ICDDDefinition> m_tag;
    plat::CComPtr<ICDDDefinition> m_other;
    // Each fixture gets its own simulated device; it only reaches the Context through GoOnline.
    plat::CComPtr<CSimulatedCommunication> m_device = plat::CreateComObject<CSimulatedCommunication>();
};
