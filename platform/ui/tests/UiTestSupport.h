#pragma once
// A window class for tests whose windows log the messages they receive,
// and a fixture that runs each test on virtual time and cleans up its windows.
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

struct LoggedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Every message a logging window received, in order, for the running test.
std::vector<LoggedMessage>& Log();
// The messages of one kind (or of a set of kinds) as "<window name>:<message name>".
std::vector<std::string> Trace(const std::vector<UINT>& messages);
void Name(HWND hwnd, const std::string& name);
std::string NameOf(HWND hwnd);

constexpr const char16_t* kLoggingClass = u"UiTestLogging";

class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    // A logging window; with a parent, a visible child at the given place.
    HWND Create(const std::string& name, HWND parent, RECT rect, DWORD style = 0, int id = 0);
    // Runs the thread's loop until nothing is left to do.
    void Pump();

    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_scope{m_clock};
    std::vector<HWND> m_roots;
};

} // namespace uitest
