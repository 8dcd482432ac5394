// The pages of the panel container, hosted in a top-level site with the
// recording page and panel registered in-process: page control names, a
// standard page added, started and removed (and the messages when it
// cannot be), the minimum page size, extension panels started for the SDK
// manager, removing everything, the pages' part in the binding members,
// and the container bound to the sample device's Context directly or
// through one marshaler for two containers.
#include "panels/host/ContainerPages.h"

#include "core/com/Context.h"
#include "core/com/DDGUIMarshaler.h"
#include "core/com/InformationInterfaces.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "panels/host/GUIContainer.h"
#include "panels/host/tests/ContainerClasses.h"
#include "panels/host/tests/RecordingPage.h"
#include "panels/host/tests/RecordingPanel.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/Screen.h"
#include "platform/ui/host/TabStripFace.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/RecordingDtm.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using hostpanels::MakePageControlName;

// ProgID of the recording page registered by the fixture.
constexpr char16_t kPage[] = u"HostpanelsTest.Page";
// Control name of that page under menu "Main": the menu, an underscore and the first two ProgID
// parts joined by an underscore.
constexpr char16_t kMainPage[] = u"Main_HostpanelsTest_Page";

// Dots become underscores and only the first two ProgID parts count. An empty menu drops the
// joining underscore, an empty ProgID leaves the menu alone, and leading underscores are stripped
// ("__Main" gives "Main").
TEST(MakePageControlNameTest, TheNameAndTheFirstTwoPartsOfTheProgId)
{
    const struct {
        const char* name;
        std::u16string_view menu;
        std::u16string_view progId;
        std::u16string_view expected;
    } cases[] = {
        {"standard page", u"Main", u"Plotwidgets.ctrlStdParam", u"Main_Plotwidgets_ctrlStdParam"},
        {"no menu name", u"", u"Plotwidgets.ctrlStdParam", u"Plotwidgets_ctrlStdParam"},
        {"three parts: two used", u"Main", u"Hostpanels.ctrlPage.1", u"Main_Hostpanels_ctrlPage"},
        {"no dot: the whole ProgID", u"Main", u"Single", u"Main_Single"},
        {"empty ProgID: the name", u"Main", u"", u"Main"},
        {"trailing dot", u"Main", u"Lib.", u"Main_Lib_"},
        {"leading underscores go", u"__Main", u"", u"Main"},
        {"nothing", u"", u"", u""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(MakePageControlName(test.menu, test.progId), test.expected) << test.name;
}

class ContainerPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recording page's script and journal are shared across instances, so they are reset
        // before every test.
        CRecordingPage::Reset();
        m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
        // 600 by 400 pixels given in twips at 15 per pixel.
        ASSERT_EQ(m_site.Create(ctrlGUIContainer::kProgId, 600 * 15, 400 * 15), S_OK) << "the container";
        m_container = dynamic_cast<ctrlGUIContainer*>(m_site.Control());
        ASSERT_NE(m_container, nullptr) << "a ctrlGUIContainer";
        // Lets pending work of the new container run before the test starts.
        RunLoop();
    }
    void TearDown() override
    {
        // The site goes first so the pages are torn down while the context is still open; the
        // previous message-box service is restored last.
        m_site.Destroy();
        RunLoop();
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK) << "context closed";
        }
        plat::CMessageBoxService::Install(m_previousBoxes);
    }
    // The sample device's Context, ready for processing.
    void OpenSampleDevice()
    {
        m_context = plat::CreateComObject<CContext>();
        // "demo" is resolved in the folder named by the device-library variable that m_folder
        // sets.
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK) << "sample device";
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK) << "processing model";
    }
    plat::CTabStripFace& Tabs()
    {
        return *plat::ControlOf<plat::CTabStripFace>(m_container->Controls().Item(ctrlGUIContainer::kTabs));
    }
    std::vector<std::u16string> TabKeys()
    {
        std::vector<std::u16string> keys;
        // Tabs() is looked up again on every pass, so the count and keys come from the same strip.
        for (int at = 0; at < Tabs().Count(); ++at)
            keys.push_back(Tabs().Keys().Key(at));
        return keys;
    }
    plat::CExtender* Child(std::u16string_view name) { return m_container->Controls().Item(name); }
    std::vector<std::u16string> PageNames()
    {
        std::vector<std::u16string> names;
        for (const auto& site : m_container->Pages().Pages())
            names.push_back(site->Name());
        return names;
    }
    std::vector<std::string> Calls() { return CRecordingPage::Journal().CallTexts(); }
    bool AddMain(std::u16string_view progId = kPage)
    {
        // Offline action type, menu "Main" and a title holding every language; the tab caption
        // shows its first part, "Communication".
        return m_container->AddControl(i_ddmaTOffline, u"Main", u"Communication|de|Kommunikation", gatUDW, progId);
    }
    template <typename Face>
    plat::CComPtr<Face> As()
    {
        // A failed QueryInterface is recorded as a test failure and a null pointer is returned.
        plat::CComPtr<Face> face;
        EXPECT_EQ(m_container->QueryInterface(Face::kIid, face.OutVoid()), S_OK) << "the face";
        return face;
    }

    // Members are built in declaration order, so the test store exists before any registration and
    // is destroyed after all of them.
    CTestRegistry m_store;
    CContainerClasses m_classes;
    plat::CInProcessRegistration m_doubles{
        {CRecordingPage::ClassEntry(), CRecordingPanel::ClassEntry(), DDGUIMarshalerClassEntry()}};
    // Points the device library at the demo folder for OpenSampleDevice.
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    plat::CRecordingMessageBox m_boxes;
    plat::IMessageBoxService* m_previousBoxes = nullptr;
    plat::CComPtr<CContext> m_context;
    plat::CTopLevelSite m_site;
    ctrlGUIContainer* m_container = nullptr;
};

TEST_F(ContainerPagesTest, APageIsAddedOnItsTabAndStarted)
{
    ASSERT_TRUE(AddMain()) << "added";
    plat::CExtender* page = Child(kMainPage);
    ASSERT_NE(page, nullptr) << "control named after menu and ProgID";
    EXPECT_TRUE(page->TabStop()) << "tab stop";
    EXPECT_EQ(page->TabIndex(), 2) << "tab index";
    EXPECT_EQ(PageNames(), std::vector<std::u16string>{kMainPage}) << "in the pages";
    ASSERT_EQ(TabKeys(), std::vector<std::u16string>{kMainPage}) << "its tab";
    EXPECT_EQ(Tabs().Tag(0), kMainPage) << "tab tag";
    EXPECT_EQ(Tabs().Caption(0), u"Communication") << "caption in the current language";
    EXPECT_EQ(Tabs().Selected(), 0) << "selected";
    ASSERT_NE(m_container->Pages().Title(kMainPage), nullptr) << "title kept";
    EXPECT_EQ(*m_container->Pages().Title(kMainPage), u"Communication|de|Kommunikation") << "with every language";
    // Without a bound context the page is initialised with null; the recorded steps end with
    // RefreshView.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Main_HostpanelsTest_Page.Initialize(null)",
                                                 "Main_HostpanelsTest_Page.ActionType(7)",
                                                 "Main_HostpanelsTest_Page.SetStartMenu(1, Main)",
                                                 "Main_HostpanelsTest_Page.RefreshView()"}))
        << "started in order, not locked";
    EXPECT_EQ(m_container->MousePointer(), plat::vbDefault) << "pointer back";
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "no message";

    // Removed by menu and ProgID, which map to the same control name as when it was added.
    m_container->RemoveControl(u"Main", kPage);
    EXPECT_EQ(Child(kMainPage), nullptr) << "control removed";
    EXPECT_TRUE(TabKeys().empty()) << "tab removed";
    EXPECT_TRUE(PageNames().empty()) << "page forgotten";
    EXPECT_EQ(m_container->Pages().Title(kMainPage), nullptr) << "title forgotten";
    EXPECT_EQ(CRecordingPage::Journal().Count("Main_HostpanelsTest_Page.Disconnect"), 1u) << "page disconnected";
}

TEST_F(ContainerPagesTest, APageAddedTwiceIsReportedWithTheRunTimesError)
{
    ASSERT_TRUE(AddMain()) << "first";
    EXPECT_FALSE(AddMain()) << "second";
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "one message";
    // The message holds runtime error 360 and its standard text, raised from Controls.
    EXPECT_EQ(boxes[0].text, u"Error 360 : " + std::u16string(plat::CRuntimeErrors::StandardText(360)) +
                                 u"\r\nin Controls\r\nPlease report this Error!")
        << "the message";
    // Masking with 0xF0 keeps the MessageBox icon bits.
    EXPECT_EQ(boxes[0].type & 0xF0u, static_cast<UINT>(MB_ICONSTOP)) << "critical";
    EXPECT_EQ(TabKeys().size(), 1u) << "one tab";
    EXPECT_EQ(PageNames().size(), 1u) << "one page";
}

TEST_F(ContainerPagesTest, AThreePartProgIdNamesThePageByItsFirstTwoParts)
{
    // The versioned ProgID has three parts, so only the first two name the page.
    ASSERT_TRUE(AddMain(CRecordingPage::kVersionedProgId)) << "added by the versioned ProgID";
    EXPECT_NE(Child(kMainPage), nullptr) << "named without the version";
    EXPECT_EQ(TabKeys(), std::vector<std::u16string>{kMainPage}) << "tab key";
    m_container->RemoveControl(u"Main", CRecordingPage::kVersionedProgId);
    EXPECT_EQ(Child(kMainPage), nullptr) << "removed by the same name";
}

TEST_F(ContainerPagesTest, APageThatFailsToStartIsRemovedWithoutAMessage)
{
    for (const char* member : {"SetStartMenu", "RefreshView"}) {
        SCOPED_TRACE(member);
        // Reset per iteration, so each pass counts only its own Disconnect.
        CRecordingPage::Reset();
        CRecordingPage::Script().failing = {member};
        EXPECT_FALSE(AddMain()) << "not added";
        EXPECT_TRUE(m_boxes.Boxes().empty()) << "no message";
        EXPECT_EQ(Child(kMainPage), nullptr) << "control removed";
        EXPECT_TRUE(TabKeys().empty()) << "tab removed";
        EXPECT_TRUE(PageNames().empty()) << "page forgotten";
        EXPECT_EQ(CRecordingPage::Journal().Count("Main_HostpanelsTest_Page.Disconnect"), 1u) << "disconnected";
        EXPECT_EQ(m_container->MousePointer(), plat::vbDefault) << "pointer back";
    }
}

TEST_F(ContainerPagesTest, AControlWithoutThePageFacesStaysAndTheFailureIsRaised)
{
    // The recording panel lacks the page interfaces, so AddControl raises, yet the control, tab
    // and page it made stay behind.
    EXPECT_THROW(m_container->AddControl(i_ddmaTOnline, u"Main", u"Title", gatUD, CRecordingPanel::kProgId),
                 plat::EAutomationError)
        << "no IDDGUI";
    const std::u16string name = MakePageControlName(u"Main", CRecordingPanel::kProgId);
    EXPECT_NE(Child(name), nullptr) << "control left";
    EXPECT_EQ(TabKeys(), std::vector<std::u16string>{name}) << "tab left";
    EXPECT_EQ(PageNames(), std::vector<std::u16string>{name}) << "page left";
}

TEST_F(ContainerPagesTest, TheMinimumPageSizeOnlyGrows)
{
    const struct {
        const char* name;
        std::u16string_view menu;
        int width;
        int height;
        std::int32_t minWidth;
        std::int32_t minHeight;
    } steps[] = {{"first page", u"A", 300, 100, 300, 100},
                 {"taller, narrower", u"B", 200, 250, 300, 250},
                 {"smaller", u"C", 50, 50, 300, 250}};
    // The minimum is kept per dimension as the largest seen: 300×100, then 200×250 gives 300×250,
    // then 50×50 changes nothing.
    for (const auto& step : steps) {
        CRecordingPage::Script().minimumWidth = step.width;
        CRecordingPage::Script().minimumHeight = step.height;
        ASSERT_TRUE(m_container->AddControl(i_ddmaTOnline, step.menu, u"T", gatUD, kPage)) << step.name;
        EXPECT_EQ(m_container->Pages().MinPageWidth(), step.minWidth) << step.name;
        EXPECT_EQ(m_container->Pages().MinPageHeight(), step.minHeight) << step.name;
        plat::CExtender* page = Child(MakePageControlName(step.menu, kPage));
        ASSERT_NE(page, nullptr) << step.name;
        // Each page is at least as wide as the minimum it reported.
        EXPECT_GE(page->Width(), step.width) << step.name << ": its size given back";
    }
    for (const auto& step : steps)
        m_container->RemoveControl(step.menu, kPage);
    EXPECT_TRUE(PageNames().empty()) << "all removed";
    // Removing pages never lowers the minimum.
    EXPECT_EQ(m_container->Pages().MinPageWidth(), 300) << "width kept after removal";
    EXPECT_EQ(m_container->Pages().MinPageHeight(), 250) << "height kept after removal";
}

TEST_F(ContainerPagesTest, ExtensionPanelsStartOnTheirTabOrAreReported)
{
    OpenSampleDevice();
    ASSERT_EQ(As<IDDGUI>()->Initialize(m_context.Get()), S_OK) << "bound";
    plat::CComPtr<IDDInformation> information;
    ASSERT_EQ(m_context->get_Information(information.Out()), S_OK) << "information";
    plat::CBstr menu;
    // The panel's control name is built from this menu name and the ProgID.
    ASSERT_EQ(information->get_StandardAttributeName(i_kvxsaNCommunicationMenu, menu.Out()), S_OK) << "menu";
    const plat::CComPtr<ISDKUIContainer> container = As<ISDKUIContainer>();

    const struct {
        const char* name;
        std::u16string_view progId;
        bool started;
        std::u16string message;
        UINT icon;
    } cases[] = {
        {"a module", CRecordingPanel::kProgId, true, u"", 0},
        {"no SDK module", kPage, false, u"Module HostpanelsTest.Page doesn't support SDK functionality", 0},
        {"no such class", u"HostpanelsTest.Missing", false, u"Check SDK configuration file for this DTM!",
         MB_ICONSTOP},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        m_boxes.Clear();
        plat::CComPtr<ISDKModule> module;
        // StartSDKUI answers S_OK even when nothing is started; a null module and the message box
        // tell the cases apart.
        ASSERT_EQ(container->StartSDKUI(plat::CBstr(test.progId).Get(), module.Out()), S_OK) << "answered";
        EXPECT_EQ(module.Get() != nullptr, test.started) << "module";
        const std::u16string name = MakePageControlName(menu.View(), test.progId);
        EXPECT_EQ(Child(name) != nullptr, test.started) << "control";
        const auto boxes = m_boxes.Boxes();
        if (test.started) {
            EXPECT_TRUE(boxes.empty()) << "no message";
            ASSERT_EQ(TabKeys(), std::vector<std::u16string>{name}) << "its tab";
            EXPECT_EQ(Tabs().Caption(0), test.progId) << "captioned by the ProgID";
            EXPECT_TRUE(Child(name)->Visible()) << "shown";
            ASSERT_EQ(m_container->Pages().Panels().size(), 1u) << "kept as a panel";
            EXPECT_TRUE(PageNames().empty()) << "no standard page";
            // The failure checks below apply only to the cases that were not started.
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << "one message";
        EXPECT_TRUE(boxes[0].text.ends_with(test.message)) << "the message";
        // An icon value of 0 means the message carries no icon bits.
        EXPECT_EQ(boxes[0].type & 0xF0u, test.icon) << "its icon";
        // The panel from the first case is still there, so one tab and one panel remain after each
        // failure.
        EXPECT_EQ(TabKeys().size(), 1u) << "no new tab";
        EXPECT_EQ(m_container->Pages().Panels().size(), 1u) << "no new panel";
    }
}

TEST_F(ContainerPagesTest, StartingAPanelWithoutAContextFails)
{
    plat::CComPtr<ISDKModule> module;
    // Without Initialize there is no context to read the communication menu name from, so nothing
    // is made.
    EXPECT_NE(As<ISDKUIContainer>()->StartSDKUI(plat::CBstr(CRecordingPanel::kProgId).Get(), module.Out()), S_OK)
        << "no communication menu name to ask";
    EXPECT_EQ(module.Get(), nullptr) << "nothing started";
    EXPECT_TRUE(TabKeys().empty()) << "no tab";
}

TEST_F(ContainerPagesTest, RemoveAllMenusKeepsThePanelsTabs)
{
    OpenSampleDevice();
    ASSERT_EQ(As<IDDGUI>()->Initialize(m_context.Get()), S_OK) << "bound";
    ASSERT_TRUE(AddMain()) << "page";
    ASSERT_TRUE(m_container->AddControl(i_ddmaTOnline, u"Other", u"T", gatUD, kPage)) << "second page";
    plat::CComPtr<ISDKModule> module;
    ASSERT_EQ(As<ISDKUIContainer>()->StartSDKUI(plat::CBstr(CRecordingPanel::kProgId).Get(), module.Out()), S_OK);
    ASSERT_NE(module.Get(), nullptr) << "panel";
    const std::u16string panel = m_container->Pages().Panels().front()->Name();

    // Both pages and the panel lose their controls and records, but the panel's tab key is left in
    // the strip.
    EXPECT_EQ(As<IGuiContainer>()->RemoveAllMenus(), S_OK) << "removed";
    EXPECT_EQ(TabKeys(), std::vector<std::u16string>{panel}) << "only the panel's tab stays";
    EXPECT_EQ(Child(kMainPage), nullptr) << "page control gone";
    EXPECT_EQ(Child(panel), nullptr) << "panel control gone";
    EXPECT_TRUE(PageNames().empty()) << "no pages";
    EXPECT_TRUE(m_container->Pages().Panels().empty()) << "no panels";
    EXPECT_EQ(m_container->Pages().Title(kMainPage), nullptr) << "no titles";
    const CCallRecorder& journal = CRecordingPage::Journal();
    EXPECT_EQ(journal.Count("Main_HostpanelsTest_Page.Disconnect") + journal.Count("Other_HostpanelsTest_Page.Disconnect"),
              2u)
        << "both pages disconnected";
}

TEST_F(ContainerPagesTest, TheBindingMembersReachThePages)
{
    OpenSampleDevice();
    const plat::CComPtr<IDDGUI> gui = As<IDDGUI>();
    ASSERT_TRUE(AddMain()) << "page A";
    // The shared script is changed between the two adds, so the page added second is made with it.
    CRecordingPage::Script().agreesToDisconnect = false;
    ASSERT_TRUE(m_container->AddControl(i_ddmaTOnline, u"Other", u"T", gatUD, kPage)) << "page B, refusing";
    // Drops the start-up calls so only the binding calls are compared.
    CRecordingPage::Journal().ClearCalls();

    EXPECT_EQ(gui->Initialize(m_context.Get()), S_OK) << "initialised";
    EXPECT_EQ(CRecordingPage::Journal().CallTexts(),
              (std::vector<std::string>{
                  "Main_HostpanelsTest_Page.Initialize(" + ObjectArg(static_cast<IDDContext*>(m_context.Get())) + ")",
                  "Other_HostpanelsTest_Page.Initialize(" + ObjectArg(static_cast<IDDContext*>(m_context.Get())) +
                      ")"}))
        << "each page given the context, in order";

    VARIANT_BOOL answer = VARIANT_TRUE;
    EXPECT_EQ(gui->QueryDisconnect(&answer), S_OK) << "asked";
    // One refusal makes the combined answer false while every page is still asked.
    EXPECT_EQ(answer, VARIANT_FALSE) << "one page refuses";
    EXPECT_EQ(CRecordingPage::Journal().Count("Main_HostpanelsTest_Page.QueryDisconnect") +
                  CRecordingPage::Journal().Count("Other_HostpanelsTest_Page.QueryDisconnect"),
              2u)
        << "every page asked";

    // Disconnect goes ahead for every page even though one refused the query.
    EXPECT_EQ(gui->Disconnect(&answer), S_OK) << "disconnected";
    EXPECT_EQ(answer, VARIANT_TRUE) << "bound";
    EXPECT_EQ(CRecordingPage::Journal().Count("Main_HostpanelsTest_Page.Disconnect") +
                  CRecordingPage::Journal().Count("Other_HostpanelsTest_Page.Disconnect"),
              2u)
        << "every page told";
}

} // namespace
