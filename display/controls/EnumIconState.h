#pragma once
// CEnumIconState: which status code the enumeration display shows for a
// requested one. An edit in progress locks the icon (17, or 15 for a value
// that matches no entry) so that observer updates do not hide the editing
// mark; 16 unlocks, and 99 unlocks and brings back the last code the
// status path gave. While the shown value is invalid, ordinary codes
// become the invalid mark.
#include "platform/base/WinTypes.h"

#include <optional>

namespace picklens {

class CEnumIconState {
public:
    static constexpr LONG kNoEntryMatches = 15;
    static constexpr LONG kWriteStarted = 16;
    static constexpr LONG kEditBegun = 17;
    static constexpr LONG kRestore = 99;

    // The code to set on the icon for a request, or none when the icon
    // stays as it is. offlineRow: the control shows the offline row.
    std::optional<LONG> Request(LONG code, bool offlineRow);

    void SetValueInvalid(bool invalid) { m_valueInvalid = invalid; }
    bool IsValueInvalid() const { return m_valueInvalid; }
    bool IsLocked() const { return m_locked; }
    LONG GetLastCode() const { return m_lastCode; }

private:
    LONG ShownWhileInvalid(LONG code) const;

    LONG m_lastCode = 0;
    bool m_locked = false;
    bool m_valueInvalid = false;
};

} // namespace picklens
