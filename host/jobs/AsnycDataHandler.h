#pragma once
// CAsnycDataHandler: the DTM's job engine. Every FDT call that takes longer
// than one call of the frame (upload, download, connect, reconnect,
// refresh, release, release of the communication) becomes a job: the
// caller queues it and returns at once with its invoke id, and the engine
// runs it one step at a time on the DTM's thread.
//
//   queue   StartJob and StartAsyncJob add a job record (CJobStatusClass)
//           under its invoke id and signal the asynchronizer; a key that
//           is queued already keeps its job, and before the first binding
//           (Connect) there is no queue at all;
//   pump    every SignalEvent and every TimerEvent (1000 ms) of the
//           asynchronizer runs one tick (ProcessJobs): the first step of
//           the oldest job, or its repeated step and, when that answers
//           False, its last step. A queued Connect job goes before every
//           other. Steps pump the thread's messages while they wait for
//           the device, so a tick can arrive inside a step: two flags let
//           a Connect step run inside another job's step and nothing else;
//   sink    bound to the core, the engine is one more direct GUI sink:
//           CommunicationSignal records the end of the running job's
//           transaction and wakes the pump, QueryDisconnect holds the
//           core's disconnect back while jobs other than Release wait.
//
// An error that escapes a step neither stalls the pump nor leaves its job
// queued: the tick's flag is cleared, the job is marked failed (JobErrors,
// JobStatus -1) so that its own repeated and last steps end it with their
// failure report, a failing repeated step is followed by the last step at
// once, and a failing last step has the job removed. Each is traced.
//
// The business object owns the engine; the engine holds it back without
// owning (IJobsBusinessObject). While bound, the core's GUI dispatcher
// holds the engine as a sink: Disconnect (the release job's end) lets go.
#include "core/com/ContextInterfaces.h"
#include "core/com/QuietGuiSink.h"
#include "host/jobs/GuiContainer.h"
#include "host/jobs/JobQueue.h"
#include "host/jobs/JobStatusClass.h"
#include "host/jobs/JobsBusinessObject.h"
#include "hostkit/HostkitLib.h"
#include "platform/fdt/DtmEvents.h"
#include "platform/fdt/FrameAuditTrail.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/outside/asynchronizer/AsynchronizerClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CDDCommWrapper;
class clsRegitrySettings;
class clsXmlConverter;

class CAsnycDataHandler final
    : public dtm::CQuietGuiSink<CAsnycDataHandler, plat::CDispatchObject<CAsnycDataHandler, plat::CPlainRefCount,
                                                                         IDDGUI, IDDGUIWithoutObjects>>,
      public joinery::CSecondDispatch<CAsnycDataHandler, IGuiContainer> {
    using CObject = plat::CDispatchObject<CAsnycDataHandler, plat::CPlainRefCount, IDDGUI, IDDGUIWithoutObjects>;

public:
    static constexpr char16_t kErrorSource[] = u"CAsnycDataHandler";
    static constexpr LONG kTimerIntervalMs = 1000;
    static constexpr char16_t kConnectInvokeId[] = u"CONNECT";
    // Invoke ids that contain this text end without the frame's completion event.
    static constexpr char16_t kInternalMark[] = u"INTERNAL";
    static constexpr char16_t kOnlineStateName[] = u"__KVX__DTMOnlineState";
    static constexpr char16_t kProgressValueName[] = u"__KVX__ProgressValue";
    static constexpr char16_t kProgressTitleName[] = u"__KVX__ProgressTitle";
    static constexpr char16_t kStaticAvailabilityName[] = u"__KVX__StaticAvailability";
    // The static availability an upload holds while it runs.
    static constexpr std::int16_t kSuspendedStaticAvailability = -1000;
    // The reasons of BuildDownloadFailureReport.
    static constexpr std::int32_t kReportReasonEnd = 1;
    static constexpr std::int32_t kReportReasonCancel = 3;
    static constexpr char16_t kDownloadStartedEvent[] = u"Download started";
    static constexpr char16_t kDownloadFailedMessage[] = u"Download Failed!|de|Download fehlgeschlagen";
    // The level of the engine's traces on the core's tracer.
    static constexpr LONG kTraceLevel = -100;

    // An engine with its asynchronizer made and its timer running;
    // EHostError when the asynchronizer cannot be made.
    static plat::CComPtr<CAsnycDataHandler> Create();

    static const plat::CDispatchTable& DispatchTable();

    CAsnycDataHandler();
    ~CAsnycDataHandler() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }
    using CObject::GetIDsOfNames;
    using CObject::GetTypeInfo;
    using CObject::GetTypeInfoCount;
    using CObject::Invoke;

    // ---- The business object's calls ------------------------------------
    void SetBusinessObject(IJobsBusinessObject* businessObject) { m_BusinessObject = businessObject; }
    void SetCommWrapper(IFDTCommWrapper* wrapper) { m_CommWrapper = wrapper; }
    // Binds the engine to a device instance; only a system tag other than
    // the one bound does anything. Failures of the core, of the GUI
    // registration and of the registry settings are raised (EHostError).
    void Connect(std::u16string systemTag, IFdtModelProvider* modelProvider, IDDContext* context,
                 IDtmEvents* frameEvents);
    // Leaves the core's GUI and drops the context and the frame; the engine
    // is never bound again.
    void Disconnect();
    // Queues a job (kinds 0 to 8) and answers the invoke id.
    std::u16string StartJob(std::u16string invokeId, std::int32_t kind);
    // Queues a job for an SDK caller under a new GUID text; its status
    // object is told 1 before the pump hears of the job.
    std::u16string StartAsyncJob(std::int32_t kind, ISDKAsyncStatus* status);
    bool JobExists(std::u16string_view invokeId) const;
    void CancelAction(std::u16string_view invokeId);
    bool HasConnectJob() const;
    // Marks the queued uploads and downloads aborted: the device did not answer.
    void AbortOnlineJobs();

    // ---- The steps' services ----------------------------------------------
    void RemoveJob(CJobStatusClass& job);
    // Ends an upload or download that was cancelled or cannot go on.
    void DoCancelJob(CJobStatusClass& job);
    void ReportProgress(const std::u16string& title, std::int32_t percent, bool show);
    // The progress of a job that has reached item `index` of `count`.
    void ReportItemProgress(const CJobStatusClass& job, const std::u16string& title, std::int32_t index,
                            std::int32_t count);
    // "__KVX__DTMOnlineState" of the online store.
    LONG GetOnlineState() const;
    void SuspendStaticAvailability();
    void RestoreStaticAvailability();
    bool HasProcessingModel() const;
    // One pump tick.
    void ProcessJobs();
    // Copies the variables, arrays and records of one store into the other
    // (DownloadJob.cpp). Variables of unsynchronised storage stay behind;
    // into the online store the copies are marked `available` and without
    // attributes, and a copy into a persistent offline data set that
    // changes a value makes the data set transient.
    void CopyDataSet(i_enumDDAccessType source, i_enumDDAccessType target, bool available = false);
    // The failed items of a download, one line each, in the download
    // menu's order: reason 3 for a cancel by the user, any other for the
    // download's end; the empty text when no item failed.
    std::u16string BuildDownloadFailureReport(const CJobStatusClass& job, std::int32_t reason) const;
    // An upload never lists its failed items: always the empty text.
    static std::u16string BuildUploadFailureReport(const CJobStatusClass& job, std::int32_t reason);
    // The error line of an item in the frame's failure message:
    // "VARIABLE: <label> (<name>)", CR LF, "ERROR  :" and the error.
    static std::u16string ItemErrorLine(std::u16string_view kindWord, std::u16string_view label,
                                        std::u16string_view name, std::u16string_view error);

    // ---- State, for the business object and the tests -----------------------
    const std::u16string& SystemTag() const { return m_SystemTag; }
    bool IsBound() const { return m_Jobs != nullptr; }
    // Null before the first binding.
    const CJobQueue* Jobs() const { return m_Jobs.get(); }
    JobPtr FindJob(std::u16string_view invokeId) const { return m_Jobs ? m_Jobs->Find(invokeId) : nullptr; }
    std::int16_t DownloadVersion() const { return m_DownloadVersion; }
    bool AuditTrailEnabled() const { return m_AuditTrailEnabled; }
    bool HasAuditTrail() const { return static_cast<bool>(m_AuditTrail); }
    bool AuditTransactionOpen() const { return m_AuditTransactionOpen; }
    bool ContinueDownloadAfterError() const { return m_ContinueDownloadAfterError; }
    bool ContinueUploadAfterError() const { return m_ContinueUploadAfterError; }
    bool StaticAvailabilitySaved() const { return m_StaticAvailabilitySaved; }
    const clsRegitrySettings* RegistrySettings() const { return m_RegistrySettings.get(); }

    // ---- IDDGUI: the core's GUI sink, quiet but for these ------------------
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction) override;
    HRESULT RefreshView(VARIANT_BOOL* result) override;

    // ---- IGuiContainer ------------------------------------------------------
    HRESULT RemoveAllMenus() override;
    HRESULT put_ExternalHelpFile(BSTR file) override;
    HRESULT get_BottomBarStyle(i_enumBottomBarStyle* style) override;
    HRESULT put_BottomBarStyle(i_enumBottomBarStyle style) override;

private:
    // The three steps of a job kind; the repeated step answers True to be
    // called again on the next tick.
    struct SJobSteps {
        void (CAsnycDataHandler::*first)(CJobStatusClass&);
        bool (CAsnycDataHandler::*repeated)(CJobStatusClass&);
        void (CAsnycDataHandler::*last)(CJobStatusClass&);
    };
    static const SJobSteps* StepsOf(std::int32_t kind);

    void* FindInterface(REFIID iid) override;
    void CreateAsynchronizer();
    void OnAsynchronizerEvent() noexcept;
    void Signal();

    // Binding.
    void RegisterGuiSink();
    void ReadSettings(const std::u16string& deviceName);
    std::u16string DeviceName() const;

    // The pump.
    void RunOneStep(const SJobSteps& steps, const JobPtr& job);
    void RunLastStep(const SJobSteps& steps, const JobPtr& job);
    void RecoverFromFailedStep(CJobStatusClass& job, const char* step, const std::exception& error);
    void Trace(const std::u16string& text) const noexcept;

    // Connect, Reconnect, Refresh.
    void DoStartConnect(CJobStatusClass& job);
    bool DoTriggerConnect(CJobStatusClass& job);
    void DoEndConnect(CJobStatusClass& job);
    void DoStartReconnect(CJobStatusClass& job);
    bool DoTriggerReConnect(CJobStatusClass& job);
    void DoEndReConnect(CJobStatusClass& job);
    void DoStartRefresh(CJobStatusClass& job);
    bool DoTriggerRefresh(CJobStatusClass& job);
    void DoEndRefresh(CJobStatusClass& job);
    bool IsDtmOnline() const;
    void TellFunctionFinished(const CJobStatusClass& job) const;

    // Release, release of the communication (ReleaseJobs.cpp).
    void DoStartRelease(CJobStatusClass& job);
    bool DoTriggerRelease(CJobStatusClass& job);
    void DoEndRelease(CJobStatusClass& job);
    void DoStartPrepareToReleaseCommunication(CJobStatusClass& job);
    bool DoTriggerPrepareToReleaseCommunication(CJobStatusClass& job);
    void DoEndPrepareToReleaseCommunication(CJobStatusClass& job);
    bool CloseOneUserInterface(CJobStatusClass& job);
    bool CoreLetsGuisGo(CJobStatusClass& job);
    void OfferSave() const;
    // False while "__KVX__DTMOnlineState" is Connecting, PrepareDisonnect
    // or Disconnecting; True without a context.
    bool IsOnlineStateStable() const;
    // The job's current wait starts at its first call; True once it has
    // lasted the communication's "Timeout" (60000 ms without a wrapper).
    bool WaitExpired(CJobStatusClass& job) const;
    std::int32_t WaitLimitMs() const;
    // The communication wrapper behind SetCommWrapper; null without one.
    CDDCommWrapper* Wrapper() const;

    // The item walk of the upload's read step and the download's write
    // step (AsnycDataHandlerItemWalk.cpp).
    enum class EItemOutcome { Finished, TransactionStarted, Aborted };
    struct SItemWalk {
        // Names the job in the trace of a failed item: "upload", "download".
        std::u16string_view jobName;
        // The standard text that titles the progress.
        std::uint32_t progressTitle;
        // Runs once the menu has items, before the job's last transaction
        // is let go; null for none.
        void (CAsnycDataHandler::*beforeItems)(const CJobStatusClass&) const;
        // Handles item `index` of `count`; it may start the job's transaction.
        EItemOutcome (CAsnycDataHandler::*item)(CJobStatusClass&, ICDDMenuItem*, ICDDDefinition*, std::int32_t index,
                                                std::int32_t count);
    };
    // Walks the job's menu from CurrentIndex on, storing the online store's
    // object into every item finished at once, until an item starts a
    // transaction: True while one runs, False when the walk is over.
    bool WalkMenuItems(CJobStatusClass& job, const SItemWalk& walk);
    plat::CComPtr<ICDDDefinition> StoreDefinitionOf(ICDDMenuItem* item) const;
    bool FailItemWalk(CJobStatusClass& job, std::int32_t index) const;

    // Download (DownloadJob.cpp: start and collection; DownloadJobWrite.cpp:
    // the write step; DownloadJobEnd.cpp: the end and the report).
    void DoStartDownload(CJobStatusClass& job);
    bool DoTriggerDownload(CJobStatusClass& job);
    void DoEndDownload(CJobStatusClass& job);
    void CollectDownloadItems(CJobStatusClass& job);
    void CollectDownloadItemsVersion1(CJobStatusClass& job);
    void CollectDownload(CJobStatusClass& job, bool version1);
    void PrepareDownloadItems(ICDDMenu* menu, bool version1) const;
    plat::CComPtr<ICDDObject> PrepareDownloadVariable(ICDDObject* object, ICDDDefinition* definition,
                                                      i_enumDDAccessType menuAccess, bool version1,
                                                      bool plainItem) const;
    plat::CComPtr<ICDDObject> PrepareDownloadArray(ICDDObject* object, ICDDDefinition* definition,
                                                   i_enumDDAccessType menuAccess, bool version1) const;
    void PrepareDownloadRecord(ICDDObject* object, i_enumDDAccessType menuAccess, bool version1) const;
    void HandDownloadToWriteStep(CJobStatusClass& job, ICDDMenu* menu) const;
    LONG WrapperOnlineState() const;
    bool IsDownloadStateUnsettled() const;
    // True when the SDK caller's status object asks for a cancel; False
    // without one or when it fails.
    static bool AsyncCallerCancelled(const CJobStatusClass& job);
    bool IsCommunicationExclusive() const;
    bool IsDeviceOnline() const;
    void OpenDownloadAuditTransaction();
    void CloseDownloadAuditTransaction(std::u16string_view display);
    bool WriteNotAvailableVariables() const;
    // The write step's items.
    // Refused: the core answered the start with a failure that does not end
    // the job by itself (a pre-write action's refusal, for one).
    enum class EWriteStart { Started, NoCommand, Finished, Refused, Aborted };
    void RecordWrittenValues(const CJobStatusClass& job) const;
    EItemOutcome WriteDownloadItem(CJobStatusClass& job, ICDDMenuItem* item, ICDDDefinition* definition,
                                   std::int32_t index, std::int32_t count);
    EItemOutcome WriteDownloadRecord(CJobStatusClass& job, ICDDMenuItem* item, ICDDDefinition* definition) const;
    EItemOutcome WriteDownloadArray(CJobStatusClass& job, ICDDMenuItem* item, ICDDDefinition* definition,
                                    std::int32_t index, std::int32_t count);
    EItemOutcome WriteDownloadVariable(CJobStatusClass& job, ICDDMenuItem* item, ICDDDefinition* definition,
                                       std::int32_t index, std::int32_t count);
    EWriteStart StartDownloadWrite(CJobStatusClass& job, ICDDDefinition* definition) const;
    EItemOutcome FailDownloadItem(CJobStatusClass& job, std::u16string errorLine) const;
    void ReportDownloadProgress(const CJobStatusClass& job, std::int32_t index, std::int32_t count);
    // The end.
    void RunPostCancelMethod() const;
    void UnlockCoreGuiAfterCancel(const CJobStatusClass& job) const;
    void FinishDownloadInCore(CJobStatusClass& job) const;
    void ReportDownloadResult(CJobStatusClass& job, bool success);
    void ReportDownloadErrors(CJobStatusClass& job);
    std::u16string GetVariableReportLabel(ICDDVariable* variable) const;
    std::u16string GetArrayReportLabel(ICDDArray* array) const;

    // Upload (UploadJob.cpp: the start and the items' preparation;
    // UploadJobRead.cpp: the read step; UploadJobEnd.cpp: the end, the
    // error scan and the reports).
    void DoStartUpload(CJobStatusClass& job);
    bool DoTriggerUpload(CJobStatusClass& job);
    void DoEndUpload(CJobStatusClass& job);
    void PrepareUpload(CJobStatusClass& job);
    void PrepareUploadItems(ICDDMenu* menu) const;
    void PrepareUploadRecord(ICDDObject* object) const;
    void LockCoreGuiUpdates(bool locked) const;
    EItemOutcome ReadUploadItem(CJobStatusClass& job, ICDDMenuItem* item, ICDDDefinition* definition,
                                std::int32_t index, std::int32_t count);
    EItemOutcome ReadUploadVariable(CJobStatusClass& job, ICDDMenuItem* item, ICDDDefinition* definition);
    EItemOutcome ReadUploadArray(CJobStatusClass& job, ICDDMenuItem* item, ICDDDefinition* definition);
    EItemOutcome ReadUploadRecord(CJobStatusClass& job, ICDDDefinition* definition);
    // Starts the read transaction; `record` picks the record's result rule.
    EItemOutcome StartUploadRead(CJobStatusClass& job, ICDDTransactionDef* transaction, bool record);
    void FinishUploadInCore(CJobStatusClass& job, bool aborted);
    void ScanUploadErrors(CJobStatusClass& job) const;
    void ReportUploadResult(CJobStatusClass& job, bool success);
    void ReportUploadErrors(CJobStatusClass& job);

    // The services of the steps.
    plat::CComPtr<IDDStatus> Status(i_enumDDAccessType access) const;
    plat::CComPtr<IDDProcessingModel> Model() const;
    plat::CComPtr<ICDDDefinition> OnlineDefinition(std::u16string_view name) const;
    void WriteOnlineVariable(ICDDDefinition* definition, const VARIANT& value) const;
    void ClearOnlineAvailability() const;
    void ClearToBeWritten(i_enumDDAccessType access) const;
    void SendErrorMessage(const std::u16string& text) const;
    void SendFailureMessage(const char16_t* failureText, const std::u16string& errorText) const;
    void SendFailureMessages(const char16_t* failureText, const std::u16string& errorText) const;
    using FinishedEvent = HRESULT (IDtmEvents::*)(BSTR invokeId, VARIANT_BOOL success);
    // The frame's upload- or download-finished event, for jobs that inform it.
    void TellJobFinished(const CJobStatusClass& job, bool success, FinishedEvent event) const;
    // For the end of an upload or download, which must go on whatever fails:
    // whether the device is online, False when the connection cannot be
    // asked; the progress hidden. What fails is traced.
    bool IsDeviceOnlineAtEnd(const CJobStatusClass& job) const;
    void HideProgressAtEnd(const CJobStatusClass& job);
    // Gives the data-set lock back; a business object that fails to marks
    // the job failed, and the frame is told all the same.
    void EndJobOnlineAction(CJobStatusClass& job);
    // One group of the core's part of the end; a failing group marks the
    // job failed and the end goes on.
    void RunEndGroup(CJobStatusClass& job, const char* what, const std::function<void()>& run) const;
    void CancelDownload(CJobStatusClass& job);
    void CancelUpload(CJobStatusClass& job);
    // The audit-trail document of one function event.
    std::u16string AuditTrailFunctionEvent(std::u16string_view display) const;
    void AddAuditTrailEvent(std::u16string_view display) const;

    // The GUI sink's transaction scan.
    bool IsContinuationMode(const CJobStatusClass& job) const;
    void RecordFailedItems(CJobStatusClass& job, ICDDTransactionDef* transaction) const;
    void RecordAbandonedExchange(CJobStatusClass& job, ICDDTransactionDef* transaction) const;

    std::unique_ptr<CJobQueue> m_Jobs;
    std::u16string m_SystemTag;
    plat::CComPtr<IDDContext> m_Context;
    plat::CComPtr<IFdtModelProvider> m_ModelProvider;
    plat::CComPtr<IDtmEvents> m_DtmEvents;
    IJobsBusinessObject* m_BusinessObject = nullptr;
    plat::CComPtr<IFDTCommWrapper> m_CommWrapper;
    std::unique_ptr<clsXmlConverter> m_XmlConverter;
    std::unique_ptr<clsRegitrySettings> m_RegistrySettings;
    LONG m_GuiAdviseId = 0;
    std::int16_t m_DownloadVersion = 0;
    bool m_AuditTrailEnabled = false;
    plat::CComPtr<IFrameAuditTrail> m_AuditTrail;
    bool m_AuditTransactionOpen = false;
    bool m_ContinueDownloadAfterError = false;
    bool m_ContinueUploadAfterError = false;
    bool m_InProcessJobs = false;
    bool m_InConnectJob = false;
    bool m_StaticAvailabilitySaved = false;
    std::int32_t m_SavedStaticAvailability = 0;
    plat::CAsynchronizerClient m_JobAsynchronizer;
};
