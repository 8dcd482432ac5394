/*
 * Builds the fixture for the widget tests. SetUp resets the input state, puts the recording
 * message box in place of the current service, makes sure the test window class exists and empties
 * the journal. TearDown undoes these steps in reverse order, after destroying the remembered
 * top-level windows and running the loop. Every window of the test class runs TestWindowProc,
 * which adds each message to one static journal and then answers as DefWindowProcW does. Received
 * filters that journal by window and message.
 */
#include "widgets/edit/tests/WidgetTest.h"

#include "platform/ui/InputState.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/WindowClass.h"
#include "testsupport/platform/RunLoop.h"

#include <algorithm>

namespace {

// The class that SetUp ensures with TestWindowProc, so windows made by both creation helpers
// journal their messages.
constexpr char16_t kTestWindowClass[] = u"FieldwidgetsTestWindow";

} // namespace

void CWidgetTest::SetUp()
{
    CComTest::SetUp();
    plat::CInputState::Reset();
    // Install returns the service it replaces, which is kept so that TearDown can put it back.
    m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
    plat::EnsureWindowClass(kTestWindowClass, &CWidgetTest::TestWindowProc);
    // The journal is static and outlives each test, so entries from an earlier test are dropped
    // here.
    Journal().clear();
}

void CWidgetTest::TearDown()
{
    // A test may already have destroyed its window, so only handles that still name a window are
    // destroyed.
    for (HWND window : m_windows)
        if (IsWindow(window))
            DestroyWindow(window);
    // Anything posted while the windows go is handled now and then cleared, so it cannot show up
    // in the next test's journal.
    Pump();
    Journal().clear();
    plat::CMessageBoxService::Install(m_previousBoxes);
    plat::CInputState::Reset();
    CComTest::TearDown();
}

HWND CWidgetTest::CreateTopLevel(RECT place)
{
    // The rectangle holds edges, not a size: the default {100, 100, 400, 300} gives a 300 by 200
    // popup at (100, 100) with no parent.
    HWND window = CreateWindowExW(0, kTestWindowClass, u"top", WS_POPUP | WS_VISIBLE, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top, nullptr, nullptr, nullptr,
                                  nullptr);
    // EXPECT rather than ASSERT, so a failed creation is reported and the caller still receives
    // the null handle.
    EXPECT_NE(window, nullptr) << "a top-level test window";
    // Only top-level windows are remembered; children are destroyed with their parent.
    m_windows.push_back(window);
    return window;
}

HWND CWidgetTest::CreateChild(HWND parent, RECT place)
{
    HWND window = CreateWindowExW(0, kTestWindowClass, u"child", WS_CHILD | WS_VISIBLE, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top, parent, nullptr, nullptr,
                                  nullptr);
    EXPECT_NE(window, nullptr) << "a child test window";
    return window;
}

std::vector<SJournaledMessage>& CWidgetTest::Journal()
{
    // A function-local static, because the window procedure is static and has no fixture instance
    // to write to.
    static std::vector<SJournaledMessage> journal;
    return journal;
}

std::vector<SJournaledMessage> CWidgetTest::Received(HWND window, UINT message)
{
    std::vector<SJournaledMessage> received;
    // Copies are returned in journal order, and the result is empty when nothing matches.
    std::copy_if(Journal().begin(), Journal().end(), std::back_inserter(received),
                 [&](const SJournaledMessage& entry) { return entry.window == window && entry.message == message; });
    return received;
}

LRESULT CWidgetTest::TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The entry is added before the default handling, so messages that the default handling sends
    // in turn are journaled after it.
    Journal().push_back(SJournaledMessage{window, message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

void CWidgetTest::Pump()
{
    RunLoop();
}
