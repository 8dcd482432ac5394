/*
 * Creates the message-loop object and answers busyness, a test's query taking precedence over the
 * object's dispatch depth.
 */
#include "sdk/MessageLoopGuard.h"

#include "platform/com/ClassTable.h"

CMessageLoopGuard::CMessageLoopGuard()
{
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(kMessageLoopMTProgId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IMessageLoopMT::kIid,
                                m_messageLoop.OutVoid())))
        m_messageLoop.Reset();
}

bool CMessageLoopGuard::IsBusy() const
{
    if (m_query)
        return m_query();
    LONG depth = 0;
    // A missing object or a failed read counts as idle.
    return m_messageLoop && SUCCEEDED(m_messageLoop->get_DispatchDepth(&depth)) && depth != 0;
}
