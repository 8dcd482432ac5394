#pragma once
// CScriptedResponseMonitor: the outside response-code monitor as a scripted
// double. While it lives, the class "KVXFDTRespMon.ResponseMonitor" is
// registered in-process; every object of it is reached late-bound and
// records its calls here, as "Create", "CheckEntry(id, kind, start time)"
// and "DeleteEntry(id)". CheckEntry answers from the script (True unless
// queued otherwise); with FailCalls both members fail, and with
// Creatable(false) the class refuses to make objects.
//
// OpenWindow shows the monitor's announcing window (a top-level window
// with the monitor's title), CloseWindow takes it away; it goes with the
// double.
#include "platform/ui/Windowing.h"
#include "testsupport/CallRecorder.h"

#include <string>

class CScriptedResponseMonitor final : public CCallRecorder {
public:
    static constexpr char16_t kClassName[] = u"KVXFDTRespMon.ResponseMonitor";
    static constexpr char16_t kWindowTitle[] = u"Orvelle Responsecode monitor";

    CScriptedResponseMonitor();
    ~CScriptedResponseMonitor();
    CScriptedResponseMonitor(const CScriptedResponseMonitor&) = delete;
    CScriptedResponseMonitor& operator=(const CScriptedResponseMonitor&) = delete;

    void OpenWindow();
    void CloseWindow();
    void Creatable(bool creatable) { m_creatable = creatable; }
    void FailCalls(bool fail) { m_failCalls = fail; }

    // For the monitor objects.
    static CScriptedResponseMonitor* Active();
    bool IsCreatable() const { return m_creatable; }
    bool CallsFail() const { return m_failCalls; }

private:
    DWORD m_cookie = 0;
    HWND m_window = nullptr;
    bool m_creatable = true;
    bool m_failCalls = false;
};
