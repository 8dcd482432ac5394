// The container's function start and layout (GUIContainerStartTest.h): the
// Init table over function ids, the notices owed after a failure, the cyclic
// read online (the simulated device behind the context), and the layout of
// a 500 x 300 container by bar style, tabs and online state.
#include "panels/host/tests/GUIContainerStartTest.h"

#include "panels/host/BottomBarControl.h"
#include "panels/host/tests/SampleContext.h"
#include "platform/base/Shell.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/RecordingShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Tab keys of the standard pages, each formed as a menu prefix followed by
// "_Plotwidgets_ctrlStdParam".
constexpr char16_t kDevicePage[] = u"DEVICE_MENU_Plotwidgets_ctrlStdParam";
constexpr char16_t kOfflinePage[] = u"OFFLINE_MENU_Plotwidgets_ctrlStdParam";
constexpr char16_t kCommunicationPage[] = u"KVX__CommunicationMenu_Plotwidgets_ctrlStdParam";

// A control's box in the extender's units. The defaulted == compares all four values exactly, for
// EXPECT_EQ.
struct SBoxSeen {
    double left;
    double top;
    double width;
    double height;

    bool operator==(const SBoxSeen&) const = default;
};

TEST_F(GUIContainerStartTest, InitStartsTheFunctionsPagesOrNoneAsTheIdSays)
{
    // sdkConfiguration is written through WriteSdkConfiguration, and empty means no entry.
    // printDisabledFor, when set, becomes the device's DisablePrintButton4Functions value. refuse
    // queues a False for the DTM's ActiveXControlInit. asked is whether the DTM was asked at all.
    // The other fields are expected results.
    struct SCase {
        const char* name;
        std::u16string call;
        std::string sdkConfiguration;
        std::optional<std::string> printDisabledFor;
        bool refuse;
        HRESULT result;
        bool started;
        std::vector<std::u16string> tabs;
        bool asked;
        bool extensionPanel;
        bool onlineRequired;
        bool printDisabled;
    } cases[] = {
        {"apostrophes", u"<FDT><FDTFunctionCall func:functionId='2'/></FDT>", "", {}, false, S_OK, true,
         {kDevicePage}, true, false, true, false},
        {"no id", u"<FDT><FDTFunctionCall/></FDT>", "", {}, false, S_OK, false, {}, false, false, false, false},
        {"0 has no page", Call(u"0"), "", {}, false, S_OK, true, {}, true, false, false, false},
        {"1 has no page", Call(u"1"), "", {}, false, S_OK, true, {}, true, false, false, false},
        {"14 has no page", Call(u"14"), "", {}, false, S_OK, true, {}, true, false, false, false},
        {"10000 has no page", Call(u"10000"), "", {}, false, S_OK, true, {}, true, false, false, false},
        {"15 without a menu has no page", Call(u"15"), "", {}, false, S_OK, true, {}, true, false, false, false},
        {"007 is no entry for 7", Call(u"7"), R"(<GUI functionID="007"><ProgID value="Test.Panel"/></GUI>)", {},
         false, S_OK, true, {u"Plotwidgets_ctrlStdParam"}, true, false, true, false},
        {"an entry without ProgID leaves the standard page", Call(u"2"),
         R"(<GUI functionID="2"><RequiresOnline value="1"/></GUI>)", {}, false, S_OK, true, {kDevicePage}, true,
         false, true, false},
        {"RequiresOnline 0 starts the extension panel offline", Call(u"2"),
         R"(<GUI functionID="2"><ProgID value="Test.Panel"/><RequiresOnline value="0"/></GUI>)", {}, false, S_OK,
         true, {}, true, true, false, false},
        {"4 with the connection menu, print disabled by 4;5", Call(u"4"), "", "4;5", false, S_OK, true,
         {kCommunicationPage, kOfflinePage}, true, false, false, true},
        {"6 is not in 4;5", Call(u"6"), "", "4;5", false, S_OK, true, {u"PROCESS_VALUE_MENU_Plotwidgets_ctrlStdParam"},
         true, false, true, false},
        {"10007 gets the trend page", Call(u"10007"), "", {}, false, S_OK, true,
         {u"Plotwidgets_ctrlStdTrend"}, true, false, true, false},
        {"a refusal", Call(u"2"), "", {}, true, S_OK, false, {}, true, false, false, false},
        {"an id beyond 32 bits", Call(u"4294967296"), "", {}, false, static_cast<HRESULT>(0x80041004), false, {},
         false, false, false, false},
    };
    // Every case resets the page state, the DTM's recorder, the configuration and the device key,
    // so no setting carries over into the next case.
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        CRecordingPage::Reset();
        m_dtm->Recorder().ClearCalls();
        // Only the next ActiveXControlInit answers False. This is the "a refusal" case, which is
        // asked but not started.
        if (test.refuse)
            m_dtm->Recorder().Queue("ActiveXControlInit", false);
        WriteSdkConfiguration(test.sdkConfiguration);
        // Deleting the device key drops a DisablePrintButton4Functions value left by an earlier
        // case before this case may set its own.
        m_store.DeleteKey(m_deviceKey);
        if (test.printDisabledFor)
            SetDevice(u"DisablePrintButton4Functions", plat::CRegistryValue::FromString(
                                                           std::u16string(test.printDisabledFor->begin(),
                                                                          test.printDisabledFor->end())));
        // StartActiveX calls are counted before Create, so the difference shows only this case's
        // panel.
        const std::size_t panelsBefore = StartActiveXCalls();
        Create();
        bool started = false;
        EXPECT_EQ(Init(test.call, started), test.result) << "result";
        EXPECT_EQ(started, test.started) << "started";
        EXPECT_EQ(TabKeys(), test.tabs) << "tabs";
        EXPECT_EQ(DtmCalls("ActiveXControlInit").size(), test.asked ? 1u : 0u) << "the DTM asked";
        // In this table every case that started owes both notices, and no case that failed owes
        // either.
        const bool opened = test.started;
        EXPECT_EQ(DtmCalls("OnActiveXControlInit").size(), opened ? 1u : 0u) << "the GUI's opening told";
        EXPECT_EQ(m_container->InformGuiClosed(), opened) << "its close is owed";
        EXPECT_EQ(m_container->InformFunctionFinished(), opened) << "the function's end is owed";
        EXPECT_EQ(StartActiveXCalls() - panelsBefore, test.extensionPanel ? 1u : 0u) << "extension panel";
        EXPECT_EQ(m_container->OnlineRequired(), test.onlineRequired) << "online required";
        EXPECT_EQ(m_container->PrintDisabledForFunction(), test.printDisabled) << "print disabled";
        // No case sends a release notice before Close. The release belongs to the container's end.
        EXPECT_TRUE(DtmCalls("ActiveXControlRelease").empty()) << "no release notice";
        // Closing every case lets the next Create start a fresh container.
        Close();
    }
}

TEST_F(GUIContainerStartTest, TheFunctionStartsOnItsFirstTabWithTheExtensionPanelsBarStyle)
{
    // BottomBarStyle value 1 in the entry is expected as i_bbsSmall on the container and
    // kStyleSmall on the bar.
    WriteSdkConfiguration(R"(<GUI functionID="2"><ProgID value="Test.Panel"/><BottomBarStyle value="1"/></GUI>)");
    Create();
    bool started = false;
    ASSERT_EQ(Init(Call(u"2"), started), S_OK) << "started";
    EXPECT_TRUE(started) << "answered True";
    EXPECT_EQ(m_container->BottomBarStyle(), i_bbsSmall) << "the entry's style";
    EXPECT_EQ(m_container->BottomBar().BottomBarStyle(), BottomBarControl::kStyleSmall) << "on the bar";
    // The entry has no RequiresOnline, and the panel still requires online.
    EXPECT_TRUE(m_container->SdkRequiresOnline()) << "requires online without a word against it";
    ASSERT_EQ(m_sdk.Made().size(), 1u) << "one manager";
    EXPECT_EQ(m_sdk.Made()[0]->Calls().CallTexts("StartActiveX").size(), 1u) << "the panel started";
    EXPECT_EQ(m_container->InvokeId(), kInvokeId) << "invoke id kept";
    EXPECT_EQ(m_container->FunctionId(), 2) << "function id kept";
}

TEST_F(GUIContainerStartTest, AnApprovedFunctionIsOwedItsEndEvenWhenTheSettingsFail)
{
    Create();
    // With the bottom bar removed, the start fails after the DTM has approved, while the container
    // is applying its settings.
    ASSERT_EQ(m_container->Controls().Remove(ctrlGUIContainer::kBottomBar), S_OK) << "the bar gone";
    // started begins as True so Init's False can be seen.
    bool started = true;
    EXPECT_TRUE(FAILED(Init(Call(u"2"), started))) << "the private progress bar cannot be set";
    EXPECT_FALSE(started) << "not started";
    EXPECT_EQ(DtmCalls("ActiveXControlInit").size(), 1u) << "approved";
    // Approval alone makes the function's end owed. The GUI close is owed only once the GUI has
    // opened.
    EXPECT_TRUE(m_container->InformFunctionFinished()) << "its end is owed";
    EXPECT_FALSE(m_container->InformGuiClosed()) << "no GUI was opened";
}

TEST_F(GUIContainerStartTest, WithoutADtmNothingStarts)
{
    Create();
    VARIANT_BOOL started = VARIANT_TRUE;
    // Init is called directly with a null third argument. It still returns S_OK, answers False and
    // leaves the container unbound.
    EXPECT_EQ(m_container->Init(plat::CBstr(kInvokeId).Get(), plat::CBstr(Call(u"2")).Get(), nullptr, &started),
              S_OK)
        << "no failure";
    EXPECT_EQ(started, VARIANT_FALSE) << "False";
    EXPECT_EQ(m_container->Context(), nullptr) << "not bound";
}

// Each button of the bar on a started function reaches its own action and
// no other; an action's failure is raised to a caller, while a click has
// nobody to raise it to.
TEST_F(GUIContainerStartTest, EachBottomBarButtonRunsItsOwnAction)
{
    CSampleContext sample;
    // WRITE_LOCKING starts at 0, so the defaults action shows by restoring the description's
    // default, 2457.
    sample.Store(i_ddmaTOffline, u"WRITE_LOCKING", plat::CVariant(INT{0}));
    m_dtm->SetContext(sample.Get());
    m_dtm->SetSystemTag(u"DTM_1");
    // The recording frame is the DTM's parent, so the print action can be counted there as
    // OnPrint.
    const plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
    m_dtm->SetParentContainer(frame.Get());
    Create();
    bool started = false;
    ASSERT_EQ(Init(Call(u"2"), started), S_OK) << "started";
    ASSERT_TRUE(started) << "answered True";
    CTempFolder help("bar-help");
    help.Write("manual.pdf", "manual");
    // An existing file is set as the main help, so the help action opens it through the recording
    // shell.
    m_container->SetMainHelpFile(PathUtf16(help.File("manual.pdf")));
    CRecordingShell shell;
    plat::CScopedShell scope(shell);
    // Both recorders are cleared after the start, so only the clicks are counted.
    m_dtm->Recorder().ClearCalls();
    CRecordingPage::Journal().ClearCalls();

    // Counts the DTM's InvokeFunctionRequest calls whose argument 1 contains functionId="<id>".
    // For example, requested("10009") counts reconnect requests.
    const auto requested = [&](const char* functionId) {
        const std::vector<std::string> documents = m_dtm->Recorder().Arguments("InvokeFunctionRequest", 1);
        return static_cast<std::size_t>(std::count_if(documents.begin(), documents.end(), [&](const std::string& doc) {
            return doc.find(std::string("functionId=\"") + functionId + "\"") != std::string::npos;
        }));
    };
    // Counts the RefreshView calls on every page in the journal, not only one page's.
    const auto pagesRefreshed = [&] {
        const std::vector<std::string> calls = CRecordingPage::Journal().CallTexts();
        return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.find(".RefreshView(") != std::string::npos;
        }));
    };
    // The loop indexes this list by code - 1, so its order is the bar's button order from code 1
    // to kButtonCount.
    const std::vector<std::pair<const char*, std::function<std::size_t()>>> actions = {
        {"download", [&] { return m_dtm->Recorder().Count("DownloadRequest"); }},
        {"upload", [&] { return m_dtm->Recorder().Count("UploadRequest"); }},
        {"defaults and the pages refreshed", pagesRefreshed},
        {"reconnect", [&] { return requested("10009"); }},
        {"refresh", [&] { return requested("10010"); }},
        {"help", [&] { return shell.Opened().size(); }},
        {"print", [&] { return frame->Recorder().Count("OnPrint"); }},
    };
    const auto counts = [&] {
        std::vector<std::size_t> seen;
        for (const auto& action : actions)
            seen.push_back(action.second());
        return seen;
    };
    BottomBarControl& bar = m_container->BottomBar();
    // For each code the expected counters are the current ones with only this button's counter
    // raised by one.
    for (std::int32_t code = 1; code <= BottomBarControl::kButtonCount; ++code) {
        SCOPED_TRACE(actions[code - 1].first);
        std::vector<std::size_t> expected = counts();
        ++expected[code - 1];
        // The button is forced visible and enabled, whatever the function's layout set, so that
        // every code can be clicked.
        bar.SetButtonVisible(code, true);
        bar.SetButtonEnabled(code, true);
        // Button names depend on the bar style, so the big or small name is looked up.
        const bool big = bar.BottomBarStyle() == BottomBarControl::kStyleBig;
        // Setting the command button's value to true acts as a click, and RunLoop lets the posted
        // work finish before counting.
        plat::ControlOf<plat::CCommandButton>(bar.Controls().Item(BottomBarControl::ButtonName(code, big)))
            ->SetValue(true);
        RunLoop();
        EXPECT_EQ(counts(), expected) << "its action once, no other";
    }
    plat::CVariant restored = sample.Value(i_ddmaTOffline, u"WRITE_LOCKING");
    // The variant is converted to VT_I4 so it can be compared as a number, whatever type the
    // context stored.
    ASSERT_EQ(restored.ChangeType(VT_I4), S_OK) << "a number";
    EXPECT_EQ(restored.lVal, 2457) << "Set default values restored the description's default";
    EXPECT_EQ(shell.Opened()[0].first, help.File("manual.pdf").string()) << "the manual";

    const std::vector<std::size_t> before = counts();
    // An unknown code such as 8 leaves every counter unchanged.
    m_container->OnBarButtonClick(8);
    EXPECT_EQ(counts(), before) << "an unknown code does nothing";
    // Once the DTM refuses DownloadRequest, a direct OnBarButtonClick(1) throws EAutomationError
    // to its caller.
    m_dtm->Fail("DownloadRequest");
    EXPECT_THROW(m_container->OnBarButtonClick(1), plat::EAutomationError) << "a refused download is raised";
    Close();
}

TEST_F(GUIContainerRefreshTest, AfterTheStartAWaitingVariableIsReadByTheAsynchronizer)
{
    StartWithThePageCollecting({kReadVariable});
    const plat::CComPtr<ICDDDefinition> variable = m_collected.at(0);
    const CCyclicRefresh& refresh = m_container->CyclicRefresh();
    // The refresh set exists as soon as the function has started, before anything is collected.
    ASSERT_NE(refresh.RefreshSet(), nullptr) << "a set from the context's factory";
    EXPECT_FALSE(refresh.HasWaitingDefinitions()) << "empty until the first collection";

    // The first trigger tick only collects from the page, and no read has started yet.
    m_clock.Advance(ctrlGUIContainer::kRefreshTriggerMs);
    EXPECT_TRUE(Waiting(variable.Get())) << "collected from the page on the first trigger tick";
    EXPECT_EQ(refresh.PendingRead(), nullptr) << "no read before the second trigger tick";

    // Another trigger period plus one asynchronizer period gives the second trigger tick and then
    // a tick of the asynchronizer that starts the read.
    m_clock.Advance(ctrlGUIContainer::kRefreshTriggerMs + ctrlGUIContainer::kAsynchronizerMs);
    ASSERT_NE(refresh.PendingRead(), nullptr) << "the asynchronizer started a read";
    plat::CBstr name;
    ASSERT_EQ(refresh.PendingRead()->get_Name(name.Out()), S_OK) << "its name";
    EXPECT_EQ(name.View(), kReadVariable) << "of the waiting variable";
    // Exactly one exchange with the simulated device is counted here.
    EXPECT_EQ(m_device->Device().Exchanges().size(), 1u) << "asked of the device";
    EXPECT_FALSE(refresh.ReadIdle()) << "busy until the read ends";
}

// While the dispatcher holds updates, a shown value does not count as read:
// the variable stays in the refresh set until it is shown again.
TEST_F(GUIContainerRefreshTest, ALockedUpdateKeepsAShownVariableWaiting)
{
    StartWithThePageCollecting({kReadVariable});
    const plat::CComPtr<ICDDDefinition> variable = m_collected.at(0);
    m_clock.Advance(ctrlGUIContainer::kRefreshTriggerMs);
    ASSERT_TRUE(Waiting(variable.Get())) << "collected";
    plat::CComPtr<IDDStatus> offline;
    ASSERT_EQ(m_context->get_Status(i_ddmaTOffline, offline.Out()), S_OK) << "offline status";
    plat::CComPtr<ICDDObject> shown;
    ASSERT_EQ(offline->ReadObject(variable.Get(), shown.Out()), S_OK) << "its offline value";
    IDDGUI* gui = m_container;

    // While updates are held, a ShowObject does not take the variable out of the refresh set.
    ASSERT_EQ(gui->put_LockUpdate(VARIANT_TRUE), S_OK) << "updates held";
    ASSERT_EQ(gui->ShowObject(i_ddmaTOffline, shown.Get()), S_OK) << "shown while held";
    EXPECT_TRUE(Waiting(variable.Get())) << "still waiting while updates are held";

    ASSERT_EQ(gui->put_LockUpdate(VARIANT_FALSE), S_OK) << "updates free";
    ASSERT_EQ(gui->ShowObject(i_ddmaTOffline, shown.Get()), S_OK) << "shown again";
    // Once updates are free, showing the same value counts as the read and the variable leaves the
    // set.
    EXPECT_FALSE(Waiting(variable.Get())) << "an available value shown counts as read";
}

// A locked GUI stops the refresh; unlocking starts both timers again, so the
// next trigger tick collects and the asynchronizer reads.
TEST_F(GUIContainerRefreshTest, UnlockingTheGuiStartsTheRefreshAgain)
{
    StartWithThePageCollecting({kReadVariable});
    const plat::CComPtr<ICDDDefinition> variable = m_collected.at(0);
    IDDGUI* gui = m_container;
    ASSERT_EQ(gui->LockGUI(), S_OK) << "locked";
    // Three trigger periods pass while the GUI is locked, and nothing is collected.
    m_clock.Advance(3 * ctrlGUIContainer::kRefreshTriggerMs);
    EXPECT_FALSE(Waiting(variable.Get())) << "nothing collected while locked";

    ASSERT_EQ(gui->UnlockGUI(), S_OK) << "unlocked";
    m_clock.Advance(ctrlGUIContainer::kRefreshTriggerMs);
    EXPECT_TRUE(Waiting(variable.Get())) << "the trigger runs again";
    m_clock.Advance(ctrlGUIContainer::kRefreshTriggerMs + ctrlGUIContainer::kAsynchronizerMs);
    EXPECT_NE(m_container->CyclicRefresh().PendingRead(), nullptr) << "and the asynchronizer reads";
}

// Two variables collected; the read of the first ends when the device's
// answer comes back as the finished signal, and only then does the next
// asynchronizer tick start the second.
TEST_F(GUIContainerRefreshTest, TheFinishedSignalEndsTheReadAndLetsTheNextStart)
{
    // Two variables are collected, and one asynchronizer tick then starts the first read.
    StartCollecting();
    TickOnly(ctrlGUIContainer::kAsynchronizerMs);
    const CCyclicRefresh& refresh = m_container->CyclicRefresh();
    EXPECT_EQ(PendingName(), kReadVariable) << "the first read started";
    // The device answers only when the loop runs, so right after the tick nothing has been
    // exchanged yet.
    EXPECT_TRUE(m_device->Device().Exchanges().empty()) << "not answered yet";

    RunLoop();
    EXPECT_EQ(m_device->Device().Exchanges().size(), 1u) << "the device answered";
    EXPECT_GE(PageSignals(i_kvxSFinished), 1u) << "the finished signal reached the container and its page";
    EXPECT_EQ(refresh.PendingRead(), nullptr) << "the read ended";
    EXPECT_TRUE(refresh.ReadIdle()) << "the asynchronizer free";
    // The variable behind m_tag left the set once its value was shown.
    EXPECT_FALSE(Waiting(m_tag.Get())) << "its value shown, it left the set";

    // A single asynchronizer tick after the first read ended is enough to start the second.
    TickOnly(ctrlGUIContainer::kAsynchronizerMs);
    EXPECT_EQ(PendingName(), kOtherVariable) << "the next read started on the next tick";
}

// The device loses the first read: no finished signal ever comes. The
// watchdog counts 20 refresh-trigger ticks down and the next one gives the
// read up with the container's own finished signal; the asynchronizer's next
// tick reads again.
TEST_F(GUIContainerRefreshTest, AReadWithoutItsFinishedSignalIsGivenUpByTheWatchdog)
{
    StartCollecting();
    TickOnly(ctrlGUIContainer::kAsynchronizerMs);
    ASSERT_EQ(PendingName(), kReadVariable) << "the first read started";
    // The read in flight is dropped, so the device never answers and no finished signal ever
    // comes.
    LoseTheRunsInFlight();
    const CCyclicRefresh& refresh = m_container->CyclicRefresh();
    // The watchdog starts at kReadWatchdogTicks when the read starts.
    EXPECT_EQ(refresh.ReadWatchdog(), CCyclicRefresh::kReadWatchdogTicks) << "the watchdog set";

    // Each trigger tick takes the watchdog down by one, so after kReadWatchdogTicks periods it
    // reaches 0 without yet giving the read up.
    m_clock.Advance(CCyclicRefresh::kReadWatchdogTicks * ctrlGUIContainer::kRefreshTriggerMs);
    EXPECT_EQ(refresh.ReadWatchdog(), 0) << "counted down by 20 trigger ticks";
    EXPECT_EQ(PendingName(), kReadVariable) << "still outstanding";
    EXPECT_TRUE(m_device->Device().Exchanges().empty()) << "nothing else read meanwhile";
    EXPECT_EQ(PageSignals(i_kvxSFinished), 0u) << "no finished signal";

    // The read started 500 ms after a trigger tick: the 21st is 1500 ms on.
    m_clock.Advance(ctrlGUIContainer::kRefreshTriggerMs - ctrlGUIContainer::kAsynchronizerMs);
    // The next trigger tick, with the watchdog already at 0, sends the container's own finished
    // signal to the page.
    EXPECT_EQ(PageSignals(i_kvxSFinished), 1u) << "the container signalled the end itself";
    EXPECT_EQ(refresh.PendingRead(), nullptr) << "the read given up";
    EXPECT_TRUE(refresh.ReadIdle()) << "the asynchronizer free";

    TickOnly(ctrlGUIContainer::kAsynchronizerMs);
    EXPECT_EQ(PendingName(), kReadVariable) << "read again on the next tick";
    RunLoop();
    // The lost read left no exchange behind, so the count of 1 is this read alone.
    EXPECT_EQ(m_device->Device().Exchanges().size(), 1u) << "this time the device answered";
}

class GUIContainerLayoutTest : public GUIContainerStartTest {
protected:
    // A 500 x 300 container started on the function with the bar style and
    // connection menu given.
    void Start(std::int32_t functionId, std::uint32_t style, bool connectionMenu)
    {
        // The common settings give 500 x 300, and the layout tests assert that the client area
        // ends up with this size.
        SetCommon(u"Width", 500);
        SetCommon(u"Height", 300);
        // The bar style and the connection menu come from the device's registry values as DWORDs,
        // with 0 or 1 for the menu.
        SetDevice(u"BottomBarStyle", plat::CRegistryValue::FromDWord(style));
        SetDevice(u"UseConnectionMenu", plat::CRegistryValue::FromDWord(connectionMenu ? 1 : 0));
        Create();
        bool started = false;
        const std::string id = std::to_string(functionId);
        // The id digits are widened one char at a time into the call document.
        ASSERT_EQ(Init(Call(std::u16string(id.begin(), id.end())), started), S_OK) << "started";
        ASSERT_TRUE(started) << "True";
    }
    // GetClientRect always puts the client area's top-left at 0,0, so right and bottom give its
    // size in pixels.
    SIZE Client()
    {
        RECT client{};
        GetClientRect(m_container->hWnd(), &client);
        return {client.right, client.bottom};
    }
    plat::CExtender& Page(std::u16string_view name) { return Child(name); }
    // Reads the site's box in the extender's units for comparison with SBoxSeen.
    static SBoxSeen BoxOf(const plat::CExtender& site)
    {
        return {site.Left(), site.Top(), site.Width(), site.Height()};
    }
};

TEST_F(GUIContainerLayoutTest, TheSmallBarSitsBelowOneTabsPageThatTakesTheWholeStrip)
{
    Start(4, 1, false);
    ASSERT_EQ(Client().cx, 500) << "client width";
    ASSERT_EQ(Client().cy, 300) << "client height";
    // The small bar is 25 high at the bottom: 300 - 25 gives a top of 275. The strip above it is
    // 274 high, which leaves one unit between strip and bar.
    EXPECT_EQ(BoxOf(Child(ctrlGUIContainer::kBottomBar)), (SBoxSeen{0, 275, 500, 25})) << "bar";
    EXPECT_TRUE(Child(ctrlGUIContainer::kBottomBar).Visible()) << "bar shown";
    EXPECT_EQ(BoxOf(Child(ctrlGUIContainer::kTabs)), (SBoxSeen{0, 0, 500, 274})) << "strip";
    EXPECT_EQ(BoxOf(Child(ctrlGUIContainer::kOnlineState)), (SBoxSeen{0, 0, 500, 274})) << "online box";
    // With a single tab the strip stays hidden, and its page takes the strip's whole box.
    EXPECT_FALSE(Child(ctrlGUIContainer::kTabs).Visible()) << "one tab: no strip";
    EXPECT_FALSE(Child(ctrlGUIContainer::kOnlineState).Visible()) << "an offline function needs no device";
    EXPECT_EQ(BoxOf(Page(kOfflinePage)), (SBoxSeen{0, 0, 500, 274})) << "the page over the strip";
    EXPECT_TRUE(Page(kOfflinePage).Visible()) << "the page shown";
}

TEST_F(GUIContainerLayoutTest, TwoTabsShowTheStripAndThePagesTakeItsClientArea)
{
    Start(4, 1, true);
    EXPECT_TRUE(Child(ctrlGUIContainer::kTabs).Visible()) << "strip shown";
    // With two tabs, the pages are placed on the strip's client area in pixels, below the row of
    // tabs.
    const RECT client = Tabs().ClientPixels();
    const SBoxSeen area{static_cast<double>(client.left), static_cast<double>(client.top),
                        static_cast<double>(client.right - client.left),
                        static_cast<double>(client.bottom - client.top)};
    EXPECT_LT(area.height, 274) << "below the tab row";
    EXPECT_EQ(BoxOf(Page(kCommunicationPage)), area) << "first page";
    EXPECT_EQ(BoxOf(Page(kOfflinePage)), area) << "second page";
    EXPECT_TRUE(Page(kCommunicationPage).Visible()) << "the first tab's page shown";
    EXPECT_FALSE(Page(kOfflinePage).Visible()) << "the other hidden";
}

TEST_F(GUIContainerLayoutTest, OfflineWhileTheDeviceIsRequiredThePagesLieOutOfSight)
{
    Start(2, 1, true);
    EXPECT_FALSE(Child(ctrlGUIContainer::kTabs).Visible()) << "strip hidden";
    // The page is moved by its own size to -500, -274 and keeps its 500 x 274, so it lies out of
    // sight while the device is required.
    EXPECT_EQ(BoxOf(Page(kDevicePage)), (SBoxSeen{-500, -274, 500, 274})) << "out of sight, size kept";
    EXPECT_FALSE(Page(kDevicePage).Visible()) << "page hidden";
    EXPECT_TRUE(Child(ctrlGUIContainer::kOnlineState).Visible()) << "online box shown";
    BottomBarControl& bar = m_container->BottomBar();
    // While the function is offline but needs the device, the download and upload buttons, codes 1
    // and 2, are hidden.
    EXPECT_FALSE(bar.ButtonVisible(1)) << "no download";
    EXPECT_FALSE(bar.ButtonVisible(2)) << "no upload";
}

TEST_F(GUIContainerLayoutTest, OfflineWhileTheDeviceIsRequiredTheBoxShowsThePictureWithoutAPageFile)
{
    Start(2, 1, true);
    ASSERT_TRUE(Child(ctrlGUIContainer::kOnlineState).Visible()) << "online box shown";
    EXPECT_TRUE(m_container->OnlineStatePage().PageLoaded()) << "the page looked up";
    EXPECT_TRUE(Child(ctrlGUIContainer::kOnlineImage).Visible()) << "no page file: the picture";
    EXPECT_FALSE(Child(ctrlGUIContainer::kOnlineBrowser).Visible()) << "no browser";
    // The 320 x 200 picture is centred in the 500 x 274 box: (500 - 320) / 2 = 90 and (274 - 200)
    // / 2 = 37.
    EXPECT_EQ(BoxOf(Child(ctrlGUIContainer::kOnlineImage)), (SBoxSeen{90, 37, 320, 200})) << "centred in the box";
}

TEST_F(GUIContainerLayoutTest, NoBarGivesThePagesTheFullHeightAndAnUnknownStyleTheWholeArea)
{
    Start(4, 0, false);
    EXPECT_FALSE(Child(ctrlGUIContainer::kBottomBar).Visible()) << "no bar";
    // Style 0 shows no bar, and the strip runs to 299, one less than the height of 300.
    EXPECT_EQ(BoxOf(Child(ctrlGUIContainer::kTabs)), (SBoxSeen{0, 0, 500, 299})) << "to the bottom";
    Close();
    // Style 3 is no known style. The strip takes the full 300, and the online box gets zero
    // height.
    Start(4, 3, false);
    EXPECT_EQ(BoxOf(Child(ctrlGUIContainer::kTabs)), (SBoxSeen{0, 0, 500, 300})) << "the whole area";
    EXPECT_EQ(BoxOf(Child(ctrlGUIContainer::kOnlineState)), (SBoxSeen{0, 0, 500, 0})) << "no online box";
}

TEST_F(GUIContainerLayoutTest, AContainerSmallerThanItsLargestPageIsEnlarged)
{
    // The page's minimum sizes are set before Start, so the layout already sees them when the
    // function starts.
    CRecordingPage::Script().minimumWidth = 640;
    CRecordingPage::Script().minimumHeight = 320;
    Start(4, 1, false);
    // Width and Height are compared in units of 15 per pixel, as the expected values are written.
    EXPECT_EQ(m_container->Width(), 640 * 15) << "width";
    // The enlarged height is the page's minimum of 320 plus the small bar's 25.
    EXPECT_EQ(m_container->Height(), (320 + 25) * 15) << "height with the bar";
}

} // namespace
