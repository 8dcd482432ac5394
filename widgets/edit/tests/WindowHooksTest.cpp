// The application-focus watch end to end on real top-level windows: one
// hook per window however many subscribers, the messages to every
// subscriber before the window's own procedure, activation and closing as
// events, the hook's end with the last subscriber, with WM_DESTROY or with
// a failing subscriber.
#include "widgets/edit/HookMe.h"
#include "widgets/edit/SubClass.h"
#include "widgets/edit/WndSubClass.h"

#include "platform/ui/InputSimulator.h"
#include "platform/ui/Windowing.h"
#include "widgets/edit/tests/WidgetTest.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class WindowHooksTest : public CWidgetTest {
protected:
    // Every subscriber leaves its window's list while the windows still exist, before the base
    // class destroys them.
    void TearDown() override
    {
        for (const auto& subscriber : m_subscribers)
            subscriber->SethWnd(nullptr);
        m_subscribers.clear();
        CWidgetTest::TearDown();
    }

    // A subscriber that journals its events (and, in the window's journal,
    // where they came among the window's own messages) as "<name> <event>".
    std::shared_ptr<clsSubClass> Subscriber(const std::string& name)
    {
        // Kept in m_subscribers, so each subscriber lives until TearDown.
        std::shared_ptr<clsSubClass> subscriber = clsSubClass::Create();
        subscriber->OnAppGotFocus([this, name] { Note(name + " AppGotFocus"); });
        subscriber->OnAppLostFocus([this, name] { Note(name + " AppLostFocus"); });
        m_subscribers.push_back(subscriber);
        return subscriber;
    }

    void Note(std::string entry)
    {
        m_events.push_back(std::move(entry));
        // Since TestWindowProc journals each message, a count of 0 when an event comes means the
        // subscriber ran before the window's own procedure. The count is 0 when no window is
        // watched.
        m_activationsSeenBefore.push_back(m_watched ? Received(m_watched, WM_ACTIVATEAPP).size() : 0);
    }

    static bool IsHooked(HWND window)
    {
        // Hooked means the window's procedure has been replaced by the hook's.
        return GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&MHookMe_WindowProc);
    }
    static bool HasHookProperties(HWND window)
    {
        // Either property counts, so false means both have been removed.
        return GetPropW(window, kHookObjectPointer) || GetPropW(window, kHookOldWindowProc);
    }
    static long Subscribers(HWND window)
    {
        const clsWndSubClass* list = MHookMe_Find(window);
        // 0 when the registry has no list for the window.
        return list ? list->Count() : 0;
    }

    std::vector<std::shared_ptr<clsSubClass>> m_subscribers;
    std::vector<std::string> m_events;
    // The window whose own procedure's WM_ACTIVATEAPP the events are compared with.
    HWND m_watched = nullptr;
    // How many WM_ACTIVATEAPP the window's own procedure had received when each event came.
    std::vector<std::size_t> m_activationsSeenBefore;
};

} // namespace

TEST_F(WindowHooksTest, TwoRowsAndATooltipShareOneHookThatGoesWithTheLastOfThem)
{
    HWND top = CreateTopLevel();
    HWND child = CreateChild(top);
    HWND grandchild = CreateChild(child, RECT{1, 1, 20, 20});
    const auto row1 = Subscriber("row1");
    const auto row2 = Subscriber("row2");
    const auto tip = Subscriber("tip");
    // Three windows at different depths all resolve to the same top-level window, so they share
    // one hook and one list.
    row1->SethWnd(grandchild);
    row2->SethWnd(child);
    tip->SethWnd(top);

    EXPECT_EQ(row1->hWnd(), top) << "a grandchild stands for its top-level window";
    EXPECT_EQ(row2->hWnd(), top) << "so does a child";
    EXPECT_TRUE(IsHooked(top)) << "hooked";
    // The replaced procedure is kept in one property and the list's address in the other.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(GetPropW(top, kHookOldWindowProc)),
              reinterpret_cast<LONG_PTR>(&CWidgetTest::TestWindowProc))
        << "its own procedure kept";
    EXPECT_EQ(GetPropW(top, kHookObjectPointer), MHookMe_Find(top)) << "its list";
    EXPECT_EQ(Subscribers(top), 3) << "three subscribers, one list";

    // Subscribers leave one by one, and the hook stays while any remain.
    row1->SethWnd(nullptr);
    row2->SethWnd(nullptr);
    EXPECT_TRUE(IsHooked(top)) << "the tooltip still listens";
    EXPECT_EQ(row1->hWnd(), nullptr) << "a row that left";
    tip->SethWnd(nullptr);
    EXPECT_FALSE(IsHooked(top)) << "the last one took the hook away";
    EXPECT_FALSE(HasHookProperties(top)) << "and the properties";
    EXPECT_EQ(MHookMe_Find(top), nullptr) << "the registry forgot the window";
    // The window's procedure is restored to the one it had before hooking.
    EXPECT_EQ(GetWindowLongPtrW(top, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CWidgetTest::TestWindowProc))
        << "its own procedure again";
}

TEST_F(WindowHooksTest, ActivationAndClosingReachEverySubscriberBeforeTheWindowsOwnProcedure)
{
    HWND top = CreateTopLevel();
    const auto first = Subscriber("first");
    const auto second = Subscriber("second");
    first->SethWnd(top);
    second->SethWnd(top);
    // Activated first, so the deactivation below is a real change. The journals are emptied
    // afterwards and the watch is set last, so only the deactivation is counted.
    plat::CInputSimulator::ActivateApplication(true);
    Journal().clear();
    m_events.clear();
    m_activationsSeenBefore.clear();
    m_watched = top;

    plat::CInputSimulator::ActivateApplication(false);
    EXPECT_EQ(m_events, (std::vector<std::string>{"first AppLostFocus", "second AppLostFocus"}))
        << "deactivated, in the order of subscription";
    ASSERT_EQ(Received(top, WM_ACTIVATEAPP).size(), 1u) << "the window's own procedure had it too";
    // Both subscribers ran while the window's own procedure had received no WM_ACTIVATEAPP, which
    // means they ran before it.
    EXPECT_EQ(m_activationsSeenBefore, (std::vector<std::size_t>{0, 0})) << "after the subscribers";

    m_events.clear();
    plat::CInputSimulator::ActivateApplication(true);
    EXPECT_EQ(m_events, (std::vector<std::string>{"first AppGotFocus", "second AppGotFocus"})) << "activated";

    m_events.clear();
    // Other messages pass through to the window's own procedure, and its TRUE answer comes back to
    // the caller.
    EXPECT_EQ(SendMessageW(top, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"renamed")), TRUE) << "the window's answer";
    EXPECT_EQ(plat::GetWindowTextString(top), u"renamed") << "handled by its own procedure";
    EXPECT_TRUE(m_events.empty()) << "no event for other messages";

    // Closing reaches each subscriber as a lost focus.
    SendMessageW(top, WM_CLOSE, 0, 0);
    EXPECT_EQ(m_events, (std::vector<std::string>{"first AppLostFocus", "second AppLostFocus"})) << "closing";
}

TEST_F(WindowHooksTest, AfterWmDestroyTheWindowRunsOnItsOwnProcedureAndTheSubscribersStay)
{
    HWND top = CreateTopLevel();
    const auto watch = Subscriber("watch");
    watch->SethWnd(top);
    // Sent directly, so the window is not really destroyed. The hook still removes itself and
    // passes the message on.
    SendMessageW(top, WM_DESTROY, 0, 0);
    EXPECT_FALSE(IsHooked(top)) << "the hook went after WM_DESTROY";
    EXPECT_FALSE(HasHookProperties(top)) << "both properties gone";
    EXPECT_EQ(Received(top, WM_DESTROY).size(), 1u) << "the window handled WM_DESTROY itself";
    EXPECT_EQ(Subscribers(top), 1) << "the subscriber stays until it leaves";
    watch->SethWnd(nullptr);
    // Once the hook is gone, the list disappears when its last subscriber leaves.
    EXPECT_EQ(MHookMe_Find(top), nullptr) << "gone with it";

    HWND destroyed = CreateTopLevel();
    watch->SethWnd(destroyed);
    // The window is really destroyed while subscribed, and its final WM_NCDESTROY still reaches
    // its own procedure once.
    DestroyWindow(destroyed);
    EXPECT_EQ(Received(destroyed, WM_NCDESTROY).size(), 1u) << "a real destruction ends normally";
    watch->SethWnd(nullptr);
}

TEST_F(WindowHooksTest, ASubscriberLeavingDuringTheDispatchStopsNoOtherAndTheHookStays)
{
    HWND top = CreateTopLevel();
    const auto leaver = Subscriber("leaver");
    const auto stayer = Subscriber("stayer");
    leaver->SethWnd(top);
    stayer->SethWnd(top);
    // Setting the handler again replaces the journaling one, so "leaver AppLostFocus" never
    // appears.
    leaver->OnAppLostFocus([&] {
        m_events.push_back("leaver leaves");
        leaver->SethWnd(nullptr);
    });
    plat::CInputSimulator::ActivateApplication(true);
    Journal().clear();
    plat::CInputSimulator::ActivateApplication(false);
    EXPECT_EQ(m_events, (std::vector<std::string>{"leaver leaves", "stayer AppLostFocus"}))
        << "the other still hears the message once";
    EXPECT_EQ(Received(top, WM_ACTIVATEAPP).size(), 1u) << "the window's own procedure still handled it";
    EXPECT_TRUE(IsHooked(top)) << "the hook stays";
    EXPECT_EQ(Subscribers(top), 1) << "one subscriber left";
}

TEST_F(WindowHooksTest, TheLastSubscriberLeavingDuringTheDispatchStillLetsTheWindowHandleTheMessage)
{
    HWND top = CreateTopLevel();
    const auto only = Subscriber("only");
    only->SethWnd(top);
    // The only subscriber leaves during the dispatch, which removes the hook and the list while
    // the message is still on its way.
    only->OnAppGotFocus([&] { only->SethWnd(nullptr); });
    // Deactivated first, so the activation below is a real change.
    plat::CInputSimulator::ActivateApplication(false);
    Journal().clear();
    plat::CInputSimulator::ActivateApplication(true);
    EXPECT_EQ(Received(top, WM_ACTIVATEAPP).size(), 1u) << "the window's own procedure handled it";
    EXPECT_FALSE(IsHooked(top)) << "unhooked";
    EXPECT_EQ(MHookMe_Find(top), nullptr) << "the list is gone";
}

TEST_F(WindowHooksTest, AFailingSubscriberUnhooksTheWindowWhichStillGetsTheMessage)
{
    HWND top = CreateTopLevel();
    const auto failing = Subscriber("failing");
    const auto later = Subscriber("later");
    failing->SethWnd(top);
    later->SethWnd(top);
    // The throwing handler replaces the journaling one.
    failing->OnAppLostFocus([] { throw std::runtime_error("handler failed"); });
    plat::CInputSimulator::ActivateApplication(true);
    Journal().clear();
    m_events.clear();

    plat::CInputSimulator::ActivateApplication(false);
    EXPECT_EQ(Received(top, WM_ACTIVATEAPP).size(), 1u) << "the window saw the message";
    EXPECT_FALSE(IsHooked(top)) << "it runs on its own procedure from then on";
    EXPECT_FALSE(HasHookProperties(top)) << "without the hook's properties";
    // No event at all, so the subscriber after the failing one was not called.
    EXPECT_TRUE(m_events.empty()) << "the failure ended the round";

    EXPECT_EQ(SendMessageW(top, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"still")), TRUE) << "answers as before";
    SendMessageW(top, WM_CLOSE, 0, 0);
    // Default handling of WM_CLOSE destroys the window.
    EXPECT_FALSE(IsWindow(top)) << "WM_CLOSE reached its own procedure, which destroyed it";
    // The registry still lists both subscribers under the destroyed handle until they leave.
    EXPECT_EQ(Subscribers(top), 2) << "the subscribers stay until they leave";
}

TEST_F(WindowHooksTest, AWindowAlreadyCarryingAnOldProcedureIsLeftAsItIs)
{
    HWND top = CreateTopLevel();
    // Any non-null value in the property blocks hooking; here it is the test procedure's address.
    const auto someone = reinterpret_cast<HANDLE>(&CWidgetTest::TestWindowProc);
    SetPropW(top, kHookOldWindowProc, someone);
    const auto watch = Subscriber("watch");
    watch->SethWnd(top);
    EXPECT_FALSE(IsHooked(top)) << "the procedure stays";
    EXPECT_EQ(GetPropW(top, kHookObjectPointer), nullptr) << "no list address set";
    watch->SethWnd(nullptr);
}

TEST_F(WindowHooksTest, UnsubscribingWhereNothingListensAndMessagesWithoutAListChangeNothing)
{
    HWND top = CreateTopLevel();
    const auto stranger = Subscriber("stranger");
    // Unsubscribing from a window with no list creates no list.
    MHookMe_Unsubscribe(top, stranger.get());
    EXPECT_EQ(MHookMe_Find(top), nullptr) << "no list made";
    // When called directly on a window without a list address, the hook procedure returns 0 and
    // does not forward the message, so the title given by CreateTopLevel stays.
    EXPECT_EQ(MHookMe_WindowProc(top, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"x")), 0)
        << "a window without a list address gets 0";
    EXPECT_EQ(plat::GetWindowTextString(top), u"top") << "and nothing else happens";

    HWND dead = CreateTopLevel();
    DestroyWindow(dead);
    // A destroyed handle has no parent to resolve, so it stands for itself.
    stranger->SethWnd(dead);
    EXPECT_EQ(stranger->hWnd(), dead) << "a dead window is its own top-level window";
    stranger->SethWnd(nullptr);
    EXPECT_EQ(MHookMe_Find(dead), nullptr) << "and left again";
}
