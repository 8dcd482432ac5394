/*
 * Passes a module's comm-server calls on to the host's comm server and sends its exclusive
 * requests and releases through the SDK manager. Bind sets the references once. RequestExclusive
 * keeps the module's status object and gives the manager this object as the reporter. Each report
 * is forwarded to the kept object, and putStatus then drops it on a final status or abandons the
 * exclusive request on a refusal.
 */
#include "sdk/TransparentCommServer.h"

#include "sdk/SDKManager.h"

const plat::CDispatchTable& TransparentCommServer::DispatchTable()
{
    return joinery::DispatchTableOf<TransparentCommServer, ISDKAsyncStatus>();
}

plat::CComPtr<TransparentCommServer> CreateTransparentCommServer()
{
    return plat::CreateComObject<TransparentCommServer>();
}

TransparentCommServer::~TransparentCommServer()
{
    // Only a bound server calls the manager: after Unbind m_manager is null, so a manager that has
    // ended is never called here.
    if (m_manager)
        m_manager->ForgetCommServer(this);
}

void* TransparentCommServer::FindInterface(REFIID iid)
{
    if (iid == ISDKCommServer::kIid)
        return static_cast<ISDKCommServer*>(this);
    return CObject::FindInterface(iid);
}

void TransparentCommServer::Bind(IDDContext* context, CSDKManager* manager, ISDKCommServer* hostServer)
{
    if (m_bound || !manager)
        return;
    m_bound = true;
    m_manager = manager;
    m_hostServer = hostServer;
    m_context = context;
    // A context whose GUI dispatcher cannot be had leaves m_gui empty, so AsynchronousTransaction
    // sends no signal.
    if (context && FAILED(context->get_DDDTMGUI(m_gui.Out())))
        m_gui.Reset();
}

void TransparentCommServer::Unbind()
{
    // The host comm server, kept status object and GUI dispatcher stay, so transactions still
    // reach the host; m_bound stays true, so Bind cannot bind again.
    m_manager = nullptr;
    m_context = nullptr;
}

// ---- ISDKCommServer ----

HRESULT TransparentCommServer::Attach(ISDKCommClient* client)
{
    return m_hostServer ? m_hostServer->Attach(client) : E_UNEXPECTED;
}

HRESULT TransparentCommServer::RequestExclusive(ISDKAsyncStatus* status)
{
    if (!m_manager || !m_hostServer)
        return E_UNEXPECTED;
    m_status = status;
    // The reports reach the module through this object, which watches them;
    // a module without a status object hears nothing.
    ISDKAsyncStatus* reports = status ? static_cast<ISDKAsyncStatus*>(this) : nullptr;
    // Holds a reference to this server while the manager's call runs, so a report or release
    // inside that call cannot end the object under it.
    const plat::CComPtr<TransparentCommServer> keep(this);
    return m_manager->RequestExclusive(m_hostServer.Get(), reports) ? S_OK : S_FALSE;
}

HRESULT TransparentCommServer::ReleaseExclusive()
{
    if (!m_manager || !m_hostServer)
        return E_UNEXPECTED;
    return m_manager->ReleaseExclusive(m_hostServer.Get()) ? S_OK : S_FALSE;
}

HRESULT TransparentCommServer::OnPreparedToReleaseCommServer()
{
    return m_hostServer ? m_hostServer->OnPreparedToReleaseCommServer() : E_UNEXPECTED;
}

HRESULT TransparentCommServer::Detach()
{
    return m_hostServer ? m_hostServer->Detach() : E_UNEXPECTED;
}

HRESULT TransparentCommServer::SynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData)
{
    return m_hostServer ? m_hostServer->SynchronousTransaction(status, protocolData) : E_UNEXPECTED;
}

HRESULT TransparentCommServer::AsynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData)
{
    if (!m_hostServer)
        return E_UNEXPECTED;
    // The copy keeps the dispatcher referenced for the duration of the signal.
    if (const plat::CComPtr<IDDGUI> gui = m_gui)
        gui->CommunicationSignal(i_kvxSInProgress, nullptr);
    return m_hostServer->AsynchronousTransaction(status, protocolData);
}

// ---- ISDKAsyncStatus ----

template <typename... P, typename... A>
HRESULT TransparentCommServer::Forward(HRESULT (ISDKAsyncStatus::*member)(P...), A&&... arguments)
{
    // The module may end the operation from inside the call.
    const plat::CComPtr<ISDKAsyncStatus> status = m_status;
    return status ? ((*status).*member)(std::forward<A>(arguments)...) : S_OK;
}

HRESULT TransparentCommServer::putArgument(VARIANT argument)
{
    return Forward(&ISDKAsyncStatus::putArgument, argument);
}

HRESULT TransparentCommServer::getArgument(VARIANT* argument)
{
    return argument ? Forward(&ISDKAsyncStatus::getArgument, argument) : E_POINTER;
}

HRESULT TransparentCommServer::putStatus(LONG status)
{
    // The module hears the status before OnExclusiveReport may drop its object or abandon the
    // request; the answer is S_OK whatever the module returns.
    Forward(&ISDKAsyncStatus::putStatus, status);
    OnExclusiveReport(status);
    return S_OK;
}

HRESULT TransparentCommServer::getStatus(LONG* status)
{
    return status ? Forward(&ISDKAsyncStatus::getStatus, status) : E_POINTER;
}

HRESULT TransparentCommServer::putText(BSTR text)
{
    return Forward(&ISDKAsyncStatus::putText, text);
}

HRESULT TransparentCommServer::getText(BSTR* text)
{
    return Forward(&ISDKAsyncStatus::getText, text);
}

HRESULT TransparentCommServer::putValue(VARIANT value)
{
    return Forward(&ISDKAsyncStatus::putValue, value);
}

HRESULT TransparentCommServer::getValue(VARIANT* value)
{
    return Forward(&ISDKAsyncStatus::getValue, value);
}

HRESULT TransparentCommServer::putResult(VARIANT result)
{
    return Forward(&ISDKAsyncStatus::putResult, result);
}

HRESULT TransparentCommServer::getResult(VARIANT* result)
{
    return Forward(&ISDKAsyncStatus::getResult, result);
}

void TransparentCommServer::OnExclusiveReport(LONG status)
{
    // A report of 5 or 6 drops the status object, so later reports answer S_OK without reaching
    // the module; a report of -1 keeps the object and tells the manager to abandon the host
    // server's exclusive request.
    if (status == kStatusCompleted || status == kStatusEnded)
        m_status.Reset();
    if (status == kStatusFailed && m_manager && m_hostServer)
        m_manager->AbandonExclusive(m_hostServer.Get());
}
