#pragma once
// CMessageLoopGuard: tells the SDK manager's cyclic work (the observer
// manager's batches, the description processing's queue) whether this
// thread's message loop is busy, that is whether a pass of it runs nested
// inside a call further up the stack: a method's dialog, a communication
// wait. No device read may start and no request may run then, or they
// would nest inside the call that is pumping.
//
// It asks the outside message-loop object "KVXAsynchronizer.MessageLoopMT",
// made by its ProgID when the guard is made: busy while the object's depth
// of running dispatches is not 0. Without the object (the component is not
// registered) the loop never counts as busy. A test may put a query of its
// own in the object's place.
#include "platform/com/ComPtr.h"
#include "platform/outside/asynchronizer/Asynchronizer.h"

#include <functional>

class CMessageLoopGuard {
public:
    using BusyQuery = std::function<bool()>;

    CMessageLoopGuard();

    bool IsBusy() const;
    bool HasMessageLoop() const { return static_cast<bool>(m_messageLoop); }
    // Replaces the object's answer; none: the object answers again.
    void SetBusyQuery(BusyQuery query) { m_query = std::move(query); }

private:
    plat::CComPtr<IMessageLoopMT> m_messageLoop;
    BusyQuery m_query;
};
