#pragma once
// QRStatus: the status index of a display control, a base part of its own:
// 0 shows the offline data set, 1 the online device. The control selects
// this row of every display item when the host enables its observers.

#include "platform/com/WinTypes.h"

namespace display {

inline constexpr LONG kOfflineStatus = 0;
inline constexpr LONG kOnlineStatus = 1;

class QRStatus {
public:
    virtual ~QRStatus() = default;

    LONG GetStatus() const { return m_status; }
    void SetStatus(LONG status) { m_status = status; }

protected:
    QRStatus() = default;
    QRStatus(const QRStatus&) = default;
    QRStatus& operator=(const QRStatus&) = default;

private:
    LONG m_status = kOfflineStatus;
};

} // namespace display
