#pragma once
// clsSDKCommServ: the communication server that the FDT communication proxy
// (clsFDTComm) hands to one extension module through the SDK manager. The
// module's DP-V1 reads and writes become request documents queued as jobs
// of the proxy under the server's user id; when the proxy's dispatcher
// hands a response back (CompleteJob), its bytes and error bytes go into
// the module's protocol-data object and the outcome onto the module's
// status object:
//   2   accepted, the job is queued;
//   4   cancelled, the module had put 3 before the response came;
//   5   completed, with the result True (a response) or the answer to a
//       request for exclusive communication;
//   -1  failed, with a message.
// The server also asks the proxy for exclusive communication on the
// module's behalf and gives it back. It holds the proxy until it is
// detached from it; the proxy holds it in its list of servers.
#include "host/comm/CommServerJobs.h"
#include "platform/joinery/SDKCommServer.h"
#include "platform/joinery/SDKProtocolData.h"

#include <string>

class clsFDTComm;

class clsSDKCommServ final
    : public plat::CDispatchObject<clsSDKCommServ, plat::CPlainRefCount, ISDKCommServer, ICommServerJobs> {
public:
    static constexpr char16_t kErrorSource[] = u"clsSDKCommServ";
    // The values the server puts on a module's status object.
    static constexpr LONG kStatusAccepted = 2;
    static constexpr LONG kStatusCancelRequested = 3;
    static constexpr LONG kStatusCancelled = 4;
    static constexpr LONG kStatusCompleted = 5;
    static constexpr LONG kStatusFailed = -1;

    static const plat::CDispatchTable& DispatchTable();

    // ISDKCommServer
    HRESULT Attach(ISDKCommClient* client) override;
    HRESULT RequestExclusive(ISDKAsyncStatus* status) override;
    HRESULT ReleaseExclusive() override;
    HRESULT OnPreparedToReleaseCommServer() override;
    HRESULT Detach() override;
    HRESULT SynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData) override;
    HRESULT AsynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData) override;

    // For the proxy that makes the server.
    void InitCommServer(std::u16string userId, clsFDTComm* proxy);
    void CompleteJob(const FdtCommJobPtr& job) override;
    void DetachFromProxy() override;

    const std::u16string& UserID() const { return m_userId; }
    bool IsExclusive() const { return m_exclusive; }
    bool HasProxy() const { return static_cast<bool>(m_proxy); }

    // The response document of the job into the protocol data: the bytes
    // read or written back into ResponseData, the error code's bytes into
    // ErrorData ("-1" when the response names none). A response that does
    // not load, or whose bytes cannot be read, gives no data and the bytes
    // of -1, so that the module never takes it for a clean answer.
    static void ResponseToProtocolData(ISDKProtocolData& protocolData, const clsFdtCommJob& job);

private:
    FdtCommJobPtr BuildJob(ISDKAsyncStatus& status, const VARIANT& protocolData);
    FdtCommJobPtr BuildTransactionJob(ISDKAsyncStatus& status, ISDKProtocolData& data, LONG protocolType);
    void QueueRelease();
    void CompleteExclusiveRequest(ISDKAsyncStatus& status);
    FdtCommJobPtr NewJob(std::int32_t id) const;

    plat::CComPtr<ISDKCommClient> m_client;
    plat::CComPtr<clsFDTComm> m_proxy;
    std::u16string m_userId;
    bool m_exclusive = false;
};
