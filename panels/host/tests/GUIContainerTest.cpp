// The panel container hosted in a top-level site, the Hostpanels classes
// registered in-process: its controls and size at creation, the
// IGuiContainer properties, the help topics file, its faces and the
// members still to be built.
#include "panels/host/GUIContainer.h"

#include "core/com/Context.h"
#include "core/com/DDGUIMarshaler.h"
#include "core/com/InformationInterfaces.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "panels/host/BottomBarControl.h"
#include "panels/host/ChildControls.h"
#include "panels/host/tests/ContainerClasses.h"
#include "platform/com/Bstr.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TabStripFace.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/RecordingDtm.h"
#include "testsupport/platform/RecordingShell.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The same common settings key as the start fixture. SetSize writes Width and Height here.
constexpr char16_t kCommonPath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

// A lighter fixture with no Context or DTM. It only tracks the container, the registry double and
// the message box service.
class GUIContainerTest : public ::testing::Test {
protected:
    void SetUp() override { m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes); }
    void TearDown() override
    {
        // Only a created container needs its site destroyed, and the loop run lets the destruction
        // work finish.
        if (m_container) {
            m_site.Destroy();
            RunLoop();
        }
        plat::CMessageBoxService::Install(m_previousBoxes);
    }
    void Create()
    {
        ASSERT_EQ(m_site.Create(ctrlGUIContainer::kProgId, 600 * 15, 400 * 15), S_OK) << "the container";
        m_container = dynamic_cast<ctrlGUIContainer*>(m_site.Control());
        ASSERT_NE(m_container, nullptr) << "a ctrlGUIContainer";
        RunLoop();
    }
    void SetSize(std::uint32_t width, std::uint32_t height)
    {
        // Values are stored in pixels. The size test expects them back from the container
        // multiplied by 15 twips per pixel.
        ASSERT_EQ(m_store.CreateKey(kCommonPath), plat::ERegistryResult::Ok);
        ASSERT_EQ(m_store.SetValue(kCommonPath, u"Width", plat::CRegistryValue::FromDWord(width)),
                  plat::ERegistryResult::Ok);
        ASSERT_EQ(m_store.SetValue(kCommonPath, u"Height", plat::CRegistryValue::FromDWord(height)),
                  plat::ERegistryResult::Ok);
    }
    // Returns null for an unknown name, which is why the tests ASSERT_NE before using the result.
    plat::CExtender* Child(std::u16string_view name) { return m_container->Controls().Item(name); }
    template <typename Face>
    plat::CComPtr<Face> As()
    {
        plat::CComPtr<Face> face;
        // EXPECT rather than ASSERT, so a missing face gives a null pointer that the calling test
        // checks.
        EXPECT_EQ(m_container->QueryInterface(Face::kIid, face.OutVoid()), S_OK) << "the face";
        return face;
    }

    CTestRegistry m_store;
    CContainerClasses m_classes;
    plat::CRecordingMessageBox m_boxes;
    plat::IMessageBoxService* m_previousBoxes = nullptr;
    plat::CTopLevelSite m_site;
    ctrlGUIContainer* m_container = nullptr;
};

TEST_F(GUIContainerTest, CreationMakesTheFixedControlsAndTheSmallBar)
{
    Create();
    ASSERT_NE(Child(ctrlGUIContainer::kTabs), nullptr) << "tab strip";
    ASSERT_NE(Child(ctrlGUIContainer::kOnlineState), nullptr) << "online-state box";
    EXPECT_FALSE(Child(ctrlGUIContainer::kOnlineState)->Visible()) << "online-state box hidden";
    // Both online-state children must be parented by the online-state box, compared as IUnknown
    // pointers.
    for (const char16_t* name : {ctrlGUIContainer::kOnlineBrowser, ctrlGUIContainer::kOnlineImage}) {
        ASSERT_NE(Child(name), nullptr) << "online-state child";
        EXPECT_EQ(static_cast<IUnknown*>(Child(name)->Container()),
                  hostpanels::AsContainer(Child(ctrlGUIContainer::kOnlineState)))
            << "inside the online-state box";
    }
    ASSERT_NE(Child(ctrlGUIContainer::kBottomBar), nullptr) << "bottom bar";
    EXPECT_FALSE(Child(ctrlGUIContainer::kBottomBar)->Visible()) << "bottom bar hidden until laid out";
    EXPECT_EQ(m_container->BottomBar().BottomBarStyle(), BottomBarControl::kStyleSmall) << "bar style";
    EXPECT_EQ(m_container->BottomBarStyle(), i_bbsSmall) << "container style";
    // WS_EX_CONTROLPARENT lets dialog keyboard navigation step into the container's child
    // controls.
    EXPECT_GT(GetWindowLongPtrW(m_container->hWnd(), GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0) << "control parent";
    EXPECT_NE(m_container->MsgBox(), nullptr) << "in-place message box";
    EXPECT_TRUE(m_container->TimersRunning()) << "both timers";
    EXPECT_EQ(plat::ControlOf<plat::CTabStripFace>(Child(ctrlGUIContainer::kTabs))->Count(), 0) << "no tabs";
    // Without a device, both the first and the hundredth channel report -16.
    EXPECT_EQ(m_container->ChannelSetup(0), -16) << "first channel unknown";
    EXPECT_EQ(m_container->ChannelSetup(100), -16) << "last channel unknown";
}

TEST_F(GUIContainerTest, TheSizeSettingsArePixelsAndTheDefaultsTwips)
{
    struct SCase {
        const char* name;
        bool stored;
        std::int32_t width;
        std::int32_t height;
    } cases[] = {{"defaults", false, 15225, 9525}, {"settings", true, 800 * 15, 500 * 15}};
    for (const SCase& test : cases) {
        // The defaults case runs first, with an empty registry. Later cases only add values.
        if (test.stored)
            SetSize(800, 500);
        Create();
        EXPECT_EQ(m_container->Width(), test.width) << test.name;
        EXPECT_EQ(m_container->Height(), test.height) << test.name;
        // Each round destroys its container so the next Create reads the size settings again.
        m_site.Destroy();
        RunLoop();
        m_container = nullptr;
    }
}

TEST_F(GUIContainerTest, GuiContainerPropertiesAreKeptAndReachTheBar)
{
    Create();
    const plat::CComPtr<IGuiContainer> container = As<IGuiContainer>();
    ASSERT_TRUE(container) << "IGuiContainer";
    EXPECT_EQ(container->put_BottomBarStyle(i_bbsBig), S_OK) << "put style";
    EXPECT_EQ(m_container->BottomBar().BottomBarStyle(), BottomBarControl::kStyleBig) << "bar style";
    i_enumBottomBarStyle style = i_bbsNone;
    EXPECT_EQ(container->get_BottomBarStyle(&style), S_OK) << "get style";
    EXPECT_EQ(style, i_bbsBig) << "style read back";
    // A null out pointer is refused with E_POINTER rather than written through.
    EXPECT_EQ(container->get_BottomBarStyle(nullptr), E_POINTER) << "no result";

    plat::CBstr file(u"C:\\Help\\device.chm");
    EXPECT_EQ(container->put_ExternalHelpFile(file.Get()), S_OK) << "help file";
    EXPECT_EQ(m_container->ExternalHelpFile(), u"C:\\Help\\device.chm") << "help file kept";
}

TEST_F(GUIContainerTest, TheHelpTopicsFileOpensOrSaysWhyNot)
{
    Create();
    struct SCase {
        const char* name;
        std::u16string file;
        bool opens;
        std::size_t opened;
        std::size_t boxes;
    } cases[] = {{"no file", u"", false, 0, 0},
                 {"opened", u"/help/topics.chm", true, 1, 0},
                 {"failed", u"/help/missing.chm", false, 1, 1}};
    // Each case gets a fresh recording shell that succeeds or fails as asked, and the recorded
    // boxes are cleared first. An empty file name tries no open. A failed open tries once and
    // shows one box.
    for (const SCase& test : cases) {
        m_boxes.Clear();
        CRecordingShell shell(test.opens);
        plat::CScopedShell scope(shell);
        m_container->SetMainHelpFile(test.file);
        m_container->OpenHelpTopicsFile();
        EXPECT_EQ(shell.Opened().size(), test.opened) << test.name;
        const auto boxes = m_boxes.Boxes();
        ASSERT_EQ(boxes.size(), test.boxes) << test.name;
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].text, u"Failed to open: /help/missing.chm") << test.name;
            // 0xF0 masks the icon bits of the box type, so only the stop icon is compared.
            EXPECT_EQ(boxes[0].type & 0xF0u, static_cast<UINT>(MB_ICONSTOP)) << test.name;
        }
    }
}

TEST_F(GUIContainerTest, OffersEveryFace)
{
    Create();
    EXPECT_TRUE(As<IDDGUI>()) << "IDDGUI";
    EXPECT_TRUE(As<IGuiContainer>()) << "IGuiContainer";
    EXPECT_TRUE(As<IDDPrint>()) << "IDDPrint";
    EXPECT_TRUE(As<ISDKUIContainer>()) << "ISDKUIContainer";
    EXPECT_TRUE(As<IDtmActiveXControl>()) << "IDtmActiveXControl";
}

TEST_F(GUIContainerTest, InitializeReadsTheDevicesBarAndConnectionMenuSettings)
{
    CScopedEnvironmentVariable folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    const plat::CComPtr<CContext> context = plat::CreateComObject<CContext>();
    ASSERT_EQ(context->Init(plat::CBstr(u"demo").Get()), S_OK) << "sample device";
    ASSERT_EQ(context->InitProcessingModel(), S_OK) << "processing model";
    plat::CComPtr<IDDInformation> information;
    ASSERT_EQ(context->get_Information(information.Out()), S_OK) << "information";
    plat::CBstr deviceName;
    ASSERT_EQ(information->get_DeviceName(deviceName.Out()), S_OK) << "device name";
    const std::u16string deviceKey = std::u16string(kCommonPath) + u"\\" + std::u16string(deviceName.View());
    struct SCase {
        const char* name;
        std::optional<std::uint32_t> style;
        std::optional<std::uint32_t> menu;
        i_enumBottomBarStyle expectedStyle;
        bool expectedMenu;
    } cases[] = {{"no key: big bar, menu on", std::nullopt, std::nullopt, i_bbsBig, true},
                 {"small bar, menu off", 1u, 0u, i_bbsSmall, false},
                 {"any other number turns the menu on", 0u, 5u, i_bbsNone, true}};
    // One container is created and Initialize is called on it once per case, so each case rereads
    // the registry.
    Create();
    const plat::CComPtr<IDDGUI> gui = As<IDDGUI>();
    for (const SCase& test : cases) {
        // Deleting the key first keeps the previous case's values from carrying over.
        m_store.DeleteKey(deviceKey);
        if (test.style) {
            ASSERT_EQ(m_store.CreateKey(deviceKey), plat::ERegistryResult::Ok) << test.name;
            // These writes are not checked; the expectations that follow show whether they took
            // effect.
            m_store.SetValue(deviceKey, u"BottomBarStyle", plat::CRegistryValue::FromDWord(*test.style));
            m_store.SetValue(deviceKey, u"UseConnectionMenu", plat::CRegistryValue::FromDWord(*test.menu));
        }
        EXPECT_EQ(gui->Initialize(context.Get()), S_OK) << test.name;
        EXPECT_EQ(m_container->BottomBarStyle(), test.expectedStyle) << test.name;
        EXPECT_EQ(m_container->BottomBar().BottomBarStyle(), test.expectedStyle) << test.name;
        EXPECT_EQ(m_container->UseConnectionMenu(), test.expectedMenu) << test.name;
        EXPECT_EQ(m_container->Context(), static_cast<IDDContext*>(context.Get())) << test.name;
    }

    // After the cases the container is still bound to the context. QueryDisconnect agrees, and the
    // first Disconnect reports true and drops the context. A second Disconnect finds nothing bound
    // and reports false.
    VARIANT_BOOL answer = VARIANT_FALSE;
    EXPECT_EQ(gui->QueryDisconnect(&answer), S_OK) << "query";
    EXPECT_EQ(answer, VARIANT_TRUE) << "nothing refuses";
    answer = VARIANT_FALSE;
    EXPECT_EQ(gui->Disconnect(&answer), S_OK) << "disconnect";
    EXPECT_EQ(answer, VARIANT_TRUE) << "bound";
    EXPECT_EQ(m_container->Context(), nullptr) << "context dropped";
    EXPECT_EQ(gui->Disconnect(&answer), S_OK) << "disconnect again";
    EXPECT_EQ(answer, VARIANT_FALSE) << "not bound any more";
    EXPECT_NE(gui->Initialize(nullptr), S_OK) << "no context: no update lock to read";
    EXPECT_EQ(context->Disconnect(), S_OK) << "context closed";
}

// The marshal mode is read when the Context is made: 1 lets a panel of the
// Context's thread call it directly, 2 always goes through a marshaler.
TEST_F(GUIContainerTest, TheContainerBindsToTheSampleDeviceByItsMarshalMode)
{
    // Registers the marshaler class, which mode 2 needs to create.
    plat::CInProcessRegistration marshaler{{DDGUIMarshalerClassEntry()}};
    CScopedEnvironmentVariable folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    for (const std::uint32_t mode : {1u, 2u}) {
        SCOPED_TRACE(mode);
        // Written before the Context is made, because the Context reads the mode at that point.
        m_store.CreateKey(u"SOFTWARE\\Kavex\\EDD");
        m_store.SetValue(u"SOFTWARE\\Kavex\\EDD", u"MarshalMode", plat::CRegistryValue::FromDWord(mode));
        const plat::CComPtr<CContext> context = plat::CreateComObject<CContext>();
        ASSERT_EQ(context->Init(plat::CBstr(u"demo").Get()), S_OK) << "sample device";
        ASSERT_EQ(context->InitProcessingModel(), S_OK) << "processing model";
        const plat::CComPtr<CRecordingDtm> dtm = plat::CreateComObject<CRecordingDtm>();
        dtm->SetContext(context.Get());

        // Two containers share one Context and DTM, so the test can check per-container advise ids
        // and a shared marshaler.
        plat::CTopLevelSite sites[2];
        ctrlGUIContainer* containers[2] = {};
        for (int at = 0; at < 2; ++at) {
            ASSERT_EQ(sites[at].Create(ctrlGUIContainer::kProgId, 600 * 15, 400 * 15), S_OK) << "container";
            containers[at] = dynamic_cast<ctrlGUIContainer*>(sites[at].Control());
            ASSERT_NE(containers[at], nullptr) << "a ctrlGUIContainer";
            // Binding goes through the DTM, which is asked for its context object once per
            // container.
            containers[at]->BindContext(static_cast<IDtm*>(dtm.Get()));
            ASSERT_NE(containers[at]->POConnect(), nullptr) << "binding kept";
            EXPECT_EQ(containers[at]->Context(), containers[at]->POConnect()->BoundContext()) << "its context";
            EXPECT_EQ(containers[at]->BottomBarStyle(), i_bbsBig) << "initialised by the binding";
        }
        const IDDContext* direct = context.Get();
        // In mode 1 each container holds the Context itself with no marshaler and its own advise
        // id. In mode 2 both hold the same marshaler, and the context they see is not the raw
        // Context.
        if (mode == 1) {
            for (ctrlGUIContainer* container : containers) {
                EXPECT_EQ(container->Context(), direct) << "the Context itself";
                EXPECT_EQ(container->POConnect()->Marshaler(), nullptr) << "advised directly";
            }
            EXPECT_NE(containers[0]->POConnect()->AdviseId(), containers[1]->POConnect()->AdviseId())
                << "an advise id each";
        } else {
            ASSERT_NE(containers[0]->POConnect()->Marshaler(), nullptr) << "a marshaler made";
            EXPECT_EQ(containers[1]->POConnect()->Marshaler(), containers[0]->POConnect()->Marshaler())
                << "one marshaler for both";
            EXPECT_NE(containers[0]->Context(), direct) << "the marshaler's face";
        }
        EXPECT_EQ(dtm->Recorder().Count("ContextObject"), 2u) << "the DTM asked once per container";
        plat::CComPtr<IDDGUI> dispatcher;
        // The dispatcher is fetched before the sites go. Notifying through it afterwards succeeds
        // only if no destroyed container's sink is still called.
        ASSERT_EQ(context->get_DDDTMGUI(dispatcher.Out()), S_OK) << "dispatcher";
        for (plat::CTopLevelSite& site : sites)
            site.Destroy();
        RunLoop();
        EXPECT_EQ(dispatcher->NotifyConnectionStatusChange(VARIANT_TRUE), S_OK) << "no sink left behind";
        RunLoop();
        EXPECT_EQ(context->Disconnect(), S_OK) << "context closed";
    }
}

// A container that never received a context or a start answers that it may be released.
TEST_F(GUIContainerTest, AContainerThatNeverStartedMayBeReleased)
{
    Create();
    const plat::CComPtr<IDtmActiveXControl> control = As<IDtmActiveXControl>();
    VARIANT_BOOL answer = VARIANT_FALSE;
    EXPECT_EQ(control->PrepareToRelease(&answer), S_OK) << "no context";
    EXPECT_EQ(answer, VARIANT_TRUE) << "may go";
    EXPECT_EQ(control->PrepareToRelease(nullptr), E_POINTER) << "no result";
}

} // namespace
