/*
 * Queues long device jobs and runs them one step per tick of an asynchronizer, which fires on
 * Signal and on a 1000 ms timer. Create makes the asynchronizer before anything else, and Connect
 * builds the queue, the XML converter and the registry settings, so no job is kept before the
 * first binding. Each tick picks a queued Connect job if there is one, otherwise the first job.
 * StepsOf turns the job's kind into a first, repeated and last member step, and RunOneStep calls
 * them by the job's status. A step that throws is traced and its job is marked failed. The rest
 * are services for the steps: online variables, progress, static availability, frame messages,
 * cancel and the audit trail.
 */
#include "host/jobs/AsnycDataHandler.h"

#include "host/documents/API32Helper.h"
#include "host/documents/HostError.h"
#include "host/documents/RegUtil.h"
#include "host/documents/RegitrySettings.h"
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlConverter.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"

#include <new>
#include <utility>

namespace {

// Shown only after modStdResources_TranslateText, by CancelUpload.
constexpr char16_t kUploadFailed[] = u"Upload Failed!|de|Upload fehlgeschlagen";
// The last audit-trail event of a cancelled download, handed to CloseDownloadAuditTransaction
// untranslated.
constexpr char16_t kDownloadCanceled[] = u"Download finished (canceled)";

// A registry value as a number; nothing when it is none.
std::optional<LONG> NumberOf(const plat::CVariant& value)
{
    plat::CVariant number;
    // Null and empty give nothing before any conversion; VariantChangeType to VT_I4 turns a text
    // such as "5" into 5, and a text such as "abc" fails and gives nothing.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY || FAILED(VariantChangeType(&number, &value, 0, VT_I4)))
        return std::nullopt;
    return number.lVal;
}

bool SettingOn(std::u16string_view deviceKey, std::u16string_view name)
{
    // A missing or unconvertible value counts as 0 and switches the feature off; any non-zero
    // number, such as -1 or 2, switches it on.
    return NumberOf(RegUtil_GetDeviceSetting(deviceKey, name, plat::CVariant(SHORT{0}))).value_or(0) != 0;
}

// A queued job of the kind; kinds 7 and 8 are an upload and a download
// whose end the frame does not hear of.
JobPtr NewJobRecord(std::int32_t kind)
{
    auto job = std::make_shared<CJobStatusClass>();
    // The kind is stored as a plain upload or download because StepsOf has no steps for the
    // uninformed kinds; only InformFrame keeps the difference, and TellJobFinished skips the
    // frame's event for it.
    if (kind == JobKindUploadUninformed || kind == JobKindDownloadUninformed) {
        job->InformFrame = false;
        kind = kind == JobKindUploadUninformed ? JobKindUpload : JobKindDownload;
    }
    job->Kind = kind;
    // A queued status makes the next tick run the job's first step.
    job->JobStatus = JobStatusQueued;
    return job;
}

// Clears the flag it guards when the tick ends, whatever way it ends.
class CTickFlag {
public:
    // The flag is raised at once, so a tick nested inside a step already sees it.
    explicit CTickFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CTickFlag() { m_flag = false; }
    // Not copyable: two guards on one flag would both clear it.
    CTickFlag(const CTickFlag&) = delete;
    CTickFlag& operator=(const CTickFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

plat::CComPtr<CAsnycDataHandler> CAsnycDataHandler::Create()
{
    plat::CComPtr<CAsnycDataHandler> engine = plat::CreateComObject<CAsnycDataHandler>();
    // A null object from CreateComObject is raised as std::bad_alloc.
    if (!engine)
        throw std::bad_alloc();
    // May raise EHostError; the engine is then released when the local pointer goes.
    engine->CreateAsynchronizer();
    return engine;
}

const plat::CDispatchTable& CAsnycDataHandler::DispatchTable()
{
    return joinery::DispatchTableOf<CAsnycDataHandler, IDDGUI>();
}

CAsnycDataHandler::CAsnycDataHandler() = default;

CAsnycDataHandler::~CAsnycDataHandler()
{
    // The asynchronizer's handlers capture this without holding a reference.
    m_JobAsynchronizer.Release();
    m_StaticAvailabilitySaved = false;
}

void* CAsnycDataHandler::FindInterface(REFIID iid)
{
    // IGuiContainer is served by the CSecondDispatch base; every other interface goes to the
    // dispatch object.
    if (iid == IGuiContainer::kIid)
        return static_cast<IGuiContainer*>(this);
    return CObject::FindInterface(iid);
}

void CAsnycDataHandler::CreateAsynchronizer()
{
    // The handlers run on this object's thread while it lives: the client
    // disconnects them before the object goes.
    HRESULT created =
        m_JobAsynchronizer.Create([this](const VARIANT&) { OnAsynchronizerEvent(); }, [this] { OnAsynchronizerEvent(); });
    // The timer is started only when creation succeeded; either failure is raised with its
    // HRESULT.
    if (SUCCEEDED(created))
        created = m_JobAsynchronizer->StartTimer(kTimerIntervalMs);
    if (FAILED(created))
        throw EHostError(created, kErrorSource, u"The asynchronizer cannot be created");
}

void CAsnycDataHandler::OnAsynchronizerEvent() noexcept
{
    // The tick runs inside the asynchronizer's event: nothing may leave it.
    const plat::CComPtr<CAsnycDataHandler> keep(this);
    // The reference taken just above keeps the object alive even if a step drops the last outside
    // reference during the tick.
    try {
        // An empty answer or a null processing model skips the tick.
        if (HasProcessingModel())
            ProcessJobs();
    } catch (const std::exception& error) {
        // The job stays as its step left it, and the next tick goes on.
        Trace(u"Job engine: a tick failed: " + plat::Utf8ToUtf16(error.what()));
    }
}

void CAsnycDataHandler::Signal()
{
    // Wakes the pump now rather than at the next timer tick; without an asynchronizer nothing
    // happens.
    if (m_JobAsynchronizer)
        m_JobAsynchronizer->Signal(plat::CVariant(SHORT{1}));
}

// ---- Binding ----------------------------------------------------------------

void CAsnycDataHandler::Connect(std::u16string systemTag, IFdtModelProvider* modelProvider, IDDContext* context,
                                IDtmEvents* frameEvents)
{
    // Connect("A") twice keeps the first binding's queue and settings; Connect("B") afterwards
    // builds all of them again.
    if (systemTag == m_SystemTag)
        return;
    m_SystemTag = std::move(systemTag);
    m_ModelProvider = modelProvider;
    m_DtmEvents = frameEvents;
    m_Context = context;
    m_XmlConverter = std::make_unique<clsXmlConverter>();
    m_XmlConverter->putComponentModel(context);
    // A new queue drops the jobs queued under the previous tag; IsBound is true from here on.
    m_Jobs = std::make_unique<CJobQueue>();
    RegisterGuiSink();
    const std::u16string deviceName = DeviceName();
    m_RegistrySettings = std::make_unique<clsRegitrySettings>();
    m_RegistrySettings->Initialize(deviceName);
    // Read after the registry settings were initialised for the same device name.
    ReadSettings(deviceName);
    m_AuditTrail.Reset();
    // The audit trail is reset first, then queried from the frame events only when the setting is
    // on and a frame was given.
    if (m_AuditTrailEnabled && frameEvents)
        m_AuditTrail = plat::CComPtr<IDtmEvents>(frameEvents).As<IFrameAuditTrail>();
}

void CAsnycDataHandler::RegisterGuiSink()
{
    const plat::CComPtr<IDDGUI> gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
    plat::CComPtr<IDDGUIManage> manage;
    wrapper_read::Check(gui.QueryInterface(manage));
    // AdviseDirect stores the cookie in m_GuiAdviseId, which Disconnect uses to unadvise.
    wrapper_read::Check(manage->AdviseDirect(this, &m_GuiAdviseId));
}

std::u16string CAsnycDataHandler::DeviceName() const
{
    const plat::CComPtr<IDDInformation> information = WrapperRead(m_Context.Get(), &IDDContext::get_Information);
    return std::u16string(plat::BstrView(WrapperRead(information.Get(), &IDDInformation::get_DeviceName).Get()));
}

// A value that is no number counts as 0: a damaged setting switches its
// feature off rather than failing the binding.
void CAsnycDataHandler::ReadSettings(const std::u16string& deviceName)
{
    const std::u16string deviceKey = RegUtil_DeviceKey(deviceName);
    const std::optional<LONG> version =
        NumberOf(RegUtil_GetDeviceSetting(deviceKey, u"DownloadVersion", plat::CVariant(SHORT{0})));
    // Values outside the 16-bit range fall back to 0: 70000 gives 0, 2 gives 2, and a missing
    // value gives 0.
    m_DownloadVersion = version && *version >= INT16_MIN && *version <= INT16_MAX ? static_cast<std::int16_t>(*version) : 0;
    m_AuditTrailEnabled = SettingOn(deviceKey, u"AuditTrailEnabled");
    m_ContinueDownloadAfterError = SettingOn(deviceKey, u"ContinueDownloadAfterError");
    m_ContinueUploadAfterError = SettingOn(deviceKey, u"ContinueUploadAfterError");
}

void CAsnycDataHandler::Disconnect()
{
    if (m_Context) {
        const plat::CComPtr<IDDGUI> gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
        plat::CComPtr<IDDGUIManage> manage;
        // A failed query skips the unadvise; the result of UnAdviseDirect is ignored.
        if (SUCCEEDED(gui.QueryInterface(manage)))
            manage->UnAdviseDirect(m_GuiAdviseId);
    }
    // The queue and the system tag stay. With m_DtmEvents null, ProcessJobs returns at once, and
    // Connect with the same tag still does nothing.
    m_Context.Reset();
    m_DtmEvents.Reset();
    m_ModelProvider.Reset();
    m_XmlConverter.reset();
}

// ---- The queue ----------------------------------------------------------------

std::u16string CAsnycDataHandler::StartJob(std::u16string invokeId, std::int32_t kind)
{
    const JobPtr job = NewJobRecord(kind);
    job->InvokeID = invokeId;
    // Before the first Connect there is no queue: the record is dropped, but the id is still
    // answered.
    if (m_Jobs)
        m_Jobs->Add(job);
    Signal();
    return invokeId;
}

std::u16string CAsnycDataHandler::StartAsyncJob(std::int32_t kind, ISDKAsyncStatus* status)
{
    const JobPtr job = NewJobRecord(kind);
    job->InvokeID = API32Helper_NewGuidString();
    job->AsyncStatus = status;
    if (m_Jobs)
        m_Jobs->Add(job);
    // The status object hears Queued after the record is in the queue and before the pump is
    // woken.
    if (status)
        status->putStatus(AsyncStatusQueued);
    Signal();
    return job->InvokeID;
}

bool CAsnycDataHandler::JobExists(std::u16string_view invokeId) const
{
    return FindJob(invokeId) != nullptr;
}

void CAsnycDataHandler::CancelAction(std::u16string_view invokeId)
{
    // Only marks the record; nothing is removed here, and an unknown id does nothing.
    if (const JobPtr job = FindJob(invokeId))
        job->JobStatus = JobStatusCancelRequested;
}

bool CAsnycDataHandler::HasConnectJob() const
{
    // False before the first binding.
    return m_Jobs && m_Jobs->FirstOfKind(JobKindConnect) != nullptr;
}

void CAsnycDataHandler::AbortOnlineJobs()
{
    if (!m_Jobs)
        return;
    // Every upload and download in the queue is marked, whether queued or already running; other
    // kinds are left as they are.
    for (const JobPtr& job : m_Jobs->Jobs()) {
        if (job->Kind != JobKindUpload && job->Kind != JobKindDownload)
            continue;
        // An aborted job never runs its first step, because RunOneStep calls that step only for
        // queued jobs. So a queued download gets its audit transaction and start event here.
        // m_AuditTransactionOpen is true only when BeginTransaction succeeds and answers open.
        if (job->Kind == JobKindDownload && job->JobStatus == JobStatusQueued && m_AuditTrailEnabled && m_AuditTrail) {
            const plat::CBstr tag(WrapperRead(m_ModelProvider.Get(), &IFdtModelProvider::get_systemTag));
            VARIANT_BOOL open = VARIANT_FALSE;
            m_AuditTransactionOpen = SUCCEEDED(m_AuditTrail->BeginTransaction(tag.Get(), &open)) && open;
            if (m_AuditTransactionOpen)
                AddAuditTrailEvent(kDownloadStartedEvent);
        }
        job->JobStatus = JobStatusAborted;
    }
}

void CAsnycDataHandler::RemoveJob(CJobStatusClass& job)
{
    if (m_Jobs)
        m_Jobs->Remove(job.InvokeID);
    job.JobStatus = JobStatusFinished;
}

// ---- The pump -----------------------------------------------------------------

const CAsnycDataHandler::SJobSteps* CAsnycDataHandler::StepsOf(std::int32_t kind)
{
    // Built once; each table holds the first, repeated and last steps of one kind.
    static const SJobSteps connect{&CAsnycDataHandler::DoStartConnect, &CAsnycDataHandler::DoTriggerConnect,
                                   &CAsnycDataHandler::DoEndConnect};
    static const SJobSteps refresh{&CAsnycDataHandler::DoStartRefresh, &CAsnycDataHandler::DoTriggerRefresh,
                                   &CAsnycDataHandler::DoEndRefresh};
    static const SJobSteps reconnect{&CAsnycDataHandler::DoStartReconnect, &CAsnycDataHandler::DoTriggerReConnect,
                                     &CAsnycDataHandler::DoEndReConnect};
    static const SJobSteps release{&CAsnycDataHandler::DoStartRelease, &CAsnycDataHandler::DoTriggerRelease,
                                   &CAsnycDataHandler::DoEndRelease};
    static const SJobSteps upload{&CAsnycDataHandler::DoStartUpload, &CAsnycDataHandler::DoTriggerUpload,
                                  &CAsnycDataHandler::DoEndUpload};
    static const SJobSteps download{&CAsnycDataHandler::DoStartDownload, &CAsnycDataHandler::DoTriggerDownload,
                                    &CAsnycDataHandler::DoEndDownload};
    static const SJobSteps releaseCommunication{&CAsnycDataHandler::DoStartPrepareToReleaseCommunication,
                                                &CAsnycDataHandler::DoTriggerPrepareToReleaseCommunication,
                                                &CAsnycDataHandler::DoEndPrepareToReleaseCommunication};
    switch (kind) {
    case JobKindConnect:
        return &connect;
    case JobKindRefresh:
        return &refresh;
    case JobKindReconnect:
        return &reconnect;
    case JobKindRelease:
        return &release;
    case JobKindUpload:
        return &upload;
    case JobKindDownload:
        return &download;
    case JobKindPrepareToReleaseCommunication:
        return &releaseCommunication;
    // Any other kind finds no steps, including the uninformed kinds 7 and 8 that NewJobRecord maps
    // away.
    default:
        return nullptr;
    }
}

void CAsnycDataHandler::ProcessJobs()
{
    // Returns before the first binding, after Disconnect, and on an empty queue.
    if (!m_Jobs || m_Jobs->Empty() || !m_DtmEvents)
        return;
    JobPtr job = m_Jobs->First();
    if (!job)
        return;
    // Each tick clears the flag it set itself: a Connect tick nested in
    // another job's step leaves that step's flag alone.
    std::optional<CTickFlag> flag;
    // For example, a download step pumps messages and a tick arrives: with a Connect job queued,
    // m_InConnectJob is still false and the Connect step runs nested; without one, m_InProcessJobs
    // is true and the tick returns.
    if (HasConnectJob()) {
        if (m_InConnectJob)
            return;
        flag.emplace(m_InConnectJob);
        job = m_Jobs->FirstOfKind(JobKindConnect);
    } else {
        if (m_InProcessJobs)
            return;
        flag.emplace(m_InProcessJobs);
    }
    // The optional guard clears its flag when this function returns.
    if (const SJobSteps* steps = StepsOf(job->Kind))
        RunOneStep(*steps, job);
}

void CAsnycDataHandler::RunOneStep(const SJobSteps& steps, const JobPtr& job)
{
    // A queued job gets only its first step this tick. If that step leaves the status Queued, the
    // first step runs again next tick. If it throws, the job is Aborted and gets its repeated step
    // next.
    if (job->JobStatus == JobStatusQueued) {
        try {
            (this->*steps.first)(*job);
        } catch (const std::exception& error) {
            RecoverFromFailedStep(*job, "first", error);
        }
        return;
    }
    bool again = false;
    try {
        // True means wait for the next tick. False, or an exception, which leaves again false,
        // runs the last step in this same tick.
        again = (this->*steps.repeated)(*job);
    } catch (const std::exception& error) {
        RecoverFromFailedStep(*job, "repeated", error);
    }
    if (!again)
        RunLastStep(steps, job);
}

void CAsnycDataHandler::RunLastStep(const SJobSteps& steps, const JobPtr& job)
{
    try {
        (this->*steps.last)(*job);
    } catch (const std::exception& error) {
        // A failing last step gets its job removed here; when the last step succeeds, nothing here
        // removes the job.
        RecoverFromFailedStep(*job, "last", error);
        RemoveJob(*job);
    }
}

void CAsnycDataHandler::RecoverFromFailedStep(CJobStatusClass& job, const char* step, const std::exception& error)
{
    job.JobErrors = true;
    // A job already Finished keeps that status, so a removed job is not marked Aborted again.
    if (job.JobStatus != JobStatusFinished)
        job.JobStatus = JobStatusAborted;
    // For example: "Job CONNECT: the repeated step failed: " followed by the exception text.
    Trace(u"Job " + job.InvokeID + u": the " + plat::Utf8ToUtf16(step) + u" step failed: " +
          plat::Utf8ToUtf16(error.what()));
}

void CAsnycDataHandler::Trace(const std::u16string& text) const noexcept
{
    try {
        const auto tracer = TryWrapperRead(m_Context.Get(), &IDDContext::get_Tracer);
        // No tracer, or a failed read, drops the line quietly; catch-all is needed because the
        // method is noexcept.
        if (!tracer || !*tracer)
            return;
        const plat::CBstr line(text);
        i_enumHandlerResult traced{};
        (*tracer)->TraceText(kTraceLevel, line.Get(), &traced);
    } catch (...) {
        // A trace that cannot be written is lost; the pump goes on.
    }
}

bool CAsnycDataHandler::HasProcessingModel() const
{
    const auto model = TryWrapperRead(m_Context.Get(), &IDDContext::get_ProcessingModel);
    return model && *model;
}

// ---- The services of the steps --------------------------------------------------

plat::CComPtr<IDDStatus> CAsnycDataHandler::Status(i_enumDDAccessType access) const
{
    return WrapperRead(m_Context.Get(), &IDDContext::get_Status, access);
}

plat::CComPtr<IDDProcessingModel> CAsnycDataHandler::Model() const
{
    return WrapperRead(m_Context.Get(), &IDDContext::get_ProcessingModel);
}

plat::CComPtr<ICDDDefinition> CAsnycDataHandler::OnlineDefinition(std::u16string_view name) const
{
    const plat::CBstr text(name);
    return WrapperRead(Status(i_ddmaTOnline).Get(), &IDDStatus::get_Definition, text.Get());
}

LONG CAsnycDataHandler::GetOnlineState() const
{
    // The value is read through a chain: the definition from the online status, then the variable
    // from the model, then its value object, then the long.
    const plat::CComPtr<ICDDDefinition> definition = OnlineDefinition(kOnlineStateName);
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(Model().Get(), &IDDProcessingModel::get_Variable, i_ddmaTOnline, definition.Get());
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
}

// Sets the online variable of the definition and writes it into the
// online store; a variable the model cannot give is skipped.
void CAsnycDataHandler::WriteOnlineVariable(ICDDDefinition* definition, const VARIANT& value) const
{
    const plat::CComPtr<IDDProcessingModel> model = Model();
    plat::CComPtr<ICDDVariable> variable;
    if (FAILED(model->get_Variable(i_ddmaTOnline, definition, variable.Out())) || !variable)
        return;
    // The variable is set first, and the value object read back from it is what the model then
    // writes into the online store.
    wrapper_read::Check(variable->put_ValueAsVariant(value));
    const plat::CComPtr<ICDDCommonVariant> stored = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    i_enumDDBuiltinResponses written = i_BI_SUCCESS;
    wrapper_read::Check(model->WriteVariableValue(i_ddmaTOnline, definition, stored.Get(), &written));
}

void CAsnycDataHandler::ReportProgress(const std::u16string& title, std::int32_t percent, bool show)
{
    // Each store variable is written only if its definition exists; the frame hears the progress
    // either way, with the percent narrowed to SHORT.
    if (const plat::CComPtr<ICDDDefinition> definition = OnlineDefinition(kProgressValueName))
        WriteOnlineVariable(definition.Get(), plat::CVariant(LONG{percent}));
    if (const plat::CComPtr<ICDDDefinition> definition = OnlineDefinition(kProgressTitleName))
        WriteOnlineVariable(definition.Get(), plat::CVariant(title));
    if (m_DtmEvents) {
        const plat::CBstr tag(m_SystemTag);
        const plat::CBstr text(title);
        m_DtmEvents->OnProgress(tag.Get(), text.Get(), static_cast<SHORT>(percent), show ? VARIANT_TRUE : VARIANT_FALSE);
    }
}

// (100 × index + 1) ÷ count, the remainder dropped; the SDK caller gets
// the percentage through putValue.
void CAsnycDataHandler::ReportItemProgress(const CJobStatusClass& job, const std::u16string& title,
                                           std::int32_t index, std::int32_t count)
{
    // For example, index 3 of 8 gives 301 / 8 = 37, index 8 of 8 gives 801 / 8 = 100, and a count
    // of 0 or less gives 0.
    const std::int32_t percent = count > 0 ? (100 * index + 1) / count : 0;
    ReportProgress(title, percent, true);
    if (job.AsyncStatus)
        job.AsyncStatus->putValue(plat::CVariant(LONG{percent}));
}

void CAsnycDataHandler::SuspendStaticAvailability()
{
    const plat::CBstr name(kStaticAvailabilityName);
    // The definition comes from the offline status, but its variable is read and written in the
    // online store.
    const plat::CComPtr<ICDDDefinition> definition =
        WrapperRead(Status(i_ddmaTOffline).Get(), &IDDStatus::get_Definition, name.Get());
    if (!definition)
        return;
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(Model().Get(), &IDDProcessingModel::get_Variable, i_ddmaTOnline, definition.Get());
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    m_SavedStaticAvailability = WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
    m_StaticAvailabilitySaved = true;
    // The current value is saved and flagged before -1000 is written, so RestoreStaticAvailability
    // can put it back.
    WriteOnlineVariable(definition.Get(), plat::CVariant(SHORT{kSuspendedStaticAvailability}));
}

void CAsnycDataHandler::RestoreStaticAvailability()
{
    // Restores at most once per suspend; the flag is cleared even when the definition is missing.
    if (!m_StaticAvailabilitySaved)
        return;
    const plat::CBstr name(kStaticAvailabilityName);
    if (const plat::CComPtr<ICDDDefinition> definition =
            WrapperRead(Status(i_ddmaTOffline).Get(), &IDDStatus::get_Definition, name.Get()))
        WriteOnlineVariable(definition.Get(), plat::CVariant(LONG{m_SavedStaticAvailability}));
    m_StaticAvailabilitySaved = false;
}

void CAsnycDataHandler::ClearOnlineAvailability() const
{
    wrapper_read::Check(Status(i_ddmaTOnline)->SetVariableAvailable(nullptr, VARIANT_FALSE));
}

void CAsnycDataHandler::ClearToBeWritten(i_enumDDAccessType access) const
{
    wrapper_read::Check(Status(access)->SetVariableToBeWritten(nullptr, VARIANT_FALSE));
}

void CAsnycDataHandler::SendErrorMessage(const std::u16string& text) const
{
    // Without frame events the message is lost.
    if (!m_DtmEvents)
        return;
    const plat::CBstr tag(m_SystemTag);
    const plat::CBstr message(text);
    m_DtmEvents->OnErrorMessage(tag.Get(), message.Get());
}

// One message: the failure text, and below it what failed.
void CAsnycDataHandler::SendFailureMessage(const char16_t* failureText, const std::u16string& errorText) const
{
    std::u16string message = modStdResources_TranslateText(failureText);
    // For example, an error text "E1" gives the translated failure, then CR LF, then "E1".
    if (!errorText.empty())
        message += u"\r\n" + errorText;
    SendErrorMessage(message);
}

// What failed as a message of its own, ahead of the failure text.
void CAsnycDataHandler::SendFailureMessages(const char16_t* failureText, const std::u16string& errorText) const
{
    if (!errorText.empty())
        SendErrorMessage(errorText);
    SendErrorMessage(modStdResources_TranslateText(failureText));
}

void CAsnycDataHandler::TellJobFinished(const CJobStatusClass& job, bool success, FinishedEvent event) const
{
    // Skips jobs that do not inform the frame (kinds 7 and 8) and engines without frame events.
    if (!job.InformFrame || !m_DtmEvents)
        return;
    const plat::CBstr invokeId(job.InvokeID);
    ((*m_DtmEvents).*event)(invokeId.Get(), success ? VARIANT_TRUE : VARIANT_FALSE);
}

bool CAsnycDataHandler::IsDeviceOnlineAtEnd(const CJobStatusClass& job) const
{
    try {
        // Only std::exception is caught; such a failure answers offline.
        return IsDeviceOnline();
    } catch (const std::exception& error) {
        Trace(u"Job " + job.InvokeID + u": the connection cannot be asked: " + plat::Utf8ToUtf16(error.what()));
    }
    return false;
}

void CAsnycDataHandler::HideProgressAtEnd(const CJobStatusClass& job)
{
    try {
        ReportProgress(u"", 0, false);
    } catch (const std::exception& error) {
        Trace(u"Job " + job.InvokeID + u": the progress cannot be hidden: " + plat::Utf8ToUtf16(error.what()));
    }
}

void CAsnycDataHandler::EndJobOnlineAction(CJobStatusClass& job)
{
    if (!m_BusinessObject)
        return;
    try {
        // The success passed on is read before the call, so a failure here marks the job but does
        // not change what the business object was told.
        m_BusinessObject->EndOnlineAction(job.InvokeID, job.Kind, !job.JobErrors);
    } catch (const std::exception& error) {
        job.JobErrors = true;
        Trace(u"Job " + job.InvokeID + u": the online action cannot end: " + plat::Utf8ToUtf16(error.what()));
    }
}

void CAsnycDataHandler::RunEndGroup(CJobStatusClass& job, const char* what, const std::function<void()>& run) const
{
    try {
        // The job is marked failed and traced; the caller's end carries on with the next group.
        run();
    } catch (const std::exception& error) {
        job.JobErrors = true;
        Trace(u"Job " + job.InvokeID + u": " + plat::Utf8ToUtf16(what) + u" failed: " +
              plat::Utf8ToUtf16(error.what()));
    }
}

// ---- Ending a cancelled job ---------------------------------------------------------

void CAsnycDataHandler::DoCancelJob(CJobStatusClass& job)
{
    // Finished is set first, so a step failure recovered later keeps it. The progress is shown at
    // 0 and then hidden, and the SDK caller's value is reset to 0.
    if (job.JobStatus != JobStatusFinished) {
        job.JobStatus = JobStatusFinished;
        if (job.Kind == JobKindDownload)
            CancelDownload(job);
        else if (job.Kind == JobKindUpload)
            CancelUpload(job);
        ReportProgress(u"", 0, true);
        ReportProgress(u"", 0, false);
        if (job.AsyncStatus)
            job.AsyncStatus->putValue(plat::CVariant(SHORT{0}));
    }
    // Removal and the Cancelled status happen even for a job already Finished; the status comes
    // after removal.
    RemoveJob(job);
    if (job.AsyncStatus)
        job.AsyncStatus->putStatus(AsyncStatusCancelled);
}

void CAsnycDataHandler::CancelDownload(CJobStatusClass& job)
{
    if (m_BusinessObject)
        m_BusinessObject->EndOnlineAction(job.InvokeID, job.Kind, false);
    if (m_ContinueDownloadAfterError) {
        // Only with ContinueDownloadAfterError does the frame get the cancel report (reason 3),
        // and the error lines come before the failure text.
        job.ErrorText = BuildDownloadFailureReport(job, kReportReasonCancel);
        SendFailureMessages(kDownloadFailedMessage, job.ErrorText);
    }
    job.WorkingObject.Reset();
    // Both stores lose their pending writes and the online store its availability before the audit
    // transaction is closed.
    ClearToBeWritten(i_ddmaTOffline);
    ClearToBeWritten(i_ddmaTOnline);
    ClearOnlineAvailability();
    CloseDownloadAuditTransaction(kDownloadCanceled);
}

// The upload set "__KVX__StaticAvailability" aside while it ran: a
// cancelled upload gives it back, or the static refresh stays off and the
// next upload would keep -1000 as the value to restore.
void CAsnycDataHandler::CancelUpload(CJobStatusClass& job)
{
    if (m_BusinessObject)
        m_BusinessObject->EndOnlineAction(job.InvokeID, job.Kind, false);
    if (m_ContinueUploadAfterError) {
        // An upload's report is always empty, so only the translated failure text is sent.
        job.ErrorText.clear();
        SendErrorMessage(modStdResources_TranslateText(kUploadFailed));
    }
    job.WorkingObject.Reset();
    ClearOnlineAvailability();
    ClearToBeWritten(i_ddmaTOnline);
    RestoreStaticAvailability();
}

// ---- The audit trail ----------------------------------------------------------------

std::u16string CAsnycDataHandler::AuditTrailFunctionEvent(std::u16string_view display) const
{
    // Without a converter, before Connect or after Disconnect, the document is empty.
    return m_XmlConverter ? m_XmlConverter->xmlAUTAuditTrailFunctionEvents(display) : std::u16string();
}

// The transaction a download opened gets its last event and is closed,
// once: a later download that ends before it opens one closes nothing.
void CAsnycDataHandler::CloseDownloadAuditTransaction(std::u16string_view display)
{
    // Does nothing without an audit trail or an open transaction.
    if (!m_AuditTrail || !m_AuditTransactionOpen)
        return;
    AddAuditTrailEvent(display);
    const plat::CBstr tag(WrapperRead(m_ModelProvider.Get(), &IFdtModelProvider::get_systemTag));
    VARIANT_BOOL closed = VARIANT_FALSE;
    // The answer of EndTransaction is not looked at; the transaction counts as closed either way.
    m_AuditTrail->EndTransaction(tag.Get(), &closed);
    m_AuditTransactionOpen = false;
}

void CAsnycDataHandler::AddAuditTrailEvent(std::u16string_view display) const
{
    // Callers must have checked m_AuditTrail: both callers here do before calling.
    const plat::CBstr tag(WrapperRead(m_ModelProvider.Get(), &IFdtModelProvider::get_systemTag));
    const plat::CBstr document(AuditTrailFunctionEvent(display));
    m_AuditTrail->AddEvent(tag.Get(), document.Get());
}
