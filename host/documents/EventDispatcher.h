#pragma once
// Pumps the thread's pending messages once, so that a wait keeps timers,
// signals and incoming calls of its apartment flowing
// (clsEventDispatcher). It pumps through KVXAsynchronizer's message-loop
// object, or through the runtime's own processing of pending messages when
// that object cannot pump or UseMsgLoop is False. Either way one pass of the
// thread's loop (plat::CEventLoop::PumpOnce) runs. Callers count their own
// nesting.
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/outside/asynchronizer/Asynchronizer.h"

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
