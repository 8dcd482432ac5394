#pragma once
// CResponseMonitor: the optional outside response-code monitor. A person who
// watches the host's requests opens it; it announces itself by a top-level
// window with the title kWindowTitle and is created by its class name. The
// host tells it about requests that wait (CheckEntry: False means the
// request is to be declared timed out) and about records that go
// (DeleteEntry). Nothing of it is registered in production; tests register
// a scripted double (testsupport/ScriptedResponseMonitor.h).
//
// The monitor is reached late-bound, by member name, as its own type
// library is none of ours. A monitor that is missing or fails is never an
// error: creation answers an empty monitor and the calls answer nothing.
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

class CResponseMonitor {
public:
    static constexpr char16_t kClassName[] = u"KVXFDTRespMon.ResponseMonitor";
    static constexpr char16_t kWindowTitle[] = u"Orvelle Responsecode monitor";

    // True while the monitor's window is open.
    static bool WindowIsOpen();
    // A new monitor; an empty one when the class cannot be created.
    static CResponseMonitor Create();

    explicit operator bool() const { return static_cast<bool>(m_monitor); }

    // The monitor's word on a waiting request; nothing when there is no
    // monitor or the call fails.
    std::optional<bool> CheckEntry(std::u16string_view invokeId, std::u16string_view kind, DATE startTime) const;
    void DeleteEntry(std::u16string_view invokeId) const;

private:
    plat::CComPtr<IDispatch> m_monitor;
};
