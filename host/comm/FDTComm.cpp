/*
 * Serializes the communication requests of a connecting wrapper and of communication servers onto
 * one parent channel. Each request, and each response the channel returns, becomes a job keyed by
 * its invoke id in m_Jobs, and the asynchronizer signals that id so that SignalEvent treats the
 * jobs one at a time. At most one request is sent at a time and is kept as m_PendingJob until its
 * response job is forwarded to the wrapper's callback or completed for the server whose user id it
 * carries. The wrapper's connection-check state picks which job goes first, and a server holding
 * exclusive access makes other users' requests wait in m_SuspendedJobs until it releases. A failed
 * or timed-out request gets an error response document that is queued like a channel response, so
 * its client still gets an answer.
 */
#include "host/comm/FDTComm.h"

#include "core/text/StringConstants.h"
#include "host/comm/SDKCommServ.h"
#include "host/documents/API32Helper.h"
#include "host/documents/ByteStream.h"
#include "host/documents/FDTTraceFile.h"
#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/RegUtil.h"
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/Xml.h"
#include "host/documents/XmlTools.h"
#include "hostkit/HostkitLib.h"
#include "platform/base/Clock.h"
#include "platform/base/HexText.h"
#include "platform/com/ErrorInfo.h"

#include <algorithm>
#include <vector>

namespace {

// TransactionRequest strips this prefix from an invoke id and marks the job special; special jobs
// are due at once and are the only requests sent while the wrapper is in the ccsCheckRequest
// state.
constexpr char16_t kSpecialJobPrefix[] = u"PSD-";
constexpr char16_t kWrongDeviceText[] = u"Wrong Device. Identcheck Failed";
constexpr char16_t kTimeoutText[] = u"Timeout";
constexpr char16_t kAbortedText[] = u"Communication aborted!";
// TransactionRequestMode is read from the FDT12 subkey of this key, and Timeout from the key
// itself.
constexpr char16_t kCommonSettingsKey[] = u"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavex\\PB\\";
// Upper bound of the clamp in ReadSettings.
constexpr std::int32_t kMaxTransactionRequestMode = 3;
// The status a module puts on its status object to ask for a cancel, and
// the one it is told when its job ends unanswered.
constexpr LONG kStatusCancelRequested = 3;
// TellAborted and CancelOnClientsWord also put this status.
constexpr LONG kStatusFailed = -1;

// The dispatcher traces every job it treats.
template <class... Parts>
void Trace(const Parts&... parts)
{
    FDTTraceFile_TraceParts(nullptr, 0, parts...);
}

// Converts any variant to a 32-bit integer. If the conversion fails, for example for a text such
// as "abc", the fallback is returned instead; a text "12" gives 12.
std::int32_t LongOf(const plat::CVariant& value, std::int32_t fallback)
{
    plat::CVariant number;
    if (FAILED(VariantChangeType(&number, &value, 0, VT_I4)))
        return fallback;
    return number.lVal;
}

// The fallback is passed both as the registry default and as the conversion fallback, so a missing
// value and an unconvertible value read the same.
std::int32_t ReadLongSetting(std::u16string_view key, std::u16string_view name, std::int32_t fallback)
{
    return LongOf(RegUtil_GetRegValue(key, name, plat::CVariant(fallback)), fallback);
}


// The text of the standard message that names the failed request.
std::u16string RequestFailedText(std::int32_t kind)
{
    // `kind` is a job id. Anything other than a connect or disconnect request gets the transaction
    // text.
    switch (kind) {
    case jidConnectRequest:
        return modStdResources_GetStdText(idErrConnectRequestFailed);
    case jidDisconnectRequest:
        return modStdResources_GetStdText(idErrDisconnectRequestFailed);
    default:
        return modStdResources_GetStdText(idErrTransactionRequestFailed);
    }
}

// The communication reference of a connect response; "" when the document
// holds none or cannot be read.
std::u16string GetCommunicationReference(std::u16string_view response)
{
    // The response is parsed against the host schema. Any std::exception, including one raised by
    // a document that does not parse, gives "".
    try {
        clsXml document;
        document.putSchemaPath(HostSchemaPath());
        document.putXmlStream(response);
        plat::CXmlNode root;
        const plat::CXmlElement element = document.GetFirstElement(u"FDT/ConnectResponse", root);
        return document.GetInformationByElement(element, u"communicationReference");
    } catch (const std::exception&) {
        return {};
    }
}

std::u16string BstrText(BSTR text)
{
    return std::u16string(plat::BstrView(text));
}

} // namespace

// Creates the proxy, wires the asynchronizer's signal and timer callbacks to SignalEvent and
// TimerEvent, starts the timer and reads the registry settings. If the object or the asynchronizer
// cannot be made, an exception is raised instead of returning a null proxy.
plat::CComPtr<clsFDTComm> clsFDTComm::Create()
{
    plat::CComPtr<clsFDTComm> proxy = plat::CreateComObject<clsFDTComm>();
    if (!proxy)
        throw std::bad_alloc();
    clsFDTComm* self = proxy.Get();
    // A signal that carries a BSTR is used as it is. Any other variant is converted to text first,
    // and the signal is dropped if that conversion fails.
    const HRESULT created = proxy->m_Async.Create(
        [self](const VARIANT& data) {
            if (data.vt == VT_BSTR) {
                self->SignalEvent(plat::BstrView(data.bstrVal));
                return;
            }
            plat::CVariant text;
            const plat::CVariant value(data);
            if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)))
                self->SignalEvent(plat::BstrView(text.bstrVal));
        },
        [self] { self->TimerEvent(); });
    if (FAILED(created))
        throw EHostError(created, kErrorSource, u"The asynchronizer cannot be created");
    // Each tick runs TimerEvent, which checks the pending request against its time-out.
    proxy->m_Async->StartTimer(kTimerIntervalMs);
    proxy->ReadSettings();
    return proxy;
}

const plat::CDispatchTable& clsFDTComm::DispatchTable()
{
    return joinery::DispatchTableOf<clsFDTComm, IFdtCommunication>();
}

void clsFDTComm::ReadSettings()
{
    // Clamped to 0..3, so a stored 7 reads as 3 and -1 reads as 0.
    m_TransactionRequestMode = std::clamp(
        ReadLongSetting(std::u16string(kCommonSettingsKey) + u"FDT12", u"TransactionRequestMode", 0), 0,
        kMaxTransactionRequestMode);
    // A zero or negative stored time-out falls back to the default.
    m_Timeout = ReadLongSetting(kCommonSettingsKey, u"Timeout", kDefaultTimeoutMs);
    if (m_Timeout <= 0)
        m_Timeout = kDefaultTimeoutMs;
}

// ---- IFdtCommunication --------------------------------------------------

HRESULT clsFDTComm::Abort(BSTR)
{
    return S_OK;
}

// While connects are refused, the call answers False and queues nothing. Otherwise the caller
// becomes the callback that receives every response without a user id, and its
// IConnectionCheckState becomes m_Wrapper; GetNextJob treats no job without it. The protocol
// argument is ignored, since CallChannel always sends the DP-V1 protocol id. True means the
// request was queued, not that it was sent.
HRESULT clsFDTComm::ConnectRequest(IFdtCommunicationEvents* callBack, BSTR invokeId, BSTR, BSTR xmlDocument,
                                   VARIANT_BOOL* result)
{
    return HostEntryPoint([&] {
        if (m_RefusingConnects) {
            if (result)
                *result = VARIANT_FALSE;
            return S_OK;
        }
        m_Callback = callBack;
        m_Wrapper = m_Callback.As<IConnectionCheckState>();
        // Reads the device type's exclusive time-out if it is not known yet.
        EnsureContext();
        QueueJob(jidConnectRequest, BstrText(invokeId), plat::CBstr(plat::BstrView(xmlDocument)));
        if (result)
            *result = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT clsFDTComm::DisconnectRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result)
{
    return HostEntryPoint([&] {
        // The disconnect is only queued here; True does not mean the channel has accepted it.
        QueueJob(jidDisconnectRequest, BstrText(invokeId), plat::CBstr(plat::BstrView(xmlDocument)));
        if (result)
            *result = VARIANT_TRUE;
        return S_OK;
    });
}

// Builds the job itself rather than through QueueJob so that isSpecial can be set. The stripped
// key is also the job's InvokeID, so "PSD-7" goes to the channel as "7" and its response comes
// back under "7".
HRESULT clsFDTComm::TransactionRequest(BSTR invokeId, BSTR xmlDocument, VARIANT_BOOL* result)
{
    return HostEntryPoint([&] {
        std::u16string key = BstrText(invokeId);
        const bool special = key.starts_with(kSpecialJobPrefix);
        if (special)
            key.erase(0, std::char_traits<char16_t>::length(kSpecialJobPrefix));
        auto job = std::make_shared<clsFdtCommJob>();
        job->Initialize(jidTransactionRequest, key, plat::CBstr(plat::BstrView(xmlDocument)));
        job->isSpecial = special;
        FdtCommJobsAdd(job, key);
        Signal(key);
        if (result)
            *result = VARIANT_TRUE;
        return S_OK;
    });
}

// Answers an empty protocol list.
HRESULT clsFDTComm::GetSupportedProtocols(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = plat::AllocBstr(u"");
    return S_OK;
}

// Sequences are not supported: SequenceBegin, SequenceEnd and SequenceStart all answer False.
HRESULT clsFDTComm::SequenceBegin(BSTR, VARIANT_BOOL* result)
{
    if (result)
        *result = VARIANT_FALSE;
    return S_OK;
}

HRESULT clsFDTComm::SequenceEnd(BSTR, VARIANT_BOOL* result)
{
    if (result)
        *result = VARIANT_FALSE;
    return S_OK;
}

HRESULT clsFDTComm::SequenceStart(BSTR, VARIANT_BOOL* result)
{
    if (result)
        *result = VARIANT_FALSE;
    return S_OK;
}

// ---- IFdtCommunicationEvents --------------------------------------------

HRESULT clsFDTComm::OnConnectResponse(BSTR invokeId, BSTR response)
{
    // The reference is taken before the response is queued, so requests sent after the connect is
    // treated find it. A response without a readable ConnectResponse leaves the reference empty,
    // and SendRequest then fails every transaction.
    return HostEntryPoint([&] {
        m_CommunicationReference = GetCommunicationReference(plat::BstrView(response));
        QueueResponse(jidConnectResponse, invokeId, response);
        return S_OK;
    });
}

HRESULT clsFDTComm::OnDisconnectResponse(BSTR invokeId, BSTR response)
{
    return HostEntryPoint([&] {
        // Queued before the reference is cleared; from then on SendRequest fails transactions
        // until the next connect response.
        QueueResponse(jidDisconnectResponse, invokeId, response);
        m_CommunicationReference.clear();
        return S_OK;
    });
}

HRESULT clsFDTComm::OnTransactionResponse(BSTR invokeId, BSTR response)
{
    return HostEntryPoint([&] {
        QueueResponse(jidTransactionResponse, invokeId, response);
        return S_OK;
    });
}

HRESULT clsFDTComm::OnAbort(BSTR communicationReference)
{
    // Empties the queue and the pending slot, tells each dropped module job that it was aborted,
    // and then passes the abort to the wrapper's callback, returning its HRESULT. Jobs in
    // m_SuspendedJobs are kept.
    return HostEntryPoint([&] {
        const plat::CComPtr<clsFDTComm> keep(this);
        m_CommunicationReference.clear();
        // The jobs are collected and the queue emptied before any client is told. A job that a
        // client queues while it is being told therefore stays queued.
        std::vector<FdtCommJobPtr> dropped;
        for (const auto& entry : m_Jobs)
            dropped.push_back(entry.value);
        m_Jobs.Clear();
        if (m_PendingJob)
            dropped.push_back(std::exchange(m_PendingJob, nullptr));
        // A module's job that goes unanswered would keep the module waiting.
        for (const FdtCommJobPtr& job : dropped)
            TellAborted(*job);
        if (m_Callback)
            return m_Callback->OnAbort(communicationReference);
        return S_OK;
    });
}

// Only jobs with UserData, that is module jobs, are told here; the text is put before the status.
// The wrapper learns of the abort through its own OnAbort.
void clsFDTComm::TellAborted(const clsFdtCommJob& job)
{
    if (!job.UserData)
        return;
    const plat::CBstr text(kAbortedText);
    job.UserData->putText(text.Get());
    job.UserData->putStatus(kStatusFailed);
}

// ---- Offered to the host ------------------------------------------------

void clsFDTComm::putref_CommunicationDTM(IFdtCommunication* channel)
{
    // A null channel detaches every communication server. The servers are collected first, so the
    // loop does not walk m_CommServers itself, which RemoveCommServer changes.
    m_Communicator = channel;
    if (channel)
        return;
    std::vector<plat::CComPtr<ICommServerJobs>> servers;
    for (const auto& entry : m_CommServers)
        servers.push_back(entry.value);
    for (const plat::CComPtr<ICommServerJobs>& server : servers)
        server->DetachFromProxy();
}

// The exclusive time-out is a setting of the device type: it is read once,
// from the context of the wrapper that connects first.
bool clsFDTComm::EnsureContext()
{
    // Gives the cached answer once the context has been read. Without a callback, a wrapper
    // interface or a context, it returns False and tries again on the next connect. A device
    // without the setting gives -1, which TimerEvent ignores because it only uses a positive
    // exclusive time-out.
    if (m_ContextKnown || !m_Callback)
        return m_ContextKnown;
    const plat::CComPtr<IFDTCommWrapper> wrapper = m_Callback.As<IFDTCommWrapper>();
    if (!wrapper)
        return false;
    const auto context = TryWrapperRead(wrapper.Get(), &IFDTCommWrapper::get_KVXContext);
    if (!context || !*context)
        return false;
    m_ContextKnown = true;
    const plat::CComPtr<IDDInformation> information = WrapperRead(context->Get(), &IDDContext::get_Information);
    const std::u16string device = WrapperRead(information.Get(), &IDDInformation::get_DeviceName).Text();
    m_ExclusiveTimeout = LongOf(RegUtil_GetDtmSetting(device, u"ExclusiveCommunicationTimeout", plat::CVariant(-1)), -1);
    return true;
}

// Each server gets a freshly made GUID as its user id. Its jobs carry that id in UserID, which
// routes their responses to CompleteForServer.
HRESULT clsFDTComm::CreateCommServer(ISDKCommServer** server)
{
    return HostEntryPoint([&] {
        if (!server)
            return E_POINTER;
        *server = nullptr;
        plat::CComPtr<clsSDKCommServ> made = plat::CreateComObject<clsSDKCommServ>();
        if (!made)
            return E_OUTOFMEMORY;
        std::u16string userId = API32Helper_NewGuidString();
        if (userId.empty())
            throw EHostError(E_FAIL, kErrorSource, u"No user id could be made for a communication server");
        made->InitCommServer(userId, this);
        m_CommServers.Add(std::move(userId), plat::CComPtr<ICommServerJobs>(made.Get()));
        return made.As<ISDKCommServer>().CopyTo(server);
    });
}

// The server is held across its removal so that it is still alive for DetachFromProxy.
void clsFDTComm::RemoveCommServer(std::u16string_view userId)
{
    const plat::CComPtr<ICommServerJobs>* found = m_CommServers.Find(userId);
    if (!found)
        return;
    const plat::CComPtr<ICommServerJobs> server = *found;
    m_CommServers.Remove(userId);
    server->DetachFromProxy();
}

// The sink is what CallChannel hands to the channel's ConnectRequest. If the sink is a model
// provider, its system tag becomes the tag of every error document; otherwise the previous tag
// stays.
void clsFDTComm::SetChannelEventSink(IFdtCommunicationEvents* sink)
{
    m_ChannelEventSink = sink;
    if (const auto provider = plat::CComPtr<IFdtCommunicationEvents>(sink).As<IFdtModelProvider>()) {
        plat::CBstr tag;
        if (SUCCEEDED(provider->get_systemTag(tag.Out())))
            m_SystemTag = tag.Text();
    }
}

void clsFDTComm::AddJob(const FdtCommJobPtr& job)
{
    FdtCommJobsAdd(job, job->InvokeID);
    Signal(job->InvokeID);
}

// Removes the queued job, drops the pending request if it has the same id, and signals the next
// job. When nothing is pending, the call only removes.
void clsFDTComm::DeleteJob(std::u16string_view invokeId)
{
    FdtCommJobsRemove(invokeId);
    if (!m_PendingJob)
        return;
    if (m_PendingJob->InvokeID == invokeId)
        DropPendingJob();
    TriggerNextJob();
}

// The job is looked for in the live queue first and then among the parked jobs.
void clsFDTComm::AbortCommJob(std::u16string_view invokeId)
{
    if (!m_Jobs.Remove(invokeId))
        m_SuspendedJobs.Remove(invokeId);
}

void clsFDTComm::RegisterCommServer(std::u16string userId, ICommServerJobs* server)
{
    m_CommServers.Add(std::move(userId), plat::CComPtr<ICommServerJobs>(server));
}

// ---- Job lists ----------------------------------------------------------

void clsFDTComm::FdtCommJobsAdd(const FdtCommJobPtr& job, const std::u16string& key)
{
    // A job that cannot be added is only traced. Its caller still signals its key, which
    // GetNextJob may answer with another queued job.
    try {
        m_Jobs.Add(key, job);
    } catch (const EHostError& error) {
        Trace(u"Could not add external communication Job for InvokeID: ", key, u"\n", error.Description());
    }
}

void clsFDTComm::FdtCommJobsRemove(std::u16string_view key)
{
    m_Jobs.Remove(key);
}

void clsFDTComm::FdtSuspendedCommJobsAdd(const FdtCommJobPtr& job, const std::u16string& key)
{
    try {
        m_SuspendedJobs.Add(key, job);
    } catch (const EHostError& error) {
        Trace(u"Could not add external communication Job for InvokeID: ", key, u"\n", error.Description());
    }
}

// Appends every queued job after the parked ones and swaps the lists. With A and B parked and C
// queued, m_Jobs becomes A, B, C and m_SuspendedJobs ends empty.
void clsFDTComm::ResumeFdtSuspendedCommJobs()
{
    while (!m_Jobs.Empty()) {
        const FdtCommJobPtr job = m_Jobs.First();
        const std::u16string key = m_Jobs.FirstKey();
        FdtSuspendedCommJobsAdd(job, key);
        m_Jobs.Remove(key);
    }
    m_Jobs.Swap(m_SuspendedJobs);
}

// Signals the first queued job's id and returns that job, or null on an empty queue.
FdtCommJobPtr clsFDTComm::TriggerNextJob()
{
    if (m_Jobs.Empty())
        return nullptr;
    FdtCommJobPtr first = m_Jobs.First();
    Signal(first->InvokeID);
    return first;
}

void clsFDTComm::Signal(const std::u16string& invokeId)
{
    // A failure to signal raises EHostError, which reaches SignalEvent's handler or the COM
    // caller.
    const HRESULT signalled = m_Async->Signal(plat::CVariant(invokeId));
    if (FAILED(signalled))
        throw EHostError(signalled, kErrorSource, u"The job cannot be signalled");
}

// Creates the job, adds it under `invokeId` and signals it, so the dispatcher treats it outside
// the current call.
FdtCommJobPtr clsFDTComm::QueueJob(std::int32_t id, std::u16string invokeId, plat::CBstr commFrame)
{
    auto job = std::make_shared<clsFdtCommJob>();
    job->Initialize(id, invokeId, std::move(commFrame));
    FdtCommJobsAdd(job, invokeId);
    Signal(invokeId);
    return job;
}

FdtCommJobPtr clsFDTComm::QueueResponse(std::int32_t id, BSTR invokeId, BSTR response)
{
    auto job = std::make_shared<clsFdtCommJob>();
    job->Initialize(id, BstrText(invokeId), plat::CBstr(plat::BstrView(response)));
    // The response is marked with the pending request's user id while it waits in the queue;
    // TreatResponse sets the user data again from the pending request when it treats it.
    if (m_PendingJob)
        job->UserID = m_PendingJob->UserID;
    FdtCommJobsAdd(job, job->InvokeID);
    Signal(job->InvokeID);
    return job;
}

void clsFDTComm::QueueAnswerOfQueuedRequest(const clsFdtCommJob& request, std::u16string response)
{
    auto job = std::make_shared<clsFdtCommJob>();
    // Maps a request id to its response id by the offset between connect request and connect
    // response. The disconnect and transaction ids must be separated by the same offset.
    job->Initialize(request.ID + (jidConnectResponse - jidConnectRequest), request.InvokeID, plat::CBstr(response));
    job->UserID = request.UserID;
    job->UserData = request.UserData;
    job->IsSynchronous = request.IsSynchronous;
    // Marks the answer so that TreatResponse delivers it without touching m_PendingJob, which
    // belongs to another request.
    job->answersQueuedRequest = true;
    FdtCommJobsAdd(job, job->InvokeID);
    Signal(job->InvokeID);
}

// ---- The dispatcher -----------------------------------------------------

void clsFDTComm::SignalEvent(std::u16string_view data)
{
    // A client called from here may drop the proxy.
    const plat::CComPtr<clsFDTComm> keep(this);
    Trace(u"m_Async_SignalEvent: ", data);
    // The trace names the treated job's id once one is chosen, and the signalled key before that.
    FdtCommJobPtr job;
    const auto treated = [&]() -> std::u16string_view { return job ? std::u16string_view(job->InvokeID) : data; };
    try {
        if (m_Jobs.Empty())
            return;
        job = GetNextJob(data);
        if (!job)
            return;
        Trace(u"Job Treatment for InvokeID: ", job->InvokeID);
        // A request is due when the signalled key is the first queued key (compared exactly or
        // ignoring case), or when it is special or a connect. Signalled "B" with A, B queued makes
        // B not due, and TreatJob signals A instead.
        const bool due = data == m_Jobs.FirstKey() || plat::EqualNoCase(data, m_Jobs.FirstKey()) || job->isSpecial ||
                         job->ID == jidConnectRequest;
        TreatJob(job, due);
    } catch (const EHostError& error) {
        Trace(u"Error while treating job for InvokeID: ", treated(), u"\n", error.Description());
    } catch (const std::exception&) {
        Trace(u"Error while treating job for InvokeID: ", treated());
    }
}

void clsFDTComm::TreatJob(const FdtCommJobPtr& job, bool due)
{
    // A parked or cancelled job uses up this signal.
    if (ParkForExclusiveOwner(job) || CancelOnClientsWord(job))
        return;
    // Without a channel or a callback the job simply stays queued.
    if (!m_Communicator || !m_Callback)
        return;
    switch (job->ID) {
    case jidConnectRequest:
    case jidDisconnectRequest:
    case jidTransactionRequest:
        Trace(u"job.id < jidConnectResponse, Number of Async Jobs: ", LONGLONG(m_Jobs.Count()));
        // A request goes out only when none is pending, and when it is due or an exclusive owner
        // exists (any request reaching here then belongs to the owner). Otherwise, with nothing
        // pending, the first queued job is signalled. With a request pending, this one waits for
        // TreatResponse to trigger the next.
        if (!m_PendingJob && (!m_ExclusiveUserID.empty() || due))
            SendRequest(job);
        else if (!m_PendingJob)
            TriggerNextJob();
        break;
    case jidConnectResponse:
    case jidDisconnectResponse:
    case jidTransactionResponse:
        Trace(u"job.id < jidRequestExclusive,  Number of Async Jobs: ", LONGLONG(m_Jobs.Count()));
        TreatResponse(job);
        break;
    case jidRequestExclusive:
    case jidReleaseExclusive:
        TreatExclusiveJob(job);
        break;
    default:
        break;
    }
}

FdtCommJobPtr clsFDTComm::GetNextJob(std::u16string_view key)
{
    // Without a wrapper no job can be chosen, so nothing moves before the first connect request.
    if (m_Jobs.Empty() || !m_Wrapper)
        return nullptr;
    const CheckConnectionState state = WrapperCheckState();
    switch (state) {
    case ccsWrongDevice:
    case ccsNoDevice:
        Trace(u"GetNextJob: WRONG DEVICE");
        return FailQueuedRequestsOfWrongDevice(key);
    case ccsChecked:
    // A connected channel takes the signalled job, or the first queued job when the key is no
    // longer queued.
    case ccsCheckInProgress: {
        Trace(u"We are connected, PDS is initialized");
        const FdtCommJobPtr* keyed = m_Jobs.Find(key);
        return keyed ? *keyed : m_Jobs.First();
    }
    default:
        break;
    }
    // In other states only the signalled job counts. A response is treated as it is, and a request
    // may be replaced by the first connect (while connecting) or the first special transaction
    // (while the directory is read); null means waiting.
    Trace(u"PDS is not initialized: ", LONGLONG(state));
    Trace(u"Request: ", key);
    const FdtCommJobPtr* keyed = m_Jobs.Find(key);
    if (!keyed)
        return nullptr;
    const FdtCommJobPtr& job = *keyed;
    if (!job->IsRequest())
        return job;
    const auto firstWhere = [this](auto&& wanted) -> FdtCommJobPtr {
        for (const auto& entry : m_Jobs)
            if (wanted(*entry.value))
                return entry.value;
        return nullptr;
    };
    if (state == ccsConnecting) {
        Trace(u"We must send ConnectRequest 1st");
        FdtCommJobPtr connect = firstWhere([](const clsFdtCommJob& queued) { return queued.ID == jidConnectRequest; });
        if (!connect)
            Trace(u"ConnectRequest not found");
        return connect;
    }
    if (state == ccsCheckRequest) {
        Trace(u"We must send commands for Reading Directory Service");
        FdtCommJobPtr special = firstWhere([](const clsFdtCommJob& queued) { return queued.isSpecial; });
        if (special)
            Trace(u"The 1st Special transaction find");
        else
            Trace(u"The Special transaction not find, waiting ... ", key);
        return special;
    }
    return job;
}

CheckConnectionState clsFDTComm::WrapperCheckState() const
{
    // A failed read raises EHostError instead of guessing a state.
    CheckConnectionState state = ccsInitial;
    const HRESULT read = m_Wrapper->get_CheckConnectionState(&state);
    if (FAILED(read))
        throw EHostError(read, kErrorSource, u"The connection-check state cannot be read");
    return state;
}

// With the wrong device, or none, at the channel nothing but a disconnect may
// go out. Each other queued request is answered with an error response of
// its own, which is forwarded to its client like every response; queued
// responses stay. Responses are treated first, so that the pending job ends
// before the disconnect request is sent.
FdtCommJobPtr clsFDTComm::FailQueuedRequestsOfWrongDevice(std::u16string_view key)
{
    // The jobs are copied first because FailJob adds answer jobs to m_Jobs while the loop runs.
    std::vector<FdtCommJobPtr> queued;
    for (const auto& entry : m_Jobs)
        queued.push_back(entry.value);
    FdtCommJobPtr disconnect;
    for (const FdtCommJobPtr& job : queued) {
        // Every queued job is marked, including responses and the disconnect request, which stays
        // queued to be sent.
        job->errorCode = -1;
        job->errorDesc = kWrongDeviceText;
        if (job->ID == jidDisconnectRequest) {
            disconnect = job;
            continue;
        }
        if (job->IsResponse())
            continue;
        FdtCommJobsRemove(job->InvokeID);
        FailJob(job);
    }
    // The signalled response comes first, then any queued response (including the error answers
    // just queued), and the disconnect, or null, last.
    if (const FdtCommJobPtr* keyed = m_Jobs.Find(key); keyed && (*keyed)->IsResponse())
        return *keyed;
    for (const auto& entry : m_Jobs)
        if (entry.value->IsResponse())
            return entry.value;
    return disconnect;
}

bool clsFDTComm::ParkForExclusiveOwner(const FdtCommJobPtr& job)
{
    // Only requests of users other than the exclusive owner are parked, and this includes the
    // wrapper's jobs with an empty user id. Responses always pass, so exchanges already under way
    // can end.
    if (m_ExclusiveUserID.empty() || m_ExclusiveUserID == job->UserID || job->IsResponse())
        return false;
    FdtSuspendedCommJobsAdd(job, job->InvokeID);
    FdtCommJobsRemove(job->InvokeID);
    if (!m_Jobs.Empty())
        TriggerNextJob();
    return true;
}

bool clsFDTComm::CancelOnClientsWord(const FdtCommJobPtr& job)
{
    // Only module jobs with user data can be cancelled. A status that cannot be read is taken as
    // no cancel.
    if (job->UserID.empty() || !job->UserData)
        return false;
    LONG status = 0;
    if (FAILED(job->UserData->getStatus(&status)) || status != kStatusCancelRequested)
        return false;
    // A cancelled pending request frees the slot at once. A response that still arrives for it
    // then finds a different pending job, or none.
    if (m_PendingJob && m_PendingJob->InvokeID == job->InvokeID)
        DropPendingJob();
    // A server's job is completed through the server, which reads the status itself; any other
    // module is told that its job failed.
    if (m_CommServers.Exists(job->UserID))
        CompleteForServer(job);
    else
        job->UserData->putStatus(kStatusFailed);
    FdtCommJobsRemove(job->InvokeID);
    if (!m_Jobs.Empty())
        TriggerNextJob();
    return true;
}

void clsFDTComm::SendRequest(const FdtCommJobPtr& job)
{
    // Pending before the channel is called: a response that the channel
    // delivers from inside the call finds its request.
    job->TimeStamp = plat::CClock::TickCount();
    m_PendingJob = job;
    Trace(u"Set m_PendingJob = job, invokeid", job->InvokeID);
    // The request leaves the queue for good: from here it is answered only through FailJob or the
    // channel's response.
    FdtCommJobsRemove(job->InvokeID);
    // A transaction without a communication reference fails with -2 before the channel is called.
    // Because the job is pending, FailJob queues its error response like a channel response.
    if (job->ID == jidTransactionRequest && m_CommunicationReference.empty()) {
        job->errorCode = -2;
        job->errorDesc = modStdResources_GetStdText(idErrCommunicationReferenceEmpty);
        FailJob(job);
        return;
    }
    VARIANT_BOOL accepted = VARIANT_FALSE;
    const HRESULT called = CallChannel(*job, accepted);
    if (FAILED(called)) {
        plat::SErrorDetails details;
        plat::TakeErrorDetails(details);
        Trace(u"FAILED: 0x", plat::HexOfNumber(static_cast<std::uint32_t>(called)), u", ", details.description);
        // The HRESULT itself becomes the error code, and the message adds the channel's error
        // description to the standard text.
        job->errorCode = static_cast<std::int32_t>(called);
        job->errorDesc = RequestFailedText(job->ID) + u" : " + details.description;
        FailJob(job);
    } else if (accepted == VARIANT_FALSE) {
        Trace(u"FAILED: Return value FALSE");
        job->errorCode = -1;
        job->errorDesc = RequestFailedText(job->ID);
        FailJob(job);
    }
}

HRESULT clsFDTComm::CallChannel(const clsFdtCommJob& job, VARIANT_BOOL& accepted)
{
    const plat::CBstr invokeId(job.InvokeID);
    const BSTR document = job.CommFrame.Get();
    // The channel is held for the call, so replacing m_Communicator during the call does not
    // release it.
    const plat::CComPtr<IFdtCommunication> channel = m_Communicator;
    switch (job.ID) {
    case jidConnectRequest: {
        Trace(u"m_Communicator.ConnectRequest(", job.InvokeID, u")");
        // Connects always name the DP-V1 protocol and hand the channel this proxy's event sink.
        const plat::CBstr protocol(fdt::kProfibusDpV1ProtocolId);
        return channel->ConnectRequest(m_ChannelEventSink, invokeId.Get(), protocol.Get(), document,
                                       &accepted);
    }
    case jidDisconnectRequest:
        Trace(u"m_Communicator.DisconnectRequest(", job.InvokeID, u")");
        return channel->DisconnectRequest(invokeId.Get(), document, &accepted);
    default:
        Trace(u"m_Communicator.TransactionRequest(", job.InvokeID, u")");
        return channel->TransactionRequest(invokeId.Get(), document, &accepted);
    }
}

void clsFDTComm::TreatResponse(const FdtCommJobPtr& response)
{
    // Delivers a response to its wrapper or server, ends the exchange it answers, and signals the
    // next job.
    FdtCommJobsRemove(response->InvokeID);
    // An answer to a request that was never sent goes to its own client and leaves the pending
    // request alone.
    if (response->answersQueuedRequest) {
        if (response->UserID.empty())
            ForwardToCallback(*response);
        else
            CompleteForServer(response);
        TriggerNextJob();
        return;
    }
    // The pending request is held in `answered` so that its user data can follow the response and
    // the slot can be checked afterwards.
    const FdtCommJobPtr answered = m_PendingJob;
    try {
        if (answered && !answered->UserID.empty()) {
            response->UserData = answered->UserData;
            response->UserID = answered->UserID;
            response->IsSynchronous = answered->IsSynchronous;
            CompleteForServer(response);
        } else {
            ForwardToCallback(*response);
        }
    } catch (const EHostError& error) {
        // The client's failure is its own: the queue goes on.
        Trace(u"Error while treating job for InvokeID: ", response->InvokeID, u"\n", error.Description());
    }
    // A response treated inside the client's handler may already have ended
    // this exchange and sent the next request, which stays pending.
    if (m_PendingJob == answered)
        DropPendingJob();
    // The next job is signalled even when delivery failed.
    TriggerNextJob();
}

void clsFDTComm::ForwardToCallback(const clsFdtCommJob& response)
{
    const plat::CBstr invokeId(response.InvokeID);
    const BSTR document = response.CommFrame.Get();
    // The callback is held so that a new connect replacing m_Callback during the call does not
    // release it.
    const plat::CComPtr<IFdtCommunicationEvents> callback = m_Callback;
    HRESULT forwarded = S_OK;
    switch (response.ID) {
    case jidConnectResponse:
        Trace(u"m_Callback.OnConnectResponse(", response.InvokeID, u")");
        forwarded = callback->OnConnectResponse(invokeId.Get(), document);
        break;
    case jidDisconnectResponse:
        Trace(u"m_Callback.OnDisconnectResponse(", response.InvokeID, u")");
        forwarded = callback->OnDisconnectResponse(invokeId.Get(), document);
        break;
    default:
        Trace(u"m_Callback.OnTransactionResponse(", response.InvokeID, u")");
        forwarded = callback->OnTransactionResponse(invokeId.Get(), document);
        break;
    }
    // A failing callback becomes an EHostError carrying the callback's own error source and
    // description.
    if (FAILED(forwarded)) {
        plat::SErrorDetails details;
        plat::TakeErrorDetails(details);
        throw EHostError(forwarded, details.source, details.description);
    }
}

void clsFDTComm::TreatExclusiveJob(const FdtCommJobPtr& job)
{
    FdtCommJobsRemove(job->InvokeID);
    // A release from anyone but the owner is only traced. The owner's release resumes the parked
    // jobs in front of those queued since.
    if (job->ID == jidReleaseExclusive) {
        if (job->UserID != m_ExclusiveUserID) {
            Trace(job->UserID, u"Exclusive release failed");
            return;
        }
        m_ExclusiveUserID.clear();
        Trace(u"Exclusive released from ", job->UserID);
        ResumeFdtSuspendedCommJobs();
        TriggerNextJob();
        return;
    }
    Trace(u"Handling RequestExclusive [InvokeId:", job->InvokeID, u"] from ", job->UserID);
    // A request from an unknown user raises EHostError after the job has left the queue, so it is
    // not retried.
    if (!m_CommServers.Exists(job->UserID))
        throw EHostError(E_FAIL, kErrorSource, u"No communication server for " + job->UserID);
    if (job->UserData) {
        // Access is granted only when nobody holds it, so a repeated request by the owner is
        // refused too. A job without UserData cannot take access.
        const bool granted = m_ExclusiveUserID.empty();
        if (granted) {
            m_ExclusiveUserID = job->UserID;
            Trace(u"Exclusive given to ", job->UserID);
        } else {
            Trace(u"Exclusive failed for ", job->UserID);
        }
        job->UserData->putResult(plat::CVariant(granted));
    }
    CompleteForServer(job);
    TriggerNextJob();
}

void clsFDTComm::CompleteForServer(const FdtCommJobPtr& job)
{
    // The server may leave the proxy while it completes the job.
    if (const plat::CComPtr<ICommServerJobs>* found = m_CommServers.Find(job->UserID)) {
        const plat::CComPtr<ICommServerJobs> server = *found;
        server->CompleteJob(job);
    }
}

void clsFDTComm::TimerEvent()
{
    // Only a module's pending request that has not failed yet is timed. The error code set below
    // keeps later ticks from failing it again before its error response is treated.
    if (!m_PendingJob || m_PendingJob->UserID.empty() || m_PendingJob->errorCode != 0)
        return;
    const plat::CComPtr<clsFDTComm> keep(this);
    std::int32_t limit = m_Timeout;
    if (!m_ExclusiveUserID.empty() && m_ExclusiveTimeout > 0)
        limit = std::min(limit, m_ExclusiveTimeout);
    // Unsigned subtraction survives the tick count wrapping: a stamp of 0xFFFFFF00 and a current
    // count of 0x100 give 0x200 (512 ms).
    const std::uint32_t waited = plat::CClock::TickCount() - m_PendingJob->TimeStamp;
    if (waited <= static_cast<std::uint32_t>(limit))
        return;
    const FdtCommJobPtr job = m_PendingJob;
    job->errorCode = -3;
    job->errorDesc = kTimeoutText;
    try {
        FailJob(job);
    } catch (const EHostError& error) {
        Trace(u"Error while treating job for InvokeID: ", job->InvokeID, u"\n", error.Description());
    }
}

void clsFDTComm::FailJob(const FdtCommJobPtr& job)
{
    // Only requests fail; any other job is ignored. An error code of 0 gives an empty response
    // document.
    if (job->ID != jidConnectRequest && job->ID != jidDisconnectRequest && job->ID != jidTransactionRequest)
        return;
    std::u16string response = job->errorCode != 0 ? CommunicationErrorDocument(*job) : std::u16string();
    // A request that is not pending gets an answer job. The pending request is answered through
    // the same On*Response entry as a channel response, so TreatResponse ends its exchange and
    // QueueResponse copies its user id.
    if (job != m_PendingJob) {
        QueueAnswerOfQueuedRequest(*job, std::move(response));
        return;
    }
    const plat::CBstr invokeId(job->InvokeID);
    const plat::CBstr document(response);
    HRESULT queued = S_OK;
    if (job->ID == jidConnectRequest)
        queued = OnConnectResponse(invokeId.Get(), document.Get());
    else if (job->ID == jidDisconnectRequest)
        queued = OnDisconnectResponse(invokeId.Get(), document.Get());
    else
        queued = OnTransactionResponse(invokeId.Get(), document.Get());
    if (FAILED(queued))
        throw EHostError(queued, kErrorSource, u"The error response cannot be queued");
}

std::u16string clsFDTComm::CommunicationErrorDocument(const clsFdtCommJob& job) const
{
    // The error code is written as a long into a byte stream, and its byte-array text with every
    // blank removed becomes the errorCode attribute.
    CByteStream code;
    code.PutLong(0, job.errorCode);
    std::u16string codeText = code.getByteArrayText();
    std::erase(codeText, u' ');
    // Built in one pass, so that no value's text is taken for a placeholder.
    return u"<?xml version=\"1.0\"?>\r\n"
           u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
           u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n"
           u"<fdt:CommunicationError communicationError=\"unknownError\" tag=\"" +
           xmlTools_Escape(m_SystemTag) + u"\" errorCode=\"" + codeText + u"\" descriptor=\"" +
           xmlTools_Escape(job.errorDesc) + u"\"/></FDT>";
}

void clsFDTComm::DropPendingJob()
{
    Trace(u"Set m_PendingJob = Nothing");
    // Frees the slot so that SendRequest may send the next request.
    m_PendingJob.reset();
}
