#pragma once
// CFrameContainer: what the frame gives one DTM instance in
// IDtm::Environment, its six faces:
//   IFdtContainer    the data-set lock is granted and given back at once, a
//                    save request is counted (the run saves the project
//                    itself), the schema path is the frame's FDTSchemas;
//   IDtmEvents       every event is printed as a line, a progress on the
//                    one progress line (CProgressLine), which a job's
//                    finished event ends first; finished uploads,
//                    downloads and functions, the online state and the
//                    release events are kept for the run's waits;
//   IDtmDialog       a user message is shown and answered by the dialog
//                    the frame was given (CTerminalDialog in the program;
//                    without one it is answered OK unseen);
//   IFrameAuditTrail transactions are opened and closed, events counted;
//   IFramePaths      the project's folder for both paths;
//   IFrameActiveX    the frame has no user interfaces: opening one is
//                    refused, closing one finds none.
// Events that come while the frame is inside one of its calls to the DTM
// (CDtmCall) are handled when that call has returned, in their order, as a
// frame does that takes events on its message loop. Traced, every event is
// also printed as it comes, and the run prints its calls.
#include "platform/fdt/DtmDialog.h"
#include "platform/fdt/DtmEvents.h"
#include "platform/fdt/FdtContainer.h"
#include "platform/fdt/FrameActiveX.h"
#include "platform/fdt/FrameAuditTrail.h"
#include "platform/fdt/FramePaths.h"
#include "frame/ProgressLine.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CFrameContainer final
    : public plat::CDispatchObject<CFrameContainer, plat::CPlainRefCount, IDtmEvents, IFdtContainer, IDtmDialog,
                                   IFrameAuditTrail, IFramePaths, IFrameActiveX> {
public:
    // Shows the FDT user-message document to the user and answers with the
    // answer document.
    using Dialog = std::function<std::u16string(std::u16string_view systemTag, std::u16string_view userMessage)>;

    // While it lives the frame is inside a call to the DTM.
    class CDtmCall {
    public:
        explicit CDtmCall(CFrameContainer& frame);
        ~CDtmCall();
        CDtmCall(const CDtmCall&) = delete;
        CDtmCall& operator=(const CDtmCall&) = delete;

    private:
        CFrameContainer& m_frame;
    };

    static const plat::CDispatchTable& DispatchTable();
    // The answer document of a user message confirmed with OK.
    static std::u16string OkAnswer();

    // `terminal`: whether `out` is a terminal (for the progress line).
    CFrameContainer(std::u16string schemaPath, std::u16string projectFolder, std::ostream& out, bool terminal);

    void SetDialog(Dialog dialog) { m_dialog = std::move(dialog); }
    void SetTrace(bool trace) { m_trace = trace; }
    // A line of the frame's own, above the progress line.
    void Print(const std::string& line);

    // The events handled so far, in their order, as "OnOnlineStateChanged(true)".
    const std::vector<std::string>& Events() const { return m_events; }
    // The success of the finished upload, download or function of that
    // invoke id; none while it has not finished.
    std::optional<bool> Finished(const std::u16string& invokeId) const;
    std::optional<bool> Online() const { return m_online; }
    bool ProgressShown() const { return m_progress.Shown(); }
    // How often a shown progress was hidden: a cancelled job raises no
    // finished event, only that.
    std::int32_t ProgressesHidden() const { return m_progressesHidden; }
    const std::vector<std::string>& ErrorMessages() const { return m_errorMessages; }
    std::int32_t SaveRequests() const { return m_saveRequests; }
    std::int32_t AuditTrailEvents() const { return m_auditTrailEvents; }
    std::int32_t Locked() const { return m_locks; }

    // Pumps the thread's loop until `done` holds or `timeoutMs` ran out on
    // the process clock (false). While nothing is due the thread sleeps
    // until the loop's next timer.
    static bool WaitFor(const std::function<bool()>& done, std::uint32_t timeoutMs);

    HRESULT OnParameterChanged(BSTR systemTag, BSTR parameterDocument) override;
    HRESULT OnErrorMessage(BSTR systemTag, BSTR text) override;
    HRESULT OnProgress(BSTR systemTag, BSTR title, SHORT percent, VARIANT_BOOL show) override;
    HRESULT OnUploadFinished(BSTR invokeId, VARIANT_BOOL success) override;
    HRESULT OnDownloadFinished(BSTR invokeId, VARIANT_BOOL success) override;
    HRESULT OnApplicationClosed(BSTR invokeId) override;
    HRESULT OnFunctionChanged(BSTR systemTag) override;
    HRESULT OnChannelFunctionChanged(BSTR systemTag, BSTR channelPath) override;
    HRESULT OnPrint(BSTR systemTag, BSTR functionCall) override;
    HRESULT OnNavigation(BSTR systemTag, BSTR navigationDocument) override;
    HRESULT OnOnlineStateChanged(BSTR systemTag, VARIANT_BOOL online) override;
    HRESULT OnPreparedToRelease(BSTR systemTag) override;
    HRESULT OnPreparedToReleaseCommunication(BSTR systemTag) override;
    HRESULT OnInvokedFunctionFinished(BSTR invokeId, VARIANT_BOOL success) override;

    HRESULT SaveRequest(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT LockDataSet(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT UnlockDataSet(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT GetXmlSchemaPath(BSTR* result) override;

    HRESULT UserDialog(BSTR systemTag, BSTR userMessage, BSTR* answer) override;

    HRESULT BeginTransaction(BSTR systemTag, VARIANT_BOOL* result) override;
    HRESULT AddEvent(BSTR systemTag, BSTR auditTrailEvent) override;
    HRESULT EndTransaction(BSTR systemTag, VARIANT_BOOL* result) override;

    HRESULT GetProjectRelatedPath(BSTR systemTag, BSTR* result) override;
    HRESULT GetInstanceRelatedPath(BSTR systemTag, BSTR* result) override;

    HRESULT OpenUserInterface(BSTR systemTag, BSTR functionCall, VARIANT_BOOL* result) override;
    HRESULT CloseUserInterface(BSTR invokeId, VARIANT_BOOL* result) override;

private:
    using Handler = std::function<void()>;

    // Runs the handler now, or after the frame's call to the DTM returns.
    HRESULT Take(std::string event, Handler handler);
    void HandlePending();
    void JobFinished(const std::u16string& invokeId, bool succeeded, const char* job);

    std::u16string m_schemaPath;
    std::u16string m_projectFolder;
    CProgressLine m_progress;
    Dialog m_dialog;
    bool m_trace = false;
    std::int32_t m_callDepth = 0;
    std::vector<std::pair<std::string, Handler>> m_pending;
    std::vector<std::string> m_events;
    std::map<std::u16string, bool> m_finished;
    std::optional<bool> m_online;
    std::vector<std::string> m_errorMessages;
    std::int32_t m_saveRequests = 0;
    std::int32_t m_auditTrailEvents = 0;
    std::int32_t m_locks = 0;
    std::int32_t m_progressesHidden = 0;
};
