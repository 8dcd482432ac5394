#pragma once
// Pumps the thread's pending messages once, so that a wait keeps timers,
// signals and incoming calls of its apartment flowing
// (clsEventDispatcher). It pumps through KVXAsynchronizer's message-loop
// object, or through the runtime's own processing of pending messages when
// that object cannot pump or UseMsgLoop is False. Either way one pass of the
// thread's loop (plat::CEventLoop::PumpOnce) runs. Callers count their own
// nesting.
//
// modEventDispatcher_DispatchCount tells whether such a pass is running:
// the panels start nothing that calls the core while one is.
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/outside/asynchronizer/Asynchronizer.h"

#include <cstdint>

class clsEventDispatcher {
public:
    bool UseMsgLoop = true;
    // Handed to the message-loop object when it is initialised.
    LONG_PTR WatchedWindow = 0;
    LONG FilterMethod = 1;

    // Creates and initialises the message-loop object unless it is held or
    // UseMsgLoop is False; its answer decides UseMsgLoop. A failure to create
    // or initialise it raises EHostError.
    void DoInitialize();
    // One pass; the result is empty. Initialises first when needed.
    plat::CVariant DoDispatch();

private:
    plat::CComPtr<IMessageLoopMT> m_messageLoop;
    bool m_initialized = false;
};

// The passes of the thread's loop running now, as a new message-loop object
// counts them: 0 in the loop's own pass, 1 inside a dispatch, more when
// dispatches nest. A failure to create the object raises EHostError.
std::int32_t modEventDispatcher_DispatchCount();
