// The logbook page over the sample device with its logbook ("demo_logbook"),
// end to end: the Context online through the simulated DP-V1 device with
// the sample logbook, the page bound to it and advised on its GUI
// dispatcher as a direct sink, as the panel host binds its pages. A refresh
// shows the three entries 100 ms later, Reset runs its method on the
// device, and the documentation of the audit trail (function 11) carries
// the page's fragment, or, when the page cannot read the logbook, reports
// that nobody printed it.
#include "devices/demo/DemoDevice.h"
#include "devices/demo/tests/DocumentsDemoSupport.h"
#include "devices/demo/testsupport/OnlineContext.h"
#include "devices/demo/testsupport/SampleLogbook.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "host/documents/DocumentationRequest.h"
#include "host/documents/HostThreadValues.h"
#include "panels/logbook/Logbook.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/ListViewFace.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RecordingModelProvider.h"
#include "testsupport/RecordingSDKManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A subkey named after the demo device is created under this key in SetUp, so the device appears
// installed.
constexpr char16_t kInstalledKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
// This is the value the business object returns for every GetDtmOnlineState query.
constexpr std::int32_t kConnected = 100;

// The XML builds a function call for the given id, e.g. 11 gives func:functionId="11". The id
// holds only ASCII digits, so widening each char into a char16_t keeps its text.
std::u16string FunctionCall(int functionId)
{
    const std::string id = std::to_string(functionId);
    return u"<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMFunctionCallSchema.xml\" "
           u"xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall func:functionId=\""
           + std::u16string(id.begin(), id.end()) + u"\"/></FDT>";
}

class LogbookDemoTest : public CDocumentsDemoTest {
protected:
    void SetUp() override
    {
        CDocumentsDemoTest::SetUp();
        // Each schema file that the frame names gets a minimal schema in the fixture's folder; the
        // host's schema path is then pointed at that folder and restored in TearDown.
        for (const std::string& schema : CRecordingFrame::SchemaFileNames())
            m_schemas.Write(schema, "<Schema xmlns=\"urn:schemas-microsoft-com:xml-data\"/>");
        m_previousSchemaPath = HostSchemaPath();
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        m_modelProvider->SetSystemTag(u"DTM_1");
        m_modelProvider->SetParentContainer(m_frame.Get());
        m_registry.CreateKey(std::u16string(kInstalledKey) + u"\\" + plat::Utf8ToUtf16(demo::kDeviceName));
        // These answers hold for every query the test makes: FDT online, connected, and no modal
        // function active (0).
        m_businessObject.AnswerAlways("GetFdtDtmState", std::int32_t{i_enFDTOnline});
        m_businessObject.AnswerAlways("GetDtmOnlineState", kConnected);
        m_businessObject.AnswerAlways("GetActiveModalFunctionId", std::int32_t{0});
        // The logbook page class is registered in-process so the picture box below can create it;
        // the cookie is revoked in TearDown.
        m_cookie = plat::CClassTable::RegisterInProcess(ctrlLogbook::ClassEntry());
        plat::CPictureBox::RegisterKind();
        // The 7500 by 7500 picture box is the container into which OpenLogbookPage adds the page.
        ASSERT_EQ(m_site.Create(plat::CPictureBox::kKind, 7500, 7500), S_OK);
        m_site.Show();
        // The sample logbook is written into the device image before any test opens the page, so a
        // test may overwrite parts of it first.
        PutSampleLogbook(m_device->Device().Image());
    }

    void TearDown() override
    {
        // GUIManage needs the Context, so the recorded sinks are only unadvised when one was
        // started; with no page opened, m_sinks is empty anyway.
        if (m_context) {
            for (const LONG sink : m_sinks)
                EXPECT_EQ(GUIManage()->UnAdviseDirect(sink), S_OK);
        }
        m_site.Destroy();
        plat::CClassTable::RevokeInProcess(m_cookie);
        SetHostSchemaPath(m_previousSchemaPath);
        CDocumentsDemoTest::TearDown();
    }

    // Each call fetches the manage face afresh from the Context's GUI dispatcher, so it must not
    // be called before StartContext.
    plat::CComPtr<IDDGUIManage> GUIManage()
    {
        plat::CComPtr<IDDGUI> gui;
        EXPECT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
        plat::CComPtr<IDDGUIManage> manage;
        EXPECT_EQ(gui->QueryInterface(IDDGUIManage::kIid, manage.OutVoid()), S_OK);
        return manage;
    }

    void Advise(IDDGUI* sink)
    {
        LONG cookie = 0;
        ASSERT_EQ(GUIManage()->AdviseDirect(sink, &cookie), S_OK);
        // Every cookie is recorded so TearDown can unadvise each sink, in the order they were
        // advised.
        m_sinks.push_back(cookie);
    }

    // The Context of the sample logbook online, and the page bound to it and advised.
    ctrlLogbook& OpenLogbookPage()
    {
        StartContext(u"demo_logbook");
        // The Context must be online through the simulated device before the page initializes,
        // because the page reads the logbook from it.
        PutContextOnline(*m_context, m_device.Get());
        auto* container = dynamic_cast<plat::CPictureBox*>(m_site.Control());
        plat::CExtender* child = nullptr;
        EXPECT_EQ(container->Controls().Add(ctrlLogbook::kProgId, u"page", nullptr, &child), S_OK);
        child->Move(0, 0, 6000, 6000);
        child->SetVisible(true);
        auto& page = *dynamic_cast<ctrlLogbook*>(child->Control());
        // The page is initialized with the Context before it is advised, so it is bound by the
        // time the dispatcher first calls it.
        EXPECT_EQ(page.Initialize(m_context.Get()), S_OK);
        Advise(static_cast<IDDGUI*>(&page));
        return page;
    }

    static std::vector<std::u16string> FirstColumn(ctrlLogbook& page)
    {
        auto& list = *dynamic_cast<plat::CListViewFace*>(page.Controls().Item(ctrlLogbook::kEventList)->Control());
        std::vector<std::u16string> entries;
        for (int row = 0; row < list.Rows().Count(); ++row)
            entries.push_back(list.Rows().Text(row, 0) + u" " + list.Rows().Text(row, 4));
        return entries;
    }

    // The virtual clock starts at 1000, and the scope makes it the current clock, so the page's
    // delayed reading only happens when a test calls Advance.
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    std::u16string m_previousSchemaPath;
    plat::CComPtr<CRecordingModelProvider> m_modelProvider = plat::CreateComObject<CRecordingModelProvider>();
    // m_modelProvider is declared above this field, so it already exists when m_request is built
    // with a reference to it.
    CDocumentationRequest m_request{m_businessObject, *m_modelProvider};
    plat::CComPtr<CSimulatedCommunication> m_device = plat::CreateComObject<CSimulatedCommunication>();
    DWORD m_cookie = 0;
    plat::CTopLevelSite m_site;
    std::vector<LONG> m_sinks;
};

TEST_F(LogbookDemoTest, ARefreshShowsTheThreeEntriesAndResetRunsItsMethod)
{
    ctrlLogbook& page = OpenLogbookPage();
    VARIANT_BOOL answer = VARIANT_TRUE;
    ASSERT_EQ(page.RefreshView(&answer), S_OK);
    // The entries appear only once virtual time moves 100 ms past the refresh.
    m_clock.Advance(100);
    EXPECT_EQ(FirstColumn(page),
              (std::vector<std::u16string>{u"1 Parameter changed", u"2 Sensor fault", u"3 Power up"}))
        << "the device's three entries, the latest first";

    // Setting the button's value to true acts as a press; the check then reads the device image at
    // slot 1 and the logbook control index.
    dynamic_cast<plat::CCommandButton*>(page.Controls().Item(ctrlLogbook::kResetButton)->Control())->SetValue(true);
    EXPECT_EQ(*m_device->Device().Image().Read(1, demo::kLogbookControlIndex),
              CDeviceImage::CBytes{demo::kLogbookReset})
        << "reset_logbook wrote the reset to the device";
}

TEST_F(LogbookDemoTest, TheAuditTrailsDocumentationCarriesThePagesFragment)
{
    OpenLogbookPage();
    const std::u16string document = m_request.Documentation(FunctionCall(11));
    const std::u16string expected =
        u"<DocumentVariables fdt:name=\"Logbook\"><DocumentVariable fdt:name=\"Entries\" fdt:display=\"3\" "
        u"fdt:descriptor=\"Latest entries on top\"/><DocumentVariable fdt:name=\"Turn number\" fdt:display=\"2\"/>"
        u"<DocumentVariable fdt:name=\"EntryNo_1\" fdt:display=\"12\" fdt:descriptor=\"Time: 2:05, Status: ON, "
        u"MessageText:Parameter changed\"/><DocumentVariable fdt:name=\"EntryNo_2\" fdt:display=\"7\" "
        u"fdt:descriptor=\"Time: 1:59, Status: OFF, MessageText:Sensor fault\"/><DocumentVariable "
        u"fdt:name=\"EntryNo_3\" fdt:display=\"1\" fdt:descriptor=\"Time: 0:00, Status: ON, MessageText:Power "
        u"up\"/></DocumentVariables>";
    // The fragment is searched for as a substring; on failure the whole document is printed as
    // UTF-8.
    EXPECT_NE(document.find(expected), std::u16string::npos) << plat::Utf16ToUtf8(document);
    const clsXml xml = Loaded(document);
    // Five elements means Entries, Turn number and the three entries, so no other DocumentVariable
    // element appears in the document.
    EXPECT_EQ(xml.FindElements(u"DocumentVariable").Length(), 5u) << "the fragment's elements in the document";
}

TEST_F(LogbookDemoTest, WhenThePageCannotReadTheLogbookNobodyPrintsIt)
{
    // The registration stays in force for the whole test, while the core's error handler runs.
    CRecordingSDKManager::CRegistration managers;
    // The header is overwritten before the page opens, so its first read already sees it.
    PutSampleLogbookHeader(m_device->Device().Image(), 70000, 1);
    OpenLogbookPage();
    plat::CComPtr<CRecordingGUISink> messages = plat::CreateComObject<CRecordingGUISink>("messages");
    // The message sink is advised after the page, so it records the ShowUserMessage that the
    // core's error handler sends.
    Advise(messages.Get());

    const std::u16string document = m_request.Documentation(FunctionCall(11));
    EXPECT_EQ(document.find(u"DocumentVariables"), std::u16string::npos) << "no logbook in the documentation";
    const SRecordedCall* message = messages->Last("ShowUserMessage");
    ASSERT_NE(message, nullptr) << "the core's error handler shows the evaluation error";
    // The text is matched as a substring of the recorded message and printed in full when it is
    // missing.
    EXPECT_NE(message->Text().find("Function for Print not found 10008"), std::string::npos) << message->Text();
}

} // namespace
