/*
 * Checks how the window layer delivers messages. Posted messages wait in the queue until the event
 * loop pumps, and they arrive in the order they were posted. A post to a window destroyed before
 * the pump is dropped. Timers tick on the virtual clock the fixture advances, and a timer
 * procedure replaces WM_TIMER at the window procedure. A send to another thread's window serves a
 * send coming back while it waits, and the default procedure answers text and hit-test queries.
 * Each test clears the shared Log after setup, so the checks through Log or Trace see only the
 * messages under test.
 */
#include "UiTestSupport.h"

#include "platform/loop/Apartment.h"

#include <string>
#include <vector>

using namespace uitest;

class MessageTest : public UiTest {};

TEST_F(MessageTest, PostedMessagesArriveOnlyWhenTheLoopPumpsAndInOrder)
{
    HWND target = Create("target", nullptr, {0, 0, 10, 10});
    // Pumping first delivers the messages from creation so that clearing the log removes them;
    // otherwise they would mix with the three posts.
    Pump();
    Log().clear();
    EXPECT_TRUE(PostMessageW(target, WM_USER + 22, 1, 0));
    EXPECT_TRUE(PostMessageW(target, WM_USER + 22, 2, 0));
    EXPECT_TRUE(PostMessageW(target, WM_KEYUP, 3, 0));
    EXPECT_TRUE(Log().empty()) << "posting delivers nothing by itself";

    // One PumpOnce delivers all three posts, so a single pass drains the whole queue, in the order
    // 1, 2 and then WM_KEYUP.
    plat::CEventLoop::Current().PumpOnce();
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0].wParam, 1u);
    EXPECT_EQ(Log()[1].wParam, 2u);
    EXPECT_EQ(Log()[2].message, WM_KEYUP);
}

TEST_F(MessageTest, MessagesPostedToAWindowThatGoesAreDropped)
{
    HWND target = Create("target", nullptr, {0, 0, 10, 10});
    PostMessageW(target, WM_USER + 22, 0, 0);
    // The post is queued before the window goes, so the pump below must drop it rather than
    // deliver it.
    DestroyWindow(target);
    Log().clear();
    Pump();
    EXPECT_TRUE(Log().empty());
}

TEST_F(MessageTest, ASeventyMillisecondTimerTicksOnVirtualTime)
{
    HWND row = Create("row", nullptr, {0, 0, 10, 10});
    EXPECT_EQ(SetTimer(row, 1, 70, nullptr), 1u);
    Log().clear();
    // 69 ms is one short of the 70 ms period, so nothing has ticked yet.
    m_clock.Advance(69);
    EXPECT_TRUE(Trace({WM_TIMER}).empty());
    m_clock.Advance(1);
    // The 1 ms above reaches 70, the first tick; 140 more reaches 210, two further periods, so
    // three ticks in all.
    m_clock.Advance(140);
    const auto ticks = Trace({WM_TIMER});
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_EQ(Log().back().wParam, 1u) << "the timer id";
    EXPECT_TRUE(KillTimer(row, 1));
    // The first KillTimer removed id 1, so a second one finds no timer and fails.
    EXPECT_FALSE(KillTimer(row, 1));
    Log().clear();
    m_clock.Advance(1000);
    EXPECT_TRUE(Trace({WM_TIMER}).empty());
}

namespace {
// Records each callback's window and timer id in call order; tests clear it before use because it
// lives across tests.
std::vector<std::pair<HWND, UINT_PTR>> g_timerCalls;
void TimerCallback(HWND hwnd, UINT message, UINT_PTR id, DWORD)
{
    EXPECT_EQ(message, WM_TIMER);
    g_timerCalls.emplace_back(hwnd, id);
}
} // namespace

TEST_F(MessageTest, TimerProceduresWithAndWithoutAWindow)
{
    HWND hidden = Create("hidden", nullptr, {0, 0, 0, 0});
    g_timerCalls.clear();
    // A 100 ms timer with id 275 on the window; the thread timer below passes no window and id 0
    // and gets its id back from SetTimer.
    SetTimer(hidden, 275, 100, &TimerCallback);
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 300, &TimerCallback);
    EXPECT_NE(threadTimer, 0u);
    Log().clear();
    // 300 ms fires the window timer at 100, 200 and 300 and the thread timer once at 300; the
    // expected list has the window's three calls first.
    m_clock.Advance(300);
    EXPECT_TRUE(Trace({WM_TIMER}).empty()) << "a timer procedure is called instead of the window procedure";
    EXPECT_EQ(g_timerCalls, (std::vector<std::pair<HWND, UINT_PTR>>{
                                {hidden, 275}, {hidden, 275}, {hidden, 275}, {nullptr, threadTimer}}));
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
    DestroyWindow(hidden);
    g_timerCalls.clear();
    m_clock.Advance(1000);
    EXPECT_TRUE(g_timerCalls.empty()) << "a window's timers end with it";
}

TEST_F(MessageTest, SendingToAnotherThreadsWindowServesCallsBack)
{
    HWND mine = Create("mine", nullptr, {0, 0, 10, 10});
    plat::CApartment apartment;
    ASSERT_EQ(apartment.Start(), plat::EStartResult::Started);
    HWND theirs = nullptr;
    // The test reads theirs right after Call, so it relies on the lambda having run on the
    // apartment's thread by then.
    apartment.Call([&] {
        theirs = CreateWindowExW(0, kLoggingClass, u"theirs", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        // Their window is of our class, so its messages are logged too; it answers by calling back.
        SetWindowLongPtrW(theirs, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(mine));
    });
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(GetWindowThreadProcessId(theirs, nullptr), GetCurrentThreadId());
    Log().clear();
    // The text travels to the other thread and back; meanwhile we serve a message sent to us.
    apartment.Call([&] { SendMessageW(mine, WM_USER + 5, 0, 0); });
    // The rename targets a window owned by the apartment thread, so it goes through that thread.
    SetWindowTextW(theirs, u"renamed");
    EXPECT_EQ(plat::GetWindowTextString(theirs), u"renamed");
    // The first logged entry is the message sent to mine, which shows this thread served it.
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log()[0].hwnd, mine);
    EXPECT_EQ(Log()[0].message, WM_USER + 5);
    // The window belongs to the apartment thread, so it is destroyed there.
    apartment.Call([&] { DestroyWindow(theirs); });
    EXPECT_FALSE(IsWindow(theirs));
    apartment.Stop(plat::kInfinite);
}

TEST_F(MessageTest, DefaultProcedureAnswersTextAndHitTests)
{
    HWND top = CreateWindowExW(0, kLoggingClass, u"Caption", WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 100, 50,
                               nullptr, nullptr, nullptr, nullptr);
    m_roots.push_back(top);
    char16_t buffer[4];
    // The 4-unit buffer holds three characters and the terminator, so "Caption" comes back as
    // "Cap" while the length query still reports all 7.
    EXPECT_EQ(GetWindowTextW(top, buffer, 4), 3) << "cut to the buffer";
    EXPECT_EQ(std::u16string(buffer), u"Cap");
    EXPECT_EQ(GetWindowTextLengthW(top), 7);
    // The window spans x 10 to 110: x 50 is inside the client area, x 10 lies on the left border,
    // and x -5 is outside the window.
    EXPECT_EQ(SendMessageW(top, WM_NCHITTEST, 0, MAKEPOINTLPARAM(50, 30)), HTCLIENT);
    EXPECT_EQ(SendMessageW(top, WM_NCHITTEST, 0, MAKEPOINTLPARAM(10, 30)), HTBORDER);
    EXPECT_EQ(SendMessageW(top, WM_NCHITTEST, 0, MAKEPOINTLPARAM(-5, 30)), HTNOWHERE);
    // MAKEPOINTLPARAM packs x into the low word, and GET_X_LPARAM sign-extends it, so -5 comes
    // back as -5 and not as 65531.
    EXPECT_EQ(GET_X_LPARAM(MAKEPOINTLPARAM(-5, 30)), -5) << "a point left of the screen stays negative";
    // The default procedure answers WM_CLOSE by destroying the window.
    SendMessageW(top, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(top));
}
