// The function list of the sample device and the functions started
// without a panel: the entries the description's menus, "SDKConf.xml" and
// the host give, their flags by the DTM's state, the online group by the
// online state, the SDK GUI function list's loading, and the Reconnect and
// Refresh jobs queued by InvokeFunctionRequest and StartFunction.
#include "host/dtm/tests/FunctionsFixture.h"

#include "host/comm/DDCommWrapper.h"

#include <functional>

namespace {

constexpr char kSdkConfiguration[] = R"(<?xml version="1.0"?>
<SDKConfiguration>
  <GUI functionID="20001" id="Mod1"><Label value="Module|de|Modul"/><Modal value="1"/><IsPrintable value="1"/></GUI>
  <GUI functionID="20002" id="Empty"><Label value=""/></GUI>
  <GUI functionID="19999" id="Low"><Label value="Too low"/></GUI>
  <GUI functionID="23001" id="High"><Label value="Too high"/></GUI>
  <GUI functionID="20003" id="Online"><Label value="Needs the device"/><RequiresOnline value="1"/></GUI>
  <GUI functionID="20001" id="Again"><Label value="Taken"/></GUI>
  <GUI functionID="20004" id="Self"><Label value="$(NAME) &amp; &quot;more&quot; &lt;x&gt;"/><Modal value="yes"/></GUI>
  <GUI functionID="x" id="NoNumber"><Label value="No number"/></GUI>
  <Other functionID="20005"><Label value="Not a GUI element"/></Other>
</SDKConfiguration>
)";

using CFunctionListTest = CFunctionsFixture;

TEST_F(CFunctionListTest, AConfiguredSampleDeviceListsItsMenusTheHostFunctionsAndTheOnlineGroup)
{
    UpToConfigured();
    const std::u16string answer = GetFunctions();
    // Each GUI element tests one reading rule: a label with "|" parts, an empty label, ids 19999
    // and 23001, a RequiresOnline flag, a second record for 20001, a label with its own
    // placeholder and entities, an id that is no number, and an element that is not GUI.
    EXPECT_EQ(answer.find(u"$("), std::u16string::npos) << "no placeholder is left";
    const std::vector<SEntry> entries = Entries(answer);
    std::vector<std::string> ids;
    for (const SEntry& entry : entries)
        ids.push_back(entry.element + " " + entry["functionId"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"StandardFunction 2", "StandardFunction 4", "StandardFunction 6",
                                             "StandardFunction 9", "Function 0", "Function 10001", "Function 10002",
                                             "Function 10003", "Function 10004", "Function 10005", "Function 10006",
                                             "Function 10007", "Function 10000", "Function 0", "Function 10009"}))
        << "menus 0 and 1 have no entry; no SDKConf.xml; online state NoConnection: Reconnect";

    // Index 0 is StandardFunction 2. Without communication it is neither printable nor enabled,
    // while the offline entry at index 1 is both.
    const SEntry& online = entries[0];
    EXPECT_EQ(online["appId:applicationId"], "fdtOnlineParameterize");
    EXPECT_EQ(online["name"], "Online Parameterize");
    EXPECT_EQ(online["printable"], "0") << "the device is not reachable";
    EXPECT_EQ(online["enabled"], "0");
    const SEntry& offline = entries[1];
    EXPECT_EQ(offline["appId:applicationId"], "fdtOfflineParameterize");
    EXPECT_EQ(offline["printable"], "1");
    EXPECT_EQ(offline["enabled"], "1");
    EXPECT_EQ(offline["hidden"], "0");

    // Index 4 is the first "Function 0", a separator that stays enabled. The group heading at
    // index 13 is also a separator but is disabled.
    const SEntry& separator = entries[4];
    EXPECT_EQ(separator["separator"], "1");
    EXPECT_EQ(separator["hasGUI"], "0");
    EXPECT_EQ(separator["enabled"], "1");
    // Index 5 is function 10001. It is listed but hidden because the description has no such menu,
    // and it is disabled while offline.
    EXPECT_EQ(entries[5]["name"], "Simulation");
    EXPECT_EQ(entries[5]["label"], "Simulation");
    EXPECT_EQ(entries[5]["hidden"], "1") << "the description names no such menu";
    EXPECT_EQ(entries[5]["enabled"], "0") << "the device is not online";
    EXPECT_EQ(entries[5]["resizable"], "1");
    // Index 11 is 10007, the last menu function. About (10000) follows it, before the online
    // group.
    EXPECT_EQ(entries[11]["label"], "Process Trend");
    const SEntry& about = entries[12];
    EXPECT_EQ(about["label"], "About");
    EXPECT_EQ(about["resizable"], "0");
    EXPECT_EQ(about["hasGUI"], "1");
    EXPECT_EQ(about["enabled"], "1");
    // The online group is a heading separator followed by one function. The heading is disabled,
    // and so is Reconnect, because no communication is set.
    const SEntry& group = entries[13];
    EXPECT_EQ(group["name"], "Online Functions");
    EXPECT_EQ(group["separator"], "1");
    EXPECT_EQ(group["hasGUI"], "0");
    EXPECT_EQ(group["enabled"], "0");
    const SEntry& reconnect = entries[14];
    EXPECT_EQ(reconnect["label"], "Reconnect");
    EXPECT_EQ(reconnect["hasGUI"], "0");
    EXPECT_EQ(reconnect["separator"], "0");
    EXPECT_EQ(reconnect["enabled"], "0") << "no communication is set";

    // Building the list also hands the pending user information to the core, so the flag is clear
    // afterwards.
    EXPECT_FALSE(m_dtm->UserInformation().pending) << "the user information went into the core";
    // With no SDKConf.xml the list is still created, so later lookups find an empty list rather
    // than none.
    ASSERT_NE(m_dtm->SdkGuiFunctions(), nullptr) << "the list exists, empty";
    EXPECT_TRUE(m_dtm->SdkGuiFunctions()->Empty());
}

TEST_F(CFunctionListTest, TheStateAndTheOperationStateDecideWhetherThereIsAList)
{
    UpToConfigured();
    struct SCase {
        const char* label;
        i_enumFDTDTMState state;
        std::u16string_view operationState;
        bool listed;
    };
    // Only Running, Online and CommunicationSet give a list in every case shown here. NewEnabled
    // and Destroyed give none. The Configured cases show that an operation state without the FDT
    // root or without a non-empty operationPhase also gives none.
    const SCase cases[] = {
        {"Running", i_enFDTRunning, kOperationState, true},
        {"Online", i_enFDTOnline, kOperationState, true},
        {"CommunicationSet", i_enFDTCommunicationSet, kOperationState, true},
        {"NewEnabled", i_enFDTNewEnabled, kOperationState, false},
        {"Destroyed", i_enFDTDestroyed, kOperationState, false},
        {"no operationPhase", i_enFDTConfigured, u"<FDT/>", false},
        {"an empty operationPhase", i_enFDTConfigured, u"<FDT operationPhase=\"\"/>", false},
        {"no FDT element", i_enFDTConfigured, u"<Other operationPhase=\"engineering\"/>", false},
    };
    for (const SCase& c : cases) {
        m_dtm->SetFdtDtmState(c.state);
        const std::u16string answer = GetFunctions(c.operationState);
        // "No list" is an empty answer, not an error code, so the length alone decides the case.
        EXPECT_EQ(!answer.empty(), c.listed) << c.label;
        if (c.listed) {
            EXPECT_NE(answer.find(u"fdtOfflineParameterize"), std::u16string::npos) << c.label;
        }
    }
}

TEST_F(CFunctionListTest, TheFlagsFollowTheDtmsState)
{
    struct SCase {
        const char* label;
        std::function<void(CFunctionListTest&)> arrange;
        std::map<std::string, std::string> enabled;
    };
    // Each case maps a function id to its expected "enabled" attribute. Ids that are not named in
    // a case are not checked for it.
    const SCase cases[] = {
        {"maintenance, offline", [](CFunctionListTest& test) { test.UpToConfigured(); },
         {{"2", "0"}, {"4", "1"}, {"6", "0"}, {"10001", "0"}, {"10007", "0"}, {"10000", "1"}, {"20001", "1"},
          {"20003", "0"}}},
        {"observer",
         [](CFunctionListTest& test) { test.UpToConfigured(kObserver); },
         {{"4", "0"}, {"9", "0"}, {"10000", "1"}, {"20001", "0"}, {"20003", "0"}}},
        {"a modal function is open",
         [](CFunctionListTest& test) {
             // An open modal function (20001) disables the panel functions, About and the other
             // modal SDK function 20004.
             test.UpToConfigured();
             test.m_dtm->SetActiveModalFunctionId(20001);
         },
         {{"4", "0"}, {"10000", "0"}, {"20001", "0"}, {"20004", "0"}}},
        {"EnableMultipleInstances 0, the panel of 4 open",
         [](CFunctionListTest& test) {
             // With EnableMultipleInstances 0, a function whose panel is already open
             // (DisableFunction(4)) is turned off. The next case leaves the value unset, and there
             // 4 stays enabled.
             test.PutNumber(kDtmKey, u"EnableMultipleInstances", 0);
             test.UpToConfigured();
             test.m_dtm->DisableFunction(4);
         },
         {{"4", "0"}, {"10000", "1"}}},
        {"EnableMultipleInstances 1, the panel of 4 open",
         [](CFunctionListTest& test) {
             test.UpToConfigured();
             test.m_dtm->DisableFunction(4);
         },
         {{"4", "1"}}},
        {"communication set, not connected yet: available",
         [](CFunctionListTest& test) {
             // Once communication is set, the online functions 2, 6 and 20003 become enabled. No
             // Reconnect entry (10009) is expected, because the online group is absent in this
             // state.
             test.UpToConfigured();
             test.SetCommunication();
         },
         {{"2", "1"}, {"6", "1"}, {"4", "1"}, {"20003", "1"}, {"10009", "entries: 0"}}},
        {"communication set, no device",
         [](CFunctionListTest& test) {
             test.UpToConfigured();
             test.SetCommunication();
             // In online state NoDevice the online functions are disabled again, and the group
             // shows an enabled Reconnect.
             test.m_dtm->SetDtmOnlineState(DTMOnlineStateNoDevice);
         },
         {{"2", "0"}, {"4", "1"}, {"20003", "0"}, {"10009", "1"}}},
        {"offline-only panels while available",
         [](CFunctionListTest& test) {
             // ShowOfflineUIsWhenOfflineOnly sits under the device's own subkey. While
             // communication is available it disables the offline panel 4; without communication,
             // 4 is enabled and 2 is not.
             test.PutNumber(std::u16string(kDtmKey) + u"\\PA Pressure Demo", u"ShowOfflineUIsWhenOfflineOnly",
                            1);
             test.UpToConfigured();
             test.SetCommunication();
         },
         {{"2", "1"}, {"4", "0"}}},
        {"offline-only panels while not available",
         [](CFunctionListTest& test) {
             test.PutNumber(std::u16string(kDtmKey) + u"\\PA Pressure Demo", u"ShowOfflineUIsWhenOfflineOnly",
                            1);
             test.UpToConfigured();
         },
         {{"2", "0"}, {"4", "1"}}},
    };
    // The configuration is written once, before the loop, so every case sees the same SDK
    // functions.
    WriteSdkConfiguration(kSdkConfiguration);
    for (const SCase& c : cases) {
        // Deleting the DTM key drops the values an earlier case put there. The device's own key
        // lies under it, so it has to be written again.
        m_registry.DeleteKey(kDtmKey);
        InstallSampleDevice();
        PutText(kDeviceKey, u"DLLPATH", u"demo_files");
        // The case's set-up runs after the reset, so its registry values are in place before its
        // own UpToConfigured reads them.
        c.arrange(*this);
        for (const auto& [id, flag] : c.enabled)
            EXPECT_EQ(Enabled(id), flag) << c.label << ": function " << id;
    }
}

TEST_F(CFunctionListTest, TheOnlineGroupFollowsTheOnlineState)
{
    struct SCase {
        std::int32_t state;
        const char* function;
    };
    // Connected shows Refresh (10010). NoConnection, NoDevice and WrongDevice show Reconnect
    // (10009). All the transitional and not-connected states show no group at all.
    const SCase cases[] = {{DTMOnlineStateConnected, "10010"},         {DTMOnlineStateNoConnection, "10009"},
                           {DTMOnlineStateNoDevice, "10009"},          {DTMOnlineStateWrongDevice, "10009"},
                           {DTMOnlineStateNotConnected, nullptr},      {DTMOnlineStatePrepareDisonnect, nullptr},
                           {DTMOnlineStateDisconnecting, nullptr},     {DTMOnlineStateConnecting, nullptr},
                           {DTMOnlineStateCheckConnection, nullptr}};
    UpToConfigured();
    for (const SCase& c : cases) {
        m_dtm->SetDtmOnlineState(c.state);
        const std::vector<SEntry> entries = Entries(GetFunctions());
        const std::string label = "online state " + std::to_string(c.state);
        // Without the group, the list ends with About (10000).
        if (!c.function) {
            EXPECT_EQ(entries.back()["functionId"], "10000") << label << ": no group, About is last";
            continue;
        }
        ASSERT_GE(entries.size(), 2u) << label;
        // With the group, its heading is the entry just before the last.
        EXPECT_EQ(entries[entries.size() - 2]["name"], "Online Functions") << label;
        EXPECT_EQ(entries.back()["functionId"], c.function) << label;
        EXPECT_EQ(entries.back()["name"], c.state == DTMOnlineStateConnected ? "Refresh Online Data" : "Reconnect")
            << label;
    }
}

TEST_F(CFunctionListTest, TheSdkGuiFunctionsComeFromTheDevicesConfiguration)
{
    WriteSdkConfiguration(kSdkConfiguration);
    UpToConfigured();
    const std::vector<SEntry> entries = Entries(GetFunctions());
    std::vector<std::string> sdk;
    for (const SEntry& entry : entries)
        if (entry["functionId"].size() == 5 && entry["functionId"][0] == '2')
            sdk.push_back(entry["functionId"] + " " + entry["label"] + " printable " + entry["printable"]);
    EXPECT_EQ(sdk, (std::vector<std::string>{"20001 Module printable 1", "20003 Needs the device printable 0",
                                             "20004 $(NAME) & \"more\" <x> printable 0"}))
        << "an empty label, 19999 and 23001 are not offered; a taken key keeps its first record; a label with its "
           "own placeholder and markup stays text";

    const CKeyedList<clsDTMFunction>& list = *m_dtm->SdkGuiFunctions();
    std::vector<std::u16string> keys;
    for (const auto& entry : list)
        keys.push_back(entry.key);
    // The stored list keeps every GUI element in document order, including the ones that are not
    // offered. The second record for 20001 adds no key, and the non-GUI element adds nothing,
    // which gives 7 keys.
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"FUNCID20001", u"FUNCID20002", u"FUNCID19999", u"FUNCID23001",
                                                 u"FUNCID20003", u"FUNCID20004", u"FUNCID0"}))
        << "document order; a function id that is no number leaves 0";
    const clsDTMFunction& first = *list.Find(u"FUNCID20001");
    EXPECT_EQ(first.ID, u"Mod1");
    EXPECT_TRUE(first.Modal);
    EXPECT_TRUE(first.Printable);
    EXPECT_FALSE(first.RequiresOnline);
    // Modal "1" gives true, but "yes" is not a number, so 20004 stays non-modal.
    EXPECT_FALSE(list.Find(u"FUNCID20004")->Modal) << "a flag that is no number stays False";

    // The DD variable collects disabled ids as " id(ID)". Standard function 2 has no SDK ID, so
    // its parentheses are empty; 20001 adds "(Mod1)".
    m_dtm->DisableFunction(2);
    m_dtm->DisableFunction(20001);
    EXPECT_EQ(plat::BstrView(m_dtm->ReadDdVariable(u"__KVX__DISABLEDFUNCTIONIDS").bstrVal), u" 2() 20001(Mod1)");

    // A changed file on disk has no effect once the list exists: the count stays at the 7 read
    // first.
    WriteSdkConfiguration("<SDKConfiguration/>");
    GetFunctions();
    EXPECT_EQ(m_dtm->SdkGuiFunctions()->Count(), 7u) << "the list is built once";
}

// The configuration is XML in the encoding its declaration names, UTF-8
// without one: a label's "\u00e4" is one character, not two Windows-1252 ones.
TEST_F(CFunctionListTest, TheConfigurationIsReadInItsOwnEncoding)
{
    WriteSdkConfiguration("<SDKConfiguration><GUI functionID=\"20001\" id=\"M\">"
                          "<Label value=\"Ger\xC3\xA4testatus\"/></GUI></SDKConfiguration>");
    UpToConfigured();
    const std::vector<SEntry> entries = EntriesOf("20001");
    ASSERT_EQ(entries.size(), 1u);
    // The answer's label is compared as UTF-8 bytes. The stored FuncLabel below is compared as
    // UTF-16.
    EXPECT_EQ(entries[0]["label"], "Ger\xC3\xA4testatus") << "UTF-8 without a declaration";
    EXPECT_EQ(m_dtm->SdkGuiFunctions()->Find(u"FUNCID20001")->FuncLabel, u"Ger\u00e4testatus");
}

TEST_F(CFunctionListTest, AConfigurationThatDoesNotLoadGivesAnEmptyList)
{
    // The document is cut off and does not load as XML.
    WriteSdkConfiguration("<SDKConfiguration><GUI functionID=\"20001\">");
    UpToConfigured();
    // Calling the load again after it failed still leaves a list, and the list is empty.
    m_dtm->LoadSdkGuiFunctions();
    ASSERT_NE(m_dtm->SdkGuiFunctions(), nullptr);
    EXPECT_TRUE(m_dtm->SdkGuiFunctions()->Empty());
}

TEST_F(CFunctionListTest, AModalExtensionFunctionIsBlockedWhileAnOnlineActionRuns)
{
    WriteSdkConfiguration(kSdkConfiguration);
    UpToConfigured();
    // IsFunctionAvailable builds the list, so 20001's Modal flag is known before the online action
    // starts.
    EXPECT_TRUE(m_dtm->IsFunctionAvailable(20001)) << "builds the list";
    EXPECT_FALSE(m_dtm->IsFunctionBlocked(20001));
    // A running upload blocks only modal SDK functions. Non-modal 20003 and standard function 4
    // stay usable.
    ASSERT_TRUE(m_dtm->BeginOnlineAction(u"UP", JobKindUpload));
    EXPECT_TRUE(m_dtm->IsFunctionBlocked(20001)) << "modal";
    EXPECT_FALSE(m_dtm->IsFunctionBlocked(20003)) << "not modal";
    EXPECT_FALSE(m_dtm->IsFunctionBlocked(4));
    // A blocked function is also reported as disabled in the function list.
    EXPECT_EQ(Enabled("20001"), "0");
    m_dtm->EndOnlineAction(u"UP", JobKindUpload, true);
    EXPECT_FALSE(m_dtm->IsFunctionBlocked(20001));
}

// ---- InvokeFunctionRequest and StartFunction ---------------------------------------------

std::u16string FunctionCall(std::u16string_view functionId)
{
    // The frame's call document names the function through the func namespace's functionId
    // attribute.
    return u"<FDT xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall func:functionId=\""
           + std::u16string(functionId) + u"\"/></FDT>";
}

using CFunctionInvocationTest = CFunctionsFixture;

TEST_F(CFunctionInvocationTest, ReconnectAndRefreshAreQueuedInTheStatesThatInvokeFunctions)
{
    UpToConfigured();
    struct SCase {
        const char* label;
        i_enumFDTDTMState state;
        std::u16string call;
        std::int32_t kind;
    };
    // Reconnect is queued in Configured and CommunicationSet, and Refresh in Online, where an id
    // with spaces around it still counts. Running, Destroyed, a panel function, a missing id and
    // an id that is no number queue nothing.
    const SCase cases[] = {
        {"Reconnect in Configured", i_enFDTConfigured, FunctionCall(u"10009"), JobKindReconnect},
        {"Refresh in Online", i_enFDTOnline, FunctionCall(u" 10010 "), JobKindRefresh},
        {"Reconnect in CommunicationSet", i_enFDTCommunicationSet, FunctionCall(u"10009"), JobKindReconnect},
        {"Reconnect in Running", i_enFDTRunning, FunctionCall(u"10009"), -1},
        {"Refresh in Destroyed", i_enFDTDestroyed, FunctionCall(u"10010"), -1},
        {"a panel function", i_enFDTConfigured, FunctionCall(u"2"), -1},
        {"no function id", i_enFDTConfigured, u"<FDT><FDTFunctionCall/></FDT>", -1},
        {"an id that is no number", i_enFDTConfigured, FunctionCall(u"ten"), -1},
    };
    int number = 0;
    for (const SCase& c : cases) {
        m_dtm->SetFdtDtmState(c.state);
        // Each case gets its own invoke id (CALL1, CALL2, ...), so a job found belongs to that
        // case alone.
        const std::u16string invokeId = u"CALL" + plat::Utf8ToUtf16(std::to_string(++number));
        VARIANT_BOOL result = VARIANT_TRUE;
        EXPECT_EQ(m_dtm->InvokeFunctionRequest(plat::CBstr(invokeId).Get(), plat::CBstr(c.call).Get(), &result), S_OK)
            << c.label;
        // The result is true exactly when a job was queued. The job is then found under the
        // frame's invoke id.
        EXPECT_EQ(result != VARIANT_FALSE, c.kind >= 0) << c.label;
        const JobPtr job = m_dtm->GetAsyncDataHandler()->FindJob(invokeId);
        ASSERT_EQ(job != nullptr, c.kind >= 0) << c.label;
        if (job) {
            EXPECT_EQ(job->Kind, c.kind) << c.label;
        }
    }
}

TEST_F(CFunctionInvocationTest, RefreshInvokedByTheFrameEndsWithTheFramesCompletionEvent)
{
    UpToConfigured();
    VARIANT_BOOL result = VARIANT_FALSE;
    ASSERT_EQ(m_dtm->InvokeFunctionRequest(plat::CBstr(u"REFRESH-1").Get(), plat::CBstr(FunctionCall(u"10010")).Get(),
                                           &result),
              S_OK);
    ASSERT_TRUE(result);
    // RunLoop starts the job. Then virtual time is advanced one timer interval at a time, at most
    // five times, until the job is gone.
    RunLoop();
    for (int tick = 0; tick < 5 && m_dtm->GetAsyncDataHandler()->JobExists(u"REFRESH-1"); ++tick)
        m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs);
    // The frame learns of the end through OnInvokedFunctionFinished, with the invoke id and the
    // result "true".
    const SRecordedCall* finished = m_frame->Recorder().Last("OnInvokedFunctionFinished");
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->arguments, (std::vector<std::string>{"REFRESH-1", "true"}));
}

TEST_F(CFunctionInvocationTest, StartFunctionAsksTheFrameToOpenThePanel)
{
    UpToConfigured();
    // A panel function is not run by the DTM. The frame is asked to open it with the tag and a
    // call document for that id.
    EXPECT_TRUE(m_dtm->StartFunction(20001, u""));
    const SRecordedCall* opened = m_frame->Recorder().Last("OpenUserInterface");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->arguments,
              (std::vector<std::string>{
                  "PT-101",
                  "<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMFunctionCallSchema.xml\" "
                  "xmlns:func=\"x-schema:DTMFunctionsSchema.xml\" xmlns:appId=\"x-schema:FDTApplicationIdSchema.xml\" "
                  "xmlns:ops=\"x-schema:FDTOperationPhaseSchema.xml\" ><FDTFunctionCall "
                  "func:functionId=\"20001\"/></FDT>"}));

    // The frame's own answer is passed back, so a refused OpenUserInterface makes StartFunction
    // return false.
    m_frame->Recorder().Queue("OpenUserInterface", false);
    EXPECT_FALSE(m_dtm->StartFunction(4, u"")) << "the frame's answer";

    // For 10010 no panel is opened. A Refresh job is queued under the given invoke id.
    EXPECT_TRUE(m_dtm->StartFunction(10010, u"MINE"));
    ASSERT_NE(m_dtm->GetAsyncDataHandler()->FindJob(u"MINE"), nullptr);
    EXPECT_EQ(m_dtm->GetAsyncDataHandler()->FindJob(u"MINE")->Kind, JobKindRefresh);

    // Without IFrameActiveX the frame cannot be asked to open a panel, so the start fails.
    m_frame->Withhold(IFrameActiveX::kIid);
    EXPECT_FALSE(m_dtm->StartFunction(4, u"")) << "a frame without IFrameActiveX";
}

TEST_F(CFunctionInvocationTest, TheSdksStartFunctionRefusesABlockedFunctionWithTheFrameMessage)
{
    UpToConfigured();
    IDtmSDK& sdk = *m_dtm;
    VARIANT_BOOL result = VARIANT_FALSE;
    // Jobs started through the SDK get fixed invoke ids, one for Reconnect and one for Refresh.
    ASSERT_EQ(sdk.StartFunction(10009, &result), S_OK);
    EXPECT_TRUE(result);
    EXPECT_NE(m_dtm->GetAsyncDataHandler()->FindJob(u"INTERNAL_RECONNECT_INVOKED_BY_SDK"), nullptr);
    ASSERT_EQ(sdk.StartFunction(10010, &result), S_OK);
    EXPECT_NE(m_dtm->GetAsyncDataHandler()->FindJob(u"INTERNAL_REFRESH_INVOKED_BY_SDK"), nullptr);

    // Function 2 opens through the frame. NewDtm cleared the frame's record, so this is the first
    // OpenUserInterface.
    ASSERT_EQ(sdk.StartFunction(2, &result), S_OK);
    EXPECT_TRUE(result);
    EXPECT_EQ(FrameCalls("OpenUserInterface"), 1u);

    // With a modal function active, function 2 is refused. The frame is not asked to open anything
    // and gets an error message instead.
    m_dtm->SetActiveModalFunctionId(20001);
    ASSERT_EQ(sdk.StartFunction(2, &result), S_OK);
    EXPECT_FALSE(result);
    EXPECT_EQ(FrameCalls("OpenUserInterface"), 1u);
    EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string>{"The function is not available."});
}

} // namespace
