#include "pages/stdparam/ActiveControlManager.h"

#include <utility>

bool clsActiveControlManager::LockActiveControl(IDispatch* active)
{
    if (m_locked)
        return false;
    m_active = active;
    m_locked = true;
    return true;
}

bool clsActiveControlManager::UnlockActiveControl()
{
    if (!m_locked)
        return false;
    // The object goes after the lock is free: its end may run code that
    // locks again.
    const plat::CComPtr<IDispatch> released = std::move(m_active);
    m_locked = false;
    return true;
}
