#pragma once
// The fixture of the widget base's tests: virtual time on the thread's
// loop, message boxes recorded, the keyboard and mouse released, the COM
// leak checks, and top-level test windows that journal their messages and
// go at the end of the test.
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/ui/WindowTypes.h"
#include "testsupport/platform/ComTest.h"

#include <vector>

struct SJournaledMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CWidgetTest : public CComTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A visible top-level test window at `place` (screen pixels).
    HWND CreateTopLevel(RECT place = RECT{100, 100, 400, 300});
    // A visible child test window of `parent`.
    HWND CreateChild(HWND parent, RECT place = RECT{10, 10, 110, 60});
    // The messages of the test windows, in order, as their own procedure received them.
    static std::vector<SJournaledMessage>& Journal();
    // The messages of one kind that `window` received.
    static std::vector<SJournaledMessage> Received(HWND window, UINT message);
    // The test windows' own procedure (it journals, then answers as the default does).
    static LRESULT TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Runs the thread's loop until nothing is left to do.
    static void Pump();

    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    plat::CRecordingMessageBox m_boxes;

private:
    plat::IMessageBoxService* m_previousBoxes = nullptr;
    std::vector<HWND> m_windows;
};
