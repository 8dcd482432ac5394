/*
 * Implements the frame side handed to a DTM. Incoming events are queued with a handler and run in
 * arrival order once the outermost CDtmCall scope ends, or at once when none is open. The handlers
 * record event names, finished jobs, the online state and error messages, which the run polls
 * through WaitFor. Container, audit-trail, path and ActiveX calls are answered at once with fixed
 * answers and counters. User dialogs alone run synchronously inside the DTM's call.
 */
#include "frame/FrameContainer.h"

#include "frame/TerminalText.h"
#include "platform/base/Clock.h"
#include "platform/com/Bstr.h"
#include "platform/com/VariantBool.h"
#include "platform/loop/EventLoop.h"

#include <algorithm>

namespace {

const char* Flag(VARIANT_BOOL value)
{
    // Any nonzero value counts as true, not only VARIANT_TRUE.
    return value != VARIANT_FALSE ? "true" : "false";
}

} // namespace

CFrameContainer::CDtmCall::CDtmCall(CFrameContainer& frame) : m_frame(frame)
{
    ++m_frame.m_callDepth;
}

CFrameContainer::CDtmCall::~CDtmCall()
{
    // Only the outermost scope flushes, so no handler runs while the frame is still inside a
    // nested DTM call.
    if (--m_frame.m_callDepth == 0)
        m_frame.HandlePending();
}

const plat::CDispatchTable& CFrameContainer::DispatchTable()
{
    return joinery::DispatchTableOf<CFrameContainer, IDtmEvents>();
}

std::u16string CFrameContainer::OkAnswer()
{
    // Used by the default dialog the constructor installs, which confirms every message without
    // showing it.
    return u"<?xml version=\"1.0\"?>"
           u"<FDT xmlns=\"x-schema:FDTUserMessageSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">"
           u"<FDTUserMessage resultMessage=\"buttonOk\"/></FDT>";
}

CFrameContainer::CFrameContainer(std::u16string schemaPath, std::u16string projectFolder, std::ostream& out,
                                 bool terminal)
    : m_schemaPath(std::move(schemaPath)),
      m_projectFolder(std::move(projectFolder)),
      m_progress(out, terminal),
      m_dialog([](std::u16string_view, std::u16string_view) { return OkAnswer(); })
{
}

std::optional<bool> CFrameContainer::Finished(const std::u16string& invokeId) const
{
    const auto found = m_finished.find(invokeId);
    return found == m_finished.end() ? std::nullopt : std::optional<bool>(found->second);
}

bool CFrameContainer::WaitFor(const std::function<bool()>& done, std::uint32_t timeoutMs)
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    const std::uint64_t deadline = plat::CClock::NowMs() + timeoutMs;
    for (;;) {
        // Drains the loop while pumping still handles work and the condition is not yet met.
        while (loop.PumpOnce() > 0 && !done()) {
        }
        // Checked again because the inner loop may stop on an empty pump before testing `done`.
        if (done())
            return true;
        const std::uint64_t now = plat::CClock::NowMs();
        if (now >= deadline)
            return false;
        // Sleeps until the earlier of the next timer and the deadline. For example, at now 1000
        // with a timer due at 1040 and a deadline of 1500, it sleeps 40 ms.
        const std::uint64_t wake = std::min(loop.NextTimerDue().value_or(deadline), deadline);
        // The floor of now + 1 keeps an overdue timer from causing a zero sleep. A timer due at
        // 990 at now 1000 gives 1 ms.
        plat::CClock::Sleep(static_cast<std::uint32_t>(std::max<std::uint64_t>(wake, now + 1) - now));
    }
}

HRESULT CFrameContainer::Take(std::string event, Handler handler)
{
    // The trace line appears on arrival, even when the handler is held until the DTM call returns.
    if (m_trace)
        Print("  [trace] " + event);
    m_pending.emplace_back(std::move(event), std::move(handler));
    if (m_callDepth == 0)
        HandlePending();
    // The DTM always gets S_OK; a handler's outcome never reaches it.
    return S_OK;
}

void CFrameContainer::HandlePending()
{
    // A handler may bring more events; they join the end.
    for (std::size_t next = 0; next < m_pending.size(); ++next) {
        // Moved out to locals so a handler's push_back cannot invalidate what is being used.
        auto [event, handler] = std::move(m_pending[next]);
        // The name is recorded even for events that have no handler.
        m_events.push_back(std::move(event));
        if (handler)
            handler();
    }
    m_pending.clear();
}

void CFrameContainer::Print(const std::string& line)
{
    m_progress.WriteLine(line);
}

// ---- IDtmEvents ------------------------------------------------------------------

HRESULT CFrameContainer::OnParameterChanged(BSTR, BSTR)
{
    return Take("OnParameterChanged", [this] { Print("  event: the DTM's parameters changed"); });
}

HRESULT CFrameContainer::OnErrorMessage(BSTR, BSTR text)
{
    // Copied now because the BSTR is only valid during this call; the handler captures the string.
    std::string message = TerminalLine(plat::BstrView(text));
    return Take("OnErrorMessage(" + message + ")", [this, message] {
        m_errorMessages.push_back(message);
        Print("  DTM error: " + message);
    });
}

HRESULT CFrameContainer::OnProgress(BSTR systemTag, BSTR title, SHORT percent, VARIANT_BOOL show)
{
    std::u16string tag(plat::BstrView(systemTag));
    std::u16string caption(plat::BstrView(title));
    const bool shown = show != VARIANT_FALSE;
    return Take("OnProgress", [this, tag, caption, percent, shown] {
        // Counts a hide of a shown progress, the only sign a cancelled job leaves.
        if (!shown && m_progress.Shown())
            ++m_progressesHidden;
        m_progress.Update(tag, caption, percent, shown);
    });
}

// The job's progress ends before its finished event is printed, at 100 %
// when it succeeded: the DTM hides it only after the event.
void CFrameContainer::JobFinished(const std::u16string& invokeId, bool succeeded, const char* job)
{
    // A repeated invoke id overwrites the earlier result.
    m_finished[invokeId] = succeeded;
    if (m_progress.Shown())
        ++m_progressesHidden;
    m_progress.End(succeeded);
    Print(std::string("  event: ") + job + " finished, " + (succeeded ? "succeeded" : "failed"));
}

HRESULT CFrameContainer::OnUploadFinished(BSTR invokeId, VARIANT_BOOL success)
{
    std::u16string id(plat::BstrView(invokeId));
    const bool ok = success != VARIANT_FALSE;
    // The recorded name carries the flag, e.g. "OnUploadFinished(false)".
    return Take(std::string("OnUploadFinished(") + Flag(success) + ")", [this, id, ok] {
        JobFinished(id, ok, "upload");
    });
}

HRESULT CFrameContainer::OnDownloadFinished(BSTR invokeId, VARIANT_BOOL success)
{
    std::u16string id(plat::BstrView(invokeId));
    const bool ok = success != VARIANT_FALSE;
    return Take(std::string("OnDownloadFinished(") + Flag(success) + ")", [this, id, ok] {
        JobFinished(id, ok, "download");
    });
}

HRESULT CFrameContainer::OnApplicationClosed(BSTR)
{
    return Take("OnApplicationClosed", [this] { Print("  event: the panel closed"); });
}

HRESULT CFrameContainer::OnFunctionChanged(BSTR)
{
    return Take("OnFunctionChanged", {});
}

HRESULT CFrameContainer::OnChannelFunctionChanged(BSTR, BSTR)
{
    return Take("OnChannelFunctionChanged", {});
}

HRESULT CFrameContainer::OnPrint(BSTR, BSTR)
{
    return Take("OnPrint", {});
}

HRESULT CFrameContainer::OnNavigation(BSTR, BSTR)
{
    return Take("OnNavigation", {});
}

HRESULT CFrameContainer::OnOnlineStateChanged(BSTR, VARIANT_BOOL online)
{
    const bool now = online != VARIANT_FALSE;
    return Take(std::string("OnOnlineStateChanged(") + Flag(online) + ")", [this, now] {
        // Set only when the handler runs, so a wait sees the new state after the frame's call
        // returns.
        m_online = now;
        Print(std::string("  event: ") + (now ? "online" : "offline"));
    });
}

HRESULT CFrameContainer::OnPreparedToRelease(BSTR)
{
    return Take("OnPreparedToRelease", {});
}

HRESULT CFrameContainer::OnPreparedToReleaseCommunication(BSTR)
{
    return Take("OnPreparedToReleaseCommunication", {});
}

HRESULT CFrameContainer::OnInvokedFunctionFinished(BSTR invokeId, VARIANT_BOOL success)
{
    std::u16string id(plat::BstrView(invokeId));
    const bool ok = success != VARIANT_FALSE;
    return Take(std::string("OnInvokedFunctionFinished(") + Flag(success) + ")", [this, id, ok] {
        JobFinished(id, ok, "function");
    });
}

// ---- IFdtContainer ---------------------------------------------------------------

HRESULT CFrameContainer::SaveRequest(BSTR, VARIANT_BOOL* result)
{
    ++m_saveRequests;
    return plat::AnswerBool(result, true);
}

HRESULT CFrameContainer::LockDataSet(BSTR, VARIANT_BOOL* result)
{
    ++m_locks;
    return plat::AnswerBool(result, true);
}

HRESULT CFrameContainer::UnlockDataSet(BSTR, VARIANT_BOOL* result)
{
    // Never drops below zero; an unmatched unlock is still answered true.
    if (m_locks > 0)
        --m_locks;
    return plat::AnswerBool(result, true);
}

HRESULT CFrameContainer::GetXmlSchemaPath(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::AllocBstr(m_schemaPath);
    return S_OK;
}

// ---- IDtmDialog ------------------------------------------------------------------

HRESULT CFrameContainer::UserDialog(BSTR systemTag, BSTR userMessage, BSTR* answer)
{
    if (!answer)
        return E_POINTER;
    // The dialog runs inside the DTM's call rather than being queued, so the progress line is
    // interrupted first.
    m_progress.Interrupt();
    *answer = plat::AllocBstr(m_dialog(plat::BstrView(systemTag), plat::BstrView(userMessage)));
    return S_OK;
}

// ---- IFrameAuditTrail ------------------------------------------------------------

HRESULT CFrameContainer::BeginTransaction(BSTR, VARIANT_BOOL* result)
{
    return plat::AnswerBool(result, true);
}

HRESULT CFrameContainer::AddEvent(BSTR, BSTR)
{
    ++m_auditTrailEvents;
    return S_OK;
}

HRESULT CFrameContainer::EndTransaction(BSTR, VARIANT_BOOL* result)
{
    return plat::AnswerBool(result, true);
}

// ---- IFramePaths -----------------------------------------------------------------

HRESULT CFrameContainer::GetProjectRelatedPath(BSTR, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::AllocBstr(m_projectFolder);
    // Both path queries answer the same project folder.
    return S_OK;
}

HRESULT CFrameContainer::GetInstanceRelatedPath(BSTR, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::AllocBstr(m_projectFolder);
    return S_OK;
}

// ---- IFrameActiveX ---------------------------------------------------------------

HRESULT CFrameContainer::OpenUserInterface(BSTR, BSTR, VARIANT_BOOL* result)
{
    // Always refused: the frame has no user interfaces to open.
    return plat::AnswerBool(result, false);
}

HRESULT CFrameContainer::CloseUserInterface(BSTR, VARIANT_BOOL* result)
{
    return plat::AnswerBool(result, false);
}
