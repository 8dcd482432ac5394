#pragma once
// CActiveControlGuard: one edit operation's hold on the page's lock. It
// tries to take the lock when made and, when it took it, lets it go on
// every way out of the operation, an exception included; a lock that
// another operation holds it never touches.
//
//   CActiveControlGuard guard(m_lock, row);
//   if (!guard.Taken())
//       return;                 // another operation is running
//   guard.Unlock();             // a step that takes the lock itself
//   FinishActiveEdit();
//   if (!guard.Relock(row))
//       return;
//   EnterRow(...);              // unlocked when the scope ends or EnterRow throws
#include "pages/stdparam/ActiveControlManager.h"

class CActiveControlGuard {
public:
    CActiveControlGuard(clsActiveControlManager& lock, IDispatch* active);
    ~CActiveControlGuard();
    CActiveControlGuard(const CActiveControlGuard&) = delete;
    CActiveControlGuard& operator=(const CActiveControlGuard&) = delete;

    // Whether this guard holds the lock now.
    bool Taken() const { return m_taken; }
    // Lets the lock go before the scope ends, when this guard holds it.
    void Unlock();
    // Tries to take the lock again (for `active`) after Unlock; answers Taken().
    bool Relock(IDispatch* active);

private:
    clsActiveControlManager& m_lock;
    bool m_taken;
};
