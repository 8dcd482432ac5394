// CKVXObserverManager: the arbitration of exclusive communication.
#include "sdk/KVXObserverManager.h"

#include "core/com/ProcessingModelInterfaces.h"

namespace {

// 1 while the host neither uploads nor downloads.
constexpr std::u16string_view kOnlineActionState = u"__KVX__ONLINEACTIONSTATE";
constexpr LONG kNoOnlineAction = 1;
constexpr std::int32_t kOnlineAccess = 0;

} // namespace

bool CKVXObserverManager::RequestExclusive(ISDKCommServer* server, ISDKAsyncStatus* status)
{
    if (!server)
        return true;
    m_exclusiveQueue.push_back({server, status});
    if (status)
        status->putStatus(kExclusiveQueued);
    return SendExclusiveRequest();
}

bool CKVXObserverManager::SendExclusiveRequest()
{
    // Inside a batch or a grant on this thread: the request stays queued and
    // the end of the next batch tries again.
    CProcessingLockGuard lock(Lock());
    if (!lock.Entered())
        return true;
    if (m_iExclusiveObserversUpdate != 0 || m_exclusiveOwner || m_exclusiveQueue.empty())
        return true;
    if (UploadOrDownloadRunning())
        return true;
    while (!m_exclusiveQueue.empty()) {
        const ExclusiveRequest request = std::move(m_exclusiveQueue.front());
        m_exclusiveQueue.pop_front();
        if (StillQueued(request))
            return GrantExclusive(request);
    }
    return true;
}

bool CKVXObserverManager::UploadOrDownloadRunning()
{
    if (!m_context)
        return false;
    plat::CComPtr<IDDProcessingModel> model;
    m_context->get_ProcessingModel(model.Out());
    if (!model)
        return false;
    // A missing or unreadable state lets the request go on.
    const std::optional<LONG> state = ReservedNumber(*model, kOnlineAccess, kOnlineActionState, false);
    return state && *state != kNoOnlineAction;
}

// A module that cancelled or ended its request meanwhile no longer reads 2.
bool CKVXObserverManager::StillQueued(const ExclusiveRequest& request)
{
    if (!request.status)
        return true;
    LONG status = 0;
    request.status->getStatus(&status);
    return status == kExclusiveQueued;
}

bool CKVXObserverManager::GrantExclusive(const ExclusiveRequest& request)
{
    m_exclusiveOwner = request.server;
    if (SUCCEEDED(request.server->RequestExclusive(request.status.Get())))
        return true;
    // Nobody would ever release a grant the module was told failed.
    AbandonExclusive(request.server.Get());
    if (request.status)
        request.status->putStatus(kExclusiveFailed);
    return false;
}

bool CKVXObserverManager::ReleaseExclusive(ISDKCommServer* server)
{
    if (!server || server != m_exclusiveOwner.Get())
        return false;
    if (FAILED(server->ReleaseExclusive()))
        return false;
    m_iExclusiveObserversUpdate = m_waitCycleSetting;
    m_exclusiveOwner.Reset();
    // A full cycle over every slot starts now: the marker goes to the back.
    if (m_iExclusiveObserversUpdate > 0 && !m_queue.MarkerAtFront()) {
        while (!m_queue.MarkerAtFront())
            m_queue.Advance();
        m_queue.Advance();
    }
    return true;
}

void CKVXObserverManager::AbandonExclusive(ISDKCommServer* server)
{
    if (server && server == m_exclusiveOwner.Get())
        m_exclusiveOwner.Reset();
}
