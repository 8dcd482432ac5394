#pragma once
// TransparentCommServer: the communication server an extension module gets
// from the SDK manager (ISDKManager::CreateCommunicationObject). The
// module's transactions go unchanged to the host's comm server behind it;
// its requests for exclusive communication go through the SDK manager to
// the observer manager, which grants them one at a time between its
// observer cycles and then passes them on to the host's comm server.
//
// For an exclusive request the server stands in for the module's status
// object: the observer manager and the host's comm server report to the
// server's own ISDKAsyncStatus face, which forwards every member to the
// module's status object and forgets that object at the first final status
// (5 or 6). A refusal (-1) is told to the manager as well, so that the
// arbitration does not wait for a release that the module, told of the
// failure, never makes.
//
// Faces: ISDKAsyncStatus (the identity) and ISDKCommServer (the one handed
// to the module). Bound once to (context, manager, host comm server). The
// host comm server and the context's GUI dispatcher are counted; the
// context and the manager are back references: the manager forgets its
// servers at its end (Unbind), and an unbound server refuses exclusive
// requests and releases.
#include "core/com/ContextInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/Joinery.h"
#include "platform/joinery/SecondDispatch.h"

class CSDKManager;

class TransparentCommServer final
    : public plat::CDispatchObject<TransparentCommServer, plat::CPlainRefCount, ISDKAsyncStatus>,
      public joinery::CSecondDispatch<TransparentCommServer, ISDKCommServer> {
    using CObject = plat::CDispatchObject<TransparentCommServer, plat::CPlainRefCount, ISDKAsyncStatus>;

public:
    // The final statuses of an operation; the kept status object goes
    // after either.
    static constexpr LONG kStatusCompleted = 5;
    static constexpr LONG kStatusEnded = 6;
    // A request refused or failed.
    static constexpr LONG kStatusFailed = -1;

    static const plat::CDispatchTable& DispatchTable();

    ~TransparentCommServer() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // Once: a bound server, or a null manager, leaves the call without
    // effect.
    void Bind(IDDContext* context, CSDKManager* manager, ISDKCommServer* hostServer);
    // The manager's end: the manager and the context are forgotten.
    void Unbind();
    bool IsBound() const { return m_manager != nullptr; }
    ISDKCommServer* HostServer() const { return m_hostServer.Get(); }
    bool HoldsStatusObject() const { return static_cast<bool>(m_status); }

    // ISDKCommServer. Without a host comm server (never bound) every member
    // answers E_UNEXPECTED.
    HRESULT Attach(ISDKCommClient* client) override;
    // S_OK when the request was taken (queued, or granted and accepted by
    // the host comm server); S_FALSE when the host comm server failed the
    // grant made within this call; E_UNEXPECTED without a manager.
    HRESULT RequestExclusive(ISDKAsyncStatus* status) override;
    // S_OK when this server held exclusive communication and gave it back.
    HRESULT ReleaseExclusive() override;
    HRESULT OnPreparedToReleaseCommServer() override;
    HRESULT Detach() override;
    HRESULT SynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData) override;
    // The GUI dispatcher hears that communication is in progress first.
    HRESULT AsynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData) override;

    // ISDKAsyncStatus: forwarded to the kept status object; without one
    // S_OK and nothing happens.
    HRESULT putArgument(VARIANT argument) override;
    HRESULT getArgument(VARIANT* argument) override;
    HRESULT putStatus(LONG status) override;
    HRESULT getStatus(LONG* status) override;
    HRESULT putText(BSTR text) override;
    HRESULT getText(BSTR* text) override;
    HRESULT putValue(VARIANT value) override;
    HRESULT getValue(VARIANT* value) override;
    HRESULT putResult(VARIANT result) override;
    HRESULT getResult(VARIANT* result) override;

private:
    void* FindInterface(REFIID iid) override;
    // A report on the exclusive request after it reached the module.
    void OnExclusiveReport(LONG status);
    template <typename... P, typename... A>
    HRESULT Forward(HRESULT (ISDKAsyncStatus::*member)(P...), A&&... arguments);

    plat::CComPtr<ISDKCommServer> m_hostServer;
    plat::CComPtr<ISDKAsyncStatus> m_status;
    plat::CComPtr<IDDGUI> m_gui;
    IDDContext* m_context = nullptr;
    CSDKManager* m_manager = nullptr;
    bool m_bound = false;
};

// A new, unbound server with its one reference.
plat::CComPtr<TransparentCommServer> CreateTransparentCommServer();
