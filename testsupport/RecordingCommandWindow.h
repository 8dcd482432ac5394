#pragma once
// CRecordingCommandWindow: a host's command window for the display
// controls' tests. It records every WM_COMMAND and every message at or
// above WM_USER that reaches it; the text a WM_COMMAND carries in lParam (a
// zero-terminated UTF-16 string valid during the call) is copied at once.
#include "platform/ui/WindowTypes.h"

#include <string>
#include <vector>

struct SCommandMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // WM_COMMAND with a non-null lParam only.
    std::u16string text;
};

class CRecordingCommandWindow {
public:
    CRecordingCommandWindow();
    ~CRecordingCommandWindow();
    CRecordingCommandWindow(const CRecordingCommandWindow&) = delete;
    CRecordingCommandWindow& operator=(const CRecordingCommandWindow&) = delete;

    HWND Window() const { return m_window; }
    const std::vector<SCommandMessage>& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); }

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    std::vector<SCommandMessage> m_messages;
};
