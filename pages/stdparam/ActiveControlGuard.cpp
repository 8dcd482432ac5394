/*
 * Remembers whether construction took the lock, so Unlock and the destructor free only a lock this
 * guard took, and Relock retakes it only while not held.
 */
#include "pages/stdparam/ActiveControlGuard.h"

CActiveControlGuard::CActiveControlGuard(clsActiveControlManager& lock, IDispatch* active)
    : m_lock(lock), m_taken(lock.LockActiveControl(active))
{
}

CActiveControlGuard::~CActiveControlGuard()
{
    Unlock();
}

void CActiveControlGuard::Unlock()
{
    if (m_taken) {
        m_taken = false;
        m_lock.UnlockActiveControl();
    }
}

bool CActiveControlGuard::Relock(IDispatch* active)
{
    if (!m_taken)
        m_taken = m_lock.LockActiveControl(active);
    return m_taken;
}
