/*
 * Connect asks the box for IclsMsgBoxEvents, creates a CMsgBoxClickSink whose callback calls
 * ButtonClick, and advises it. Disconnect undoes that. Connect calls Disconnect before connecting
 * again, and the destructor calls it too, so only one box is followed at a time.
 */
#include "panels/host/MsgBoxAnswer.h"

#include "panels/pages/MsgBoxClickSink.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComObject.h"

#include <utility>

namespace hostpanels {

namespace {

constexpr LONG kOkCode = 1;

} // namespace

CMsgBoxAnswer::~CMsgBoxAnswer()
{
    Disconnect();
}

i_enumDDBuiltinResponses CMsgBoxAnswer::ResponseOf(LONG buttonCode)
{
    // Code 1 gives i_BI_SUCCESS; 0, 2 or any other code gives i_BI_ABORT.
    return buttonCode == kOkCode ? i_BI_SUCCESS : i_BI_ABORT;
}

void CMsgBoxAnswer::Connect(IUnknown& box)
{
    Disconnect();
    plat::CComPtr<IclsMsgBoxEvents> events;
    plat::ThrowIfFailed(box.QueryInterface(IclsMsgBoxEvents::kIid, events.OutVoid()));
    const plat::CComPtr<CMsgBoxClickSink> sink =
        plat::CreateComObject<CMsgBoxClickSink>([this](LONG code) { ButtonClick(code); });
    plat::ThrowIfFailed(events->Advise(sink.Get(), &m_cookie));
    // The members are set only after Advise succeeded. A failure raised earlier leaves the object
    // disconnected, and the local sink is released with its CComPtr.
    m_events = std::move(events);
    m_sink = sink.Get();
}

void CMsgBoxAnswer::Disconnect()
{
    // The result of Unadvise is not checked.
    if (m_events)
        m_events->Unadvise(m_cookie);
    // m_sink is held as IDispatch, so a dynamic_cast is needed to reach Detach, which cuts the
    // sink's callback into this object.
    if (auto* sink = dynamic_cast<CMsgBoxClickSink*>(m_sink.Get()))
        sink->Detach();
    m_events.Reset();
    m_sink.Reset();
}

} // namespace hostpanels
