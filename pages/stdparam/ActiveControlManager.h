#pragma once
// clsActiveControlManager: the re-entrancy guard of one standard page. The
// page's edit operations (enter, commit and leave a row, activate an action
// item, close a page, recalculate a menu) call the processing model, which
// may pump window messages while it works, so the page's own events and the
// container's calls can arrive while one of them still runs. Each operation
// takes the lock first and lets it go when done (CActiveControlGuard); a
// handler that finds it taken starts no second operation. The lock also
// records what the running operation is about (a parameter row, the control
// of an action item, or nothing), so that a changed object reported
// meanwhile can be recognised as the one in edit.
//
// The lock is not counted: a second lock fails even for the same object,
// and an unlock needs no proof of who locked. It guards against re-entrant
// calls on the page's own thread only and never waits.
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

class clsActiveControlManager {
public:
    // Free: records `active` (null is allowed), locks and answers true.
    // Locked: answers false and changes nothing.
    bool LockActiveControl(IDispatch* active);
    // Locked: forgets the active object, frees the lock and answers true.
    // Free: answers false.
    bool UnlockActiveControl();
    bool IsLocked() const { return m_locked; }
    // The object of the running operation; null while the lock is free.
    IDispatch* ActiveVarObject() const { return m_active.Get(); }

private:
    bool m_locked = false;
    plat::CComPtr<IDispatch> m_active;
};
