// The documentation request over the sample device: the frame's function
// call for the offline-parameterize function documents the description's
// offline menu, read back as the frame reads it, with the progress the
// frame saw; which functions print in which online state; the extension
// functions of "SDKConf.xml"; the print road through the open panels and
// the SDK manager; and the requests that answer nothing.
#include "devices/demo/DemoDevice.h"
#include "devices/demo/tests/DocumentsDemoSupport.h"
#include "host/documents/Documentation.h"
#include "host/documents/DocumentationRequest.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/RegUtil.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RecordingModelProvider.h"
#include "testsupport/RecordingSDKManager.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Registry key under which installed devices are listed. InstallDevice adds a subkey named after
// each device, and the fallback test deletes the demo device's subkey so the builder refuses it.
constexpr char16_t kInstalledKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

// A function call as the frame writes it.
std::u16string FunctionCall(std::u16string_view functionId)
{
    // The root declares the call, function, application-id and operation-phase namespaces. The id
    // goes in unchanged, so tests can pass an empty, non-numeric or over-16-bit id.
    return u"<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMFunctionCallSchema.xml\" "
           u"xmlns:func=\"x-schema:DTMFunctionsSchema.xml\" xmlns:appId=\"x-schema:FDTApplicationIdSchema.xml\" "
           u"xmlns:ops=\"x-schema:FDTOperationPhaseSchema.xml\" ><FDTFunctionCall func:functionId=\""
           + std::u16string(functionId) + u"\"/></FDT>";
}

std::u16string FunctionCall(int functionId)
{
    // The digits from to_string are ASCII, so widening each char to char16_t gives the same text
    // in UTF-16; for example, 4 becomes u"4".
    const std::string id = std::to_string(functionId);
    return FunctionCall(std::u16string(id.begin(), id.end()));
}

// Converts text for gtest messages and for comparing names as std::string.
std::string Utf8(const std::u16string& text)
{
    return plat::Utf16ToUtf8(text);
}

class DocumentationDemoTest : public CDocumentsDemoTest {
protected:
    // Each schema the recording frame names gets an empty XDR stub. The host schema path is then
    // pointed at that folder, so documents are read against the stubs.
    void SetUp() override
    {
        CDocumentsDemoTest::SetUp();
        for (const std::string& schema : CRecordingFrame::SchemaFileNames())
            m_schemas.Write(schema, plat::EmptyXdrSchemaText());
        // The previous path is kept because SetHostSchemaPath changes host-wide state, which
        // TearDown restores for later tests.
        m_previousSchemaPath = HostSchemaPath();
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        // "DTM_1" is the tag that progress reports carry as their first argument. The frame, as
        // parent container, is where those reports are recorded.
        m_modelProvider->SetSystemTag(u"DTM_1");
        m_modelProvider->SetParentContainer(m_frame.Get());
        // Without this key the builder refuses the device.
        InstallDevice(plat::Utf8ToUtf16(demo::kDeviceName));
    }

    void TearDown() override
    {
        // Only a panel advised by OpenPanel has a non-zero cookie. It is unadvised while the
        // context still lives, before the base TearDown disconnects it.
        if (m_context && m_sinkCookie != 0)
            GUIManage()->UnAdviseDirect(m_sinkCookie);
        SetHostSchemaPath(m_previousSchemaPath);
        CDocumentsDemoTest::TearDown();
    }

    void InstallDevice(const std::u16string& deviceName)
    {
        m_registry.CreateKey(std::u16string(kInstalledKey) + u"\\" + deviceName);
    }

    // The business object's states as IsFunctionPrintable reads them.
    void SetStates(i_enumFDTDTMState state, std::int32_t onlineState, std::int32_t modalFunction = 0)
    {
        // AnswerAlways makes every later call return the same value, so a loop can overwrite all
        // three answers for each case; the default modal id 0 is what the printable cases use.
        m_businessObject.AnswerAlways("GetFdtDtmState", std::int32_t {state});
        m_businessObject.AnswerAlways("GetDtmOnlineState", onlineState);
        m_businessObject.AnswerAlways("GetActiveModalFunctionId", modalFunction);
    }

    plat::CComPtr<IDDGUIManage> GUIManage()
    {
        // The manage interface is reached by asking the context for its GUI object and then
        // calling QueryInterface on it; both steps are expected to return S_OK.
        plat::CComPtr<IDDGUI> gui;
        EXPECT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
        plat::CComPtr<IDDGUIManage> manage;
        EXPECT_EQ(gui->QueryInterface(IDDGUIManage::kIid, manage.OutVoid()), S_OK);
        return manage;
    }

    // An open panel that answers print requests.
    void OpenPanel() { ASSERT_EQ(GUIManage()->AdviseDirect(m_panel.Get(), &m_sinkCookie), S_OK); }

    // Each OnProgress call's third argument is the percentage text. " hidden" is appended when the
    // fourth is not true, so the final hiding report differs from a visible 100.
    std::vector<std::string> Progress() const
    {
        std::vector<std::string> reports;
        for (const SRecordedCall& call : m_frame->Recorder().Calls())
            if (call.name == "OnProgress")
                reports.push_back(call.arguments[2] + (call.arguments[3] == BoolArg(true) ? "" : " hidden"));
        return reports;
    }

    // A nameless element appears as "?", so it still shows up in the compared list.
    static std::vector<std::string> Names(const clsXml& xml, std::u16string_view element)
    {
        std::vector<std::string> names;
        for (const plat::CXmlNode& node : xml.FindElements(element))
            names.push_back(Utf8(node.AsElement().GetAttribute(u"fdt:name").value_or(u"?")));
        return names;
    }

    // Saved in SetUp and restored in TearDown.
    std::u16string m_previousSchemaPath;
    plat::CComPtr<CRecordingModelProvider> m_modelProvider = plat::CreateComObject<CRecordingModelProvider>();
    plat::CComPtr<CRecordingGUISink> m_panel = plat::CreateComObject<CRecordingGUISink>("panel");
    // Zero means no panel is advised.
    LONG m_sinkCookie = 0;
    // Declared after m_modelProvider, so the provider it refers to is built first; it also refers
    // to the base fixture's business object.
    CDocumentationRequest m_request {m_businessObject, *m_modelProvider};
};

TEST_F(DocumentationDemoTest, TheOfflineParameterizeFunctionDocumentsTheOfflineMenu)
{
    StartContext(u"demo");
    // The int overload turns the offline-parameterize id into its decimal text inside the call.
    const std::u16string answer = m_request.Documentation(FunctionCall(i_kvxsMOfflineParameterize));
    ASSERT_FALSE(answer.empty()) << "printable while offline";
    const clsXml xml = Loaded(answer);

    // A single DocumentVariables element carries the menu's label.
    EXPECT_EQ(Names(xml, u"DocumentVariables"), std::vector<std::string>({"Parameters"})) << "the menu's label";
    // The array AI_PV_SCALE, the edit display and the method show nothing;
    // the record AI_OUT_SCALE shows its four members under their own names.
    const std::vector<std::string> expected = {
        "Tag",       "Descriptor",       "Message",       "Installation date", "Pressure unit",   "Target mode",
        "Channel",   "Characteristic",    "Value at 100 %", "Value at 0 %",     "Unit",            "Decimal places",
        "Filter time", "Upper limit",    "Lower limit"};
    EXPECT_EQ(Names(xml, u"DocumentVariable"), expected) << Utf8(answer);
    // Every documented item needs value text, status "ok" and exactly one StatusInformation child.
    for (const plat::CXmlNode& node : xml.FindElements(u"DocumentVariable")) {
        const plat::CXmlElement variable = node.AsElement();
        const std::string name = Utf8(variable.GetAttribute(u"fdt:name").value_or(u""));
        EXPECT_TRUE(variable.GetAttribute(u"fdt:display")) << name << " has its value text";
        EXPECT_EQ(Utf8(variable.GetAttribute(u"fdt:statusFlag").value_or(u"")), "ok") << name;
        EXPECT_EQ(variable.GetElementsByTagName(u"fdt:StatusInformation").Length(), 1u) << name;
    }
    EXPECT_GT(xml.FindElements(u"fdt:Unit").Length(), 0u) << "the limits carry their unit";
    // Exactly one version information element, named after the sample device.
    const plat::CXmlNodeList versions = xml.FindElements(u"fdt:VersionInformation");
    ASSERT_EQ(versions.Length(), 1u);
    EXPECT_EQ(Utf8(versions.Item(0).AsElement().GetAttribute(u"name").value_or(u"")), demo::kDeviceName);

    // 11 variables and one record counted; one report after each of the 15
    // items, none of them hidden.
    // The array after "Characteristic" and the edit display and method at
    // the end count nothing but are reported.
    const std::vector<std::string> progress = {"0",  "8",  "17", "25",  "33",  "42",  "50",  "58",        "67",
                                               "67", "75", "83", "92", "100", "100", "100", "100 hidden"};
    // The expected values match k*100/12 rounded to nearest. After the fifth counted item, 500/12
    // = 41.67 shows as 42; after the eighth, 66.67 shows as 67, and the uncounted array repeats
    // 67.
    EXPECT_EQ(Progress(), progress);
    const SRecordedCall* report = m_frame->Recorder().Last("OnProgress");
    ASSERT_NE(report, nullptr);
    // The last report is the hidden one, and it still carries the system tag and the title.
    EXPECT_EQ(report->arguments[0], "DTM_1") << "under the model provider's system tag";
    EXPECT_EQ(report->arguments[1], "Preparing") << "the title in the host language";
}

TEST_F(DocumentationDemoTest, WhetherAFunctionPrintsDependsOnTheOnlineState)
{
    StartContext(u"demo");
    // The sample device names menus for 0, 1, 2, 4, 6 and 9; its
    // communication object reports offline throughout.
    const struct {
        const char* label;
        i_enumFDTDTMState state;
        // As the labels name them: 1 is not connected, 2 no device, 3 wrong device; 0 goes with
        // the configured cases.
        std::int32_t onlineState;
        // Non-zero means a modal function is open, and every such case is refused whatever the
        // state.
        std::int32_t modalFunction;
        // Sixteen bits, as IsFunctionPrintable takes it; host ids such as 10007 and 10008 still
        // fit.
        std::int16_t functionId;
        bool printable;
    } cases[] = {
        {"online function while offline", i_enFDTConfigured, 0, 0, 2, false},
        {"not connected in communication set counts as online", i_enFDTCommunicationSet, 1, 0, 2, true},
        {"observe, not connected in communication set", i_enFDTCommunicationSet, 1, 0, 6, true},
        {"diagnosis, not connected while online", i_enFDTOnline, 1, 0, 9, false},
        {"no device", i_enFDTCommunicationSet, 2, 0, 2, false},
        {"wrong device", i_enFDTCommunicationSet, 3, 0, 9, false},
        {"online function without a menu", i_enFDTCommunicationSet, 1, 0, 3, false},
        {"audit trail without a menu", i_enFDTCommunicationSet, 1, 0, 11, false},
        {"offline parameterize while offline", i_enFDTConfigured, 0, 0, 4, true},
        {"offline parameterize with no device", i_enFDTCommunicationSet, 2, 0, 4, true},
        {"configuration without a menu", i_enFDTConfigured, 0, 0, 10, false},
        {"offline compare never", i_enFDTCommunicationSet, 1, 0, 5, false},
        {"upload is no print function", i_enFDTCommunicationSet, 1, 0, 0, false},
        {"dynamic parameters trend", i_enFDTCommunicationSet, 1, 0, 14, false},
        {"the host's trend never", i_enFDTCommunicationSet, 1, 0, 10007, false},
        {"the logbook id itself", i_enFDTCommunicationSet, 1, 0, 10008, false},
        {"a modal function is open", i_enFDTConfigured, 0, 10001, 4, false},
        {"a modal function is open, online", i_enFDTCommunicationSet, 1, 2, 2, false},
    };
    // SetStates overwrites all three answers per case, so no case depends on the one before it.
    for (const auto& c : cases) {
        SetStates(c.state, c.onlineState, c.modalFunction);
        EXPECT_EQ(m_request.IsFunctionPrintable(c.functionId), c.printable) << c.label;
    }
}

TEST_F(DocumentationDemoTest, RequestsThatAnswerNothing)
{
    StartContext(u"demo");
    const struct {
        const char* label;
        i_enumFDTDTMState state;
        std::u16string call;
    } cases[] = {
        {"running", i_enFDTRunning, FunctionCall(4)},
        {"zombie", i_enFDTZombie, FunctionCall(4)},
        {"not printable", i_enFDTConfigured, FunctionCall(2)},
        {"no function id", i_enFDTConfigured, FunctionCall(u"")},
        {"id is no number", i_enFDTConfigured, FunctionCall(u"four")},
        {"id beyond 16 bits", i_enFDTConfigured, FunctionCall(u"70000")},
        {"no function call element", i_enFDTConfigured,
         u"<FDT xmlns=\"x-schema:DTMFunctionCallSchema.xml\"><Other/></FDT>"},
    };
    for (const auto& c : cases) {
        // The running and zombie cases carry a valid call, so only their state refuses them. The
        // other cases fail on the call or on printability.
        SetStates(c.state, 0);
        BSTR answer = nullptr;
        // Every refusal still returns S_OK, with an empty string rather than an error.
        EXPECT_EQ(m_request.GetDocumentation(plat::CBstr(c.call).Get(), &answer), S_OK) << c.label;
        EXPECT_EQ(plat::BstrView(answer), u"") << c.label;
        // The answer is freed after each case; SysFreeString accepts null.
        SysFreeString(answer);
    }
    // Clearing the recorded calls first lets the counts below see only this one request.
    m_businessObject.ClearCalls();
    SetStates(i_enFDTRunning, 0);
    m_request.Documentation(FunctionCall(4));
    // The refused state stops the request before it asks for the modal function or reports any
    // progress.
    EXPECT_EQ(m_businessObject.Count("GetActiveModalFunctionId"), 0u) << "a refused state reads nothing";
    EXPECT_EQ(m_frame->Recorder().Count("OnProgress"), 0u);
}

TEST_F(DocumentationDemoTest, ADeviceWithoutItsRegistryKeyGetsTheFallbackAnswer)
{
    // The device's subkey is removed before the context starts.
    m_registry.DeleteKey(std::u16string(kInstalledKey) + u"\\" + plat::Utf8ToUtf16(demo::kDeviceName));
    StartContext(u"demo");
    // The request answers with the bare root, while the builder itself throws for the same device.
    EXPECT_EQ(m_request.Documentation(FunctionCall(4)), u"<FDT/>");

    clsDocumentation builder;
    builder.putComponentModel(m_context.Get());
    try {
        // The collection is empty, so only the device check can make it throw.
        builder.GetDocumentation({});
        ADD_FAILURE() << "a device without its key is refused";
    } catch (const EHostError& error) {
        EXPECT_EQ(error.Code(), E_FAIL);
    }
}

TEST_F(DocumentationDemoTest, TheDeviceNameGoesIntoTheHeaderEscaped)
{
    const std::u16string name = u"Level & <Flow> \"Demo\"";
    // The files variant takes its device name from this variable, which brings &, <, > and quotes
    // into the header.
    const CScopedEnvironmentVariable deviceName("DEMO_DEVICE_NAME", Utf8(name));
    // The registry key uses the same name; otherwise the builder refuses the device.
    InstallDevice(name);
    StartContext(kFilesVariant);
    clsDocumentation builder;
    builder.putComponentModel(m_context.Get());
    // Loaded fails the test unless the text is well-formed. Reading the unescaped name back from
    // both attributes therefore shows it was escaped when written.
    const clsXml xml = Loaded(builder.GetDocumentation({}));
    const plat::CXmlNodeList documentation = xml.FindElements(u"Documentation");
    ASSERT_EQ(documentation.Length(), 1u);
    EXPECT_EQ(documentation.Item(0).AsElement().GetAttribute(u"title"), name) << "the title";
    EXPECT_EQ(xml.FindElements(u"fdt:VersionInformation").Item(0).AsElement().GetAttribute(u"name"), name);
}

TEST_F(DocumentationDemoTest, AnEmptyCollectionHoldsOnlyTheVersionInformation)
{
    StartContext(u"demo");
    clsDocumentation builder;
    builder.putComponentModel(m_context.Get());
    // The model provider's parent is the frame, so progress is reported even for an empty
    // collection.
    builder.putModelProvider(m_modelProvider.Get());
    const clsXml xml = Loaded(builder.GetDocumentation({}));
    plat::CXmlNode root;
    // GetFirstElement is non-const, hence the cast on the loaded copy.
    const plat::CXmlElement content = const_cast<clsXml&>(xml).GetFirstElement(u"FDT/Documentation/DocumentContent", root);
    ASSERT_TRUE(content);
    ASSERT_EQ(content.ChildNodes().Length(), 1u);
    EXPECT_EQ(Utf8(content.FirstChild().NodeName()), "fdt:VersionInformation");
    // With nothing to count, the reports are only the opening 0 and the final hidden 100.
    EXPECT_EQ(Progress(), std::vector<std::string>({"0", "100 hidden"}));

    const plat::CXmlElement identification = xml.FindElements(u"DeviceIdentification").Item(0).AsElement();
    // The classification stays dtmSpecific, and the manufacturer id is written in decimal.
    EXPECT_EQ(identification.GetAttribute(u"classification"), u"dtmSpecific") << "PROFIBUS is no classification";
    EXPECT_EQ(identification.GetAttribute(u"manufacturerId"), plat::Utf8ToUtf16(std::to_string(demo::kManufacturerId)));
}

TEST_F(DocumentationDemoTest, AContainerWithoutEventsIsRefusedAndNoContainerReportsNothing)
{
    StartContext(u"demo");
    clsDocumentation builder;
    builder.putComponentModel(m_context.Get());
    // Withholding IDtmEvents makes the frame refuse to hand that interface out.
    m_frame->Withhold(IDtmEvents::kIid);
    try {
        builder.putModelProvider(m_modelProvider.Get());
        ADD_FAILURE() << "a container without IDtmEvents";
    } catch (const EHostError& error) {
        // The builder reports a container without IDtmEvents as a type-mismatch error.
        EXPECT_EQ(error.Code(), VbError(kVbTypeMismatch));
    }
    // Offered again, so the frame answers normally for the rest of the test and for TearDown.
    m_frame->Offer(IDtmEvents::kIid);

    // With no parent container there is no sink, yet the documentation is still produced.
    m_modelProvider->SetParentContainer(nullptr);
    builder.putModelProvider(m_modelProvider.Get());
    EXPECT_FALSE(builder.GetDocumentation({}).empty());
    EXPECT_EQ(m_frame->Recorder().Count("OnProgress"), 0u) << "no sink, no progress";
}

TEST_F(DocumentationDemoTest, TheLogbookFragmentFollowsTheVersionInformation)
{
    StartContext(u"demo");
    clsDocumentation builder;
    builder.putComponentModel(m_context.Get());
    builder.putModelProvider(m_modelProvider.Get());
    const std::u16string fragment =
        u"<DocumentVariables fdt:name=\"Logbook\"><DocumentVariable fdt:name=\"Entry 1\"/></DocumentVariables>";
    const std::u16string document = builder.GetLogbookDocumentation(fragment);
    const clsXml xml = Loaded(document);
    EXPECT_EQ(Names(xml, u"DocumentVariables"), std::vector<std::string>({"Logbook"}));
    // The fragment follows directly after a self-closing element, the version information, and
    // closes the content.
    EXPECT_NE(document.find(u"/>" + fragment + u"</DocumentContent>"), std::u16string::npos) << Utf8(document);
    EXPECT_EQ(m_frame->Recorder().Count("OnProgress"), 0u) << "the logbook reports no progress";
}

class DocumentationSdkDemoTest : public DocumentationDemoTest {
protected:
    void SetUp() override
    {
        DocumentationDemoTest::SetUp();
        // 21000 is listed twice, and the file mixes values with and without leading numbers, an
        // IsPrintable without a value, and a non-numeric id. It also has ids on and past both ends
        // of the range and one GUI nested under Other, so each rule of the lookup has a case.
        DataFolderFile("SDKConf.xml",
                       "<?xml version=\"1.0\"?><SDKConfiguration>"
                       "<GUI functionID=\"21000\"><IsPrintable value=\"1\"/></GUI>"
                       "<GUI functionID=\"21000\"/>"
                       "<GUI functionID=\"21001\"><IsPrintable value=\"2 modules\"/></GUI>"
                       "<GUI functionID=\"21002\"><IsPrintable value=\"0\"/></GUI>"
                       "<GUI functionID=\"21003\"><IsPrintable value=\"none\"/></GUI>"
                       "<GUI functionID=\"21004\"><IsPrintable/></GUI>"
                       "<GUI functionID=\"twenty\"><IsPrintable value=\"1\"/></GUI>"
                       "<GUI functionID=\"19999\"><IsPrintable value=\"1\"/></GUI>"
                       "<GUI functionID=\"23001\"><IsPrintable value=\"1\"/></GUI>"
                       "<GUI functionID=\"23000\"><IsPrintable value=\"1\"/></GUI>"
                       "<Other><GUI functionID=\"22000\"><IsPrintable value=\"1\"/></GUI></Other>"
                       "</SDKConfiguration>");
    }

    void DataFolderFile(const std::string& name, const std::string& text)
    {
        // Binary mode writes the text byte for byte.
        std::ofstream(DataFolder() / name, std::ios::binary) << text;
    }

    // Records the SDK managers the context makes; the tests expect exactly one per context.
    CRecordingSDKManager::CRegistration m_managers;
};

TEST_F(DocumentationSdkDemoTest, TheLastEntryOfAnExtensionFunctionDecides)
{
    // The files variant reads SDKConf.xml from DataFolder().
    StartContext(kFilesVariant);
    const struct {
        const char* label;
        std::int16_t functionId;
        bool printable;
        bool found;
    } cases[] = {
        {"listed twice, the second without IsPrintable", 21000, false, true},
        {"a value that starts with a number", 21001, true, true},
        {"value 0", 21002, false, true},
        {"a value without a number", 21003, false, true},
        {"IsPrintable without a value", 21004, false, true},
        {"not listed", 21005, false, false},
        {"below the range, although listed", 19999, false, false},
        {"above the range, although listed", 23001, false, false},
        {"the range's last id", 23000, true, true},
        {"only GUI elements below the document element count", 22000, false, false},
    };
    for (const auto& c : cases) {
        // found says whether an entry in the range was seen. printable comes from the last such
        // entry's value, read as its leading number, so "2 modules" prints and "none" does not.
        const CDocumentationRequest::SSdkPrintable entry = m_request.IsSdkFunctionPrintable(c.functionId);
        EXPECT_EQ(entry.printable, c.printable) << c.label;
        EXPECT_EQ(entry.found, c.found) << c.label;
        // An extension id prints only when it was both found and printable.
        EXPECT_EQ(m_request.IsFunctionPrintable(c.functionId), c.printable && c.found) << c.label;
    }
}

TEST_F(DocumentationSdkDemoTest, WithoutTheFileNothingIsFound)
{
    // The file is removed before the context starts, so the lookup finds nothing and both flags
    // stay false.
    std::filesystem::remove(DataFolder() / "SDKConf.xml");
    StartContext(kFilesVariant);
    const CDocumentationRequest::SSdkPrintable entry = m_request.IsSdkFunctionPrintable(21000);
    EXPECT_FALSE(entry.found);
    EXPECT_FALSE(entry.printable);
}

TEST_F(DocumentationSdkDemoTest, AnOpenPanelThatPrintsAnswersTheRequest)
{
    StartContext(kFilesVariant);
    OpenPanel();
    // The queued answers make the panel claim the print and return "<Panel/>" as its data.
    m_panel->Queue("GetDocumentation", true);
    m_panel->Queue("printData", std::string("<Panel/>"));
    EXPECT_EQ(m_request.Documentation(FunctionCall(23000)), u"<Panel/>");
    const SRecordedCall* call = m_panel->Last("GetDocumentation");
    ASSERT_NE(call, nullptr);
    // The panel is asked with the function id and a BMP format of 640 by 480.
    EXPECT_EQ(call->Text(), "GetDocumentation(23000, BMP,640,480)");
    ASSERT_EQ(m_managers.Made().size(), 1u);
    // The manager exists but is not asked once a panel has answered.
    EXPECT_EQ(m_managers.Made()[0]->Calls().Count("GetDocumentation"), 0u) << "the panel answered";
}

TEST_F(DocumentationSdkDemoTest, WhenNoPanelPrintsTheExtensionModulesAreAsked)
{
    StartContext(kFilesVariant);
    // The panel is advised but has nothing queued, so it does not print and the request falls
    // through to the manager.
    OpenPanel();
    ASSERT_EQ(m_managers.Made().size(), 1u);
    CCallRecorder& manager = m_managers.Made()[0]->Calls();
    manager.Queue("GetDocumentation", true);
    manager.Queue("printData", std::string("<Module/>"));
    EXPECT_EQ(m_request.Documentation(FunctionCall(23000)), u"<Module/>");
    // The manager receives the answer built so far, which is the bare root.
    EXPECT_EQ(manager.Last("GetDocumentation")->Text(), "GetDocumentation(23000, <FDT/>)")
        << "the answer so far goes to the manager";
    // The panel was still asked first, exactly once.
    EXPECT_EQ(m_panel->Count("GetDocumentation"), 1u);
}

TEST_F(DocumentationSdkDemoTest, WhenNobodyPrintsTheErrorHandlerIsTold)
{
    StartContext(kFilesVariant);
    OpenPanel();
    // With neither the panel nor the manager printing, the bare root comes back.
    EXPECT_EQ(m_request.Documentation(FunctionCall(23000)), u"<FDT/>");
    ASSERT_EQ(m_managers.Made().size(), 1u);
    EXPECT_EQ(m_managers.Made()[0]->Calls().Count("GetDocumentation"), 1u);
    // The error message reaches the open panel through ShowUserMessage.
    const SRecordedCall* message = m_panel->Last("ShowUserMessage");
    ASSERT_NE(message, nullptr) << "the core's error handler shows the evaluation error";
    EXPECT_NE(message->Text().find("Function for Print not found 23000"), std::string::npos) << message->Text();
}

TEST_F(DocumentationSdkDemoTest, AFailingExtensionModuleReachesTheFrame)
{
    StartContext(kFilesVariant);
    ASSERT_EQ(m_managers.Made().size(), 1u);
    // This queued flag makes the manager's call fail. No panel is open, so the manager is the only
    // one asked.
    m_managers.Made()[0]->Calls().Queue("GetDocumentation fails", true);
    BSTR answer = nullptr;
    // The failure reaches the caller as E_FAIL instead of an empty answer, and the out parameter
    // stays null.
    EXPECT_EQ(m_request.GetDocumentation(plat::CBstr(FunctionCall(23000)).Get(), &answer), E_FAIL);
    EXPECT_EQ(answer, nullptr) << "no answer text";
}

} // namespace
