// The container as GUI sink, bound to the sample device's Context with a
// recording page: the online state on its bar before the page gets the
// object, the GUI lock taken once (also by a page added while locked), the
// communication signal passed on.
#include "panels/host/BottomBarControl.h"
#include "panels/host/DTMStatus.h"
#include "panels/host/GUIContainer.h"
#include "panels/host/tests/ContainerClasses.h"
#include "panels/host/tests/RecordingPage.h"
#include "panels/host/tests/SampleContext.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

namespace {

// Kind of the recording page that SetUp adds. The journal keys a page's calls as
// "<name>_HostpanelsTest_Page.<member>", as PageCalls and the "Other" page checks build them.
constexpr char16_t kPage[] = u"HostpanelsTest.Page";

// Each test starts with a container sited in a top-level window and bound through
// IDDGUI::Initialize to the sample Context. It holds one recording page named Main for the offline
// status, and the journal is cleared so only the test's own calls are counted.
class GUIContainerGuiSinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recording page's state is reached through static calls, so it is reset before the
        // container creates any page.
        CRecordingPage::Reset();
        // Message boxes go to m_boxes while the test runs. The service that was installed before
        // is kept so TearDown can put it back.
        m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
        ASSERT_EQ(m_site.Create(ctrlGUIContainer::kProgId, 600 * 15, 400 * 15), S_OK) << "the container";
        // dynamic_cast yields null if the site holds some other control, and the next assertion
        // stops the test then.
        m_container = dynamic_cast<ctrlGUIContainer*>(m_site.Control());
        ASSERT_NE(m_container, nullptr);
        // Lets the loop run the work posted while the control was created, before the container is
        // bound.
        RunLoop();
        ASSERT_EQ(Gui()->Initialize(m_sample.Get()), S_OK) << "bound";
        // The page is added for the offline status with kind kPage. Its calls are counted under
        // the "Main_HostpanelsTest_Page." prefix.
        ASSERT_TRUE(m_container->AddControl(i_ddmaTOffline, u"Main", u"Main", gatUDW, kPage)) << "a page";
        // Calls made while the page was added are dropped, so each test's counts start at zero.
        CRecordingPage::Journal().ClearCalls();
    }
    void TearDown() override
    {
        // The site is destroyed and the loop drained before the old box service returns. Anything
        // shown during the teardown is still recorded in m_boxes.
        m_site.Destroy();
        RunLoop();
        plat::CMessageBoxService::Install(m_previousBoxes);
    }
    // Queries IDDGUI afresh on every call. EXPECT is used because gtest's ASSERT cannot appear in
    // a function that returns a value, so a failed query hands back a null pointer.
    plat::CComPtr<IDDGUI> Gui()
    {
        plat::CComPtr<IDDGUI> gui;
        EXPECT_EQ(m_container->QueryInterface(IDDGUI::kIid, gui.OutVoid()), S_OK);
        return gui;
    }
    // For example, "LockGUI" counts the journal entries named "Main_HostpanelsTest_Page.LockGUI".
    std::size_t PageCalls(const char* member)
    {
        return CRecordingPage::Journal().Count(std::string("Main_HostpanelsTest_Page.") + member);
    }

    // Members are destroyed in reverse order, so the registry, the classes and the page
    // registration all outlive m_site.
    CTestRegistry m_store;
    CContainerClasses m_classes;
    plat::CInProcessRegistration m_doubles{{CRecordingPage::ClassEntry()}};
    CSampleContext m_sample;
    plat::CRecordingMessageBox m_boxes;
    plat::IMessageBoxService* m_previousBoxes = nullptr;
    plat::CTopLevelSite m_site;
    ctrlGUIContainer* m_container = nullptr;
};

TEST_F(GUIContainerGuiSinkTest, TheOnlineStateReachesTheBarAndThenThePage)
{
    // The online-state variable is read from the sample's offline status and then shown as if it
    // had come from the device.
    plat::CComPtr<ICDDObject> object;
    ASSERT_EQ(
        m_sample.Status(i_ddmaTOffline)->ReadObject(m_sample.Definition(u"__KVX__DTMOnlineState").Get(), object.Out()),
        S_OK);
    EXPECT_EQ(Gui()->ShowObject(i_ddmaTOffline, object.Get()), S_OK) << "shown";
    // Icon 0 together with the text "Offline" is what the bar shows for an offline function
    // without a connection.
    EXPECT_EQ(m_container->BottomBar().StatusLine().StatusIcon(), 0) << "no connection, offline function";
    EXPECT_EQ(m_container->BottomBar().StatusLine().Text(), u"Offline") << "the offline text";
    EXPECT_EQ(PageCalls("ShowObject"), 1u) << "then the page";
}

TEST_F(GUIContainerGuiSinkTest, ASecondLockGUILocksThePageOnce)
{
    // The second LockGUI reaches no page, so the container keeps its own lock state rather than
    // forwarding every call.
    EXPECT_EQ(Gui()->LockGUI(), S_OK);
    EXPECT_EQ(Gui()->LockGUI(), S_OK);
    EXPECT_EQ(PageCalls("LockGUI"), 1u) << "locked once";
    EXPECT_FALSE(m_container->Controls().Item(ctrlGUIContainer::kTabs)->Enabled()) << "tab strip disabled";
    EXPECT_EQ(Gui()->UnlockGUI(), S_OK);
    // Two unlocks after two locks still reach the page only once.
    EXPECT_EQ(Gui()->UnlockGUI(), S_OK);
    EXPECT_EQ(PageCalls("UnlockGUI"), 1u) << "unlocked once";
    EXPECT_TRUE(m_container->Controls().Item(ctrlGUIContainer::kTabs)->Enabled()) << "tab strip enabled";
}

TEST_F(GUIContainerGuiSinkTest, APageAddedWhileLockedIsLockedAndTheLockRefusesTheDisconnect)
{
    ASSERT_EQ(Gui()->LockGUI(), S_OK) << "locked";
    // A page added while the GUI is locked is locked at once, under its own name "Other".
    ASSERT_TRUE(m_container->AddControl(i_ddmaTOffline, u"Other", u"Other", gatUDW, kPage)) << "a second page";
    EXPECT_EQ(CRecordingPage::Journal().Count("Other_HostpanelsTest_Page.LockGUI"), 1u) << "the new page locked";
    VARIANT_BOOL answer = VARIANT_TRUE;
    // The answer starts as True, so the False written by the container can be seen.
    EXPECT_EQ(Gui()->QueryDisconnect(&answer), S_OK) << "asked while locked";
    EXPECT_EQ(answer, VARIANT_FALSE) << "a locked container refuses";
    // While the container is locked it answers by itself and never asks its pages.
    EXPECT_EQ(PageCalls("QueryDisconnect"), 0u) << "the pages not asked";

    ASSERT_EQ(Gui()->UnlockGUI(), S_OK) << "unlocked";
    EXPECT_EQ(CRecordingPage::Journal().Count("Other_HostpanelsTest_Page.UnlockGUI"), 1u) << "the new page unlocked";
    // Once unlocked, the pages are asked, and the recording pages agree.
    EXPECT_EQ(Gui()->QueryDisconnect(&answer), S_OK) << "asked again";
    EXPECT_EQ(answer, VARIANT_TRUE) << "the pages agree";
}

TEST_F(GUIContainerGuiSinkTest, TheCommunicationSignalGoesToThePageFirst)
{
    EXPECT_EQ(Gui()->CommunicationSignal(i_kvxSFinished, nullptr), S_OK);
    EXPECT_EQ(PageCalls("CommunicationSignal"), 1u) << "forwarded";
    VARIANT_BOOL answer = VARIANT_TRUE;
    // The answer starts as True. The container answers False even though the page is refreshed.
    EXPECT_EQ(Gui()->RefreshView(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "the container's RefreshView answers False";
    EXPECT_EQ(PageCalls("RefreshView"), 1u) << "the page refreshed";
}

TEST_F(GUIContainerGuiSinkTest, AUserMessageClosedWithoutAnAnswerIsCancelledAndNotPassedOn)
{
    // The answer starts as i_BI_SUCCESS, so the container's i_BI_ABORT can be told apart from no
    // write at all.
    i_enumDDBuiltinResponses answer = i_BI_SUCCESS;
    // The recording box service gives the message no button answer. The container turns that into
    // i_BI_ABORT and does not ask its pages.
    EXPECT_EQ(Gui()->ShowUserMessage(i_ddmIInformation, plat::CBstr(u"Zero point").Get(), plat::CBstr(u"Apply?").Get(),
                                     nullptr, plat::CBstr(u"").Get(), -1, &answer),
              S_OK);
    EXPECT_EQ(answer, i_BI_ABORT) << "a window closed by its close box";
    EXPECT_EQ(PageCalls("ShowUserMessage"), 0u) << "the pages are not asked";
}

} // namespace
