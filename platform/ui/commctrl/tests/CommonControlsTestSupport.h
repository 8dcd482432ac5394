#pragma once
// The fixture of the common controls' tests: virtual time, and a top-level
// parent window that records the WM_NOTIFY codes it gets (with the state
// changes and click points they carry) and lets a test answer them.
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/commctrl/CommonControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct SNotification {
    HWND from = nullptr;
    UINT code = 0;
    int item = -1;
    int subItem = 0;
    UINT oldState = 0;
    UINT newState = 0;
    POINT point{0, 0};
};

class CommonControlsTest : public ::testing::Test {
public:
    // The parent's WM_NOTIFY: recorded, then answered.
    LRESULT OnNotify(NMHDR& header);

protected:
    CommonControlsTest();
    ~CommonControlsTest() override;

    // A visible child of the parent window of the given class, style and place.
    HWND Create(const char16_t* className, DWORD style, RECT rect, int id = 1);
    // The notification codes the parent got, in order.
    std::vector<UINT> Codes() const;
    void Pump();

    HWND m_parent = nullptr;
    std::vector<SNotification> m_notifications;
    // Answers WM_NOTIFY when set; 0 otherwise.
    std::function<LRESULT(NMHDR&)> m_answer;
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
};
