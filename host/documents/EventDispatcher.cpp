/*
 * Pumps one pass of messages, through a message-loop object created on first use when it can pump,
 * otherwise through the thread's event loop. DoDispatch initialises on first use, and every
 * failing result of the message-loop object becomes an EHostError.
 */
#include "host/documents/EventDispatcher.h"

#include "host/documents/HostError.h"
#include "platform/com/ClassTable.h"
#include "platform/loop/EventLoop.h"

namespace {

constexpr char16_t kSource[] = u"clsEventDispatcher";

void RequireSuccess(HRESULT result, const char16_t* what)
{
    if (FAILED(result))
        throw EHostError(result, kSource, what);
}

plat::CComPtr<IMessageLoopMT> NewMessageLoop()
{
    plat::CComPtr<IMessageLoopMT> messageLoop;
    RequireSuccess(CoCreateInstance(CLSID_MessageLoopMT, nullptr, CLSCTX_INPROC_SERVER, IMessageLoopMT::kIid,
                                    messageLoop.OutVoid()),
                   u"The message-loop object cannot be created.");
    return messageLoop;
}

} // namespace

void clsEventDispatcher::DoInitialize()
{
    if (!m_messageLoop && UseMsgLoop) {
        m_messageLoop = NewMessageLoop();
        VARIANT_BOOL canPump = VARIANT_FALSE;
        RequireSuccess(m_messageLoop->Initialize(FilterMethod, WatchedWindow, &canPump),
                       u"The message-loop object cannot be initialised.");
        // The object's answer overrides the caller's setting: when it cannot pump, every later
        // dispatch falls back to PumpOnce.
        UseMsgLoop = canPump != VARIANT_FALSE;
    }
    m_initialized = true;
}

plat::CVariant clsEventDispatcher::DoDispatch()
{
    if (!m_initialized)
        DoInitialize();
    if (UseMsgLoop && m_messageLoop) {
        plat::CVariant ignored;
        RequireSuccess(m_messageLoop->DispatchMessages(&ignored), u"The message-loop object cannot dispatch.");
    } else {
        // Reached when UseMsgLoop is false or no message-loop object is held.
        plat::CEventLoop::Current().PumpOnce();
    }
    return {};
}

std::int32_t modEventDispatcher_DispatchCount()
{
    LONG depth = 0;
    // A new object is created on every call just to read the depth; a failure to create it throws
    // before any count is read.
    RequireSuccess(NewMessageLoop()->get_DispatchDepth(&depth), u"The message-loop object cannot count.");
    return depth;
}
