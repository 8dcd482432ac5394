/*
 * Turns a requested status code into the code the enumeration icon shows. Edit and write codes set
 * or clear a lock. Other codes are remembered as the last status-path code and dropped while
 * locked. Offline codes collapse to 5, and an invalid value maps ordinary codes to the invalid
 * mark.
 */
#include "display/controls/EnumIconState.h"

namespace picklens {

namespace {

bool IsOfflineCode(LONG code)
{
    return code == 6 || code == 7;
}

} // namespace

std::optional<LONG> CEnumIconState::Request(LONG code, bool offlineRow)
{
    const LONG before = m_lastCode;
    bool fromStatusPath = true;
    switch (code) {
    case kNoEntryMatches:
        if (!m_valueInvalid)
            m_locked = true;
        fromStatusPath = false;
        break;
    case kWriteStarted:
        m_locked = false;
        fromStatusPath = false;
        break;
    case kEditBegun:
        m_locked = true;
        fromStatusPath = false;
        break;
    case kRestore:
        m_locked = false;
        code = m_lastCode;
        break;
    default:
        // While locked, a status-path code is neither shown nor remembered, so kRestore later
        // brings back the code from before the lock.
        if (m_locked)
            return std::nullopt;
        m_lastCode = code;
        break;
    }
    // Offline, a device that is not connected is shown as plainly offline;
    // a repeat of that state leaves the icon alone.
    if (fromStatusPath && IsOfflineCode(code) && offlineRow) {
        code = 5;
        if (IsOfflineCode(before))
            return std::nullopt;
    }
    if (!m_locked && m_valueInvalid)
        code = ShownWhileInvalid(code);
    return code;
}

LONG CEnumIconState::ShownWhileInvalid(LONG code) const
{
    if (code == 1 || code == 8 || code == 9)
        return code;
    const bool ordinary = code == 0 || (code >= 2 && code <= 7) || (code >= 10 && code <= 17) || code == kRestore;
    // Example: while the value is invalid, code 3 becomes 15 and code 20 becomes 14.
    return ordinary ? kNoEntryMatches : 14;
}

} // namespace picklens
