#pragma once
// CommSimConnector: the communication object over the outside communication
// simulator ("VEDA27RavoViredarez.CommunicationData" for the data object of
// one run, "VEDA27RavoViredarez.CommInterface" for the entry that starts
// it). The communication adaptor makes one on demand as its object of
// index 0. Each transaction goes to the simulator as a data object with the
// address description, the transaction and its request and reply frames
// (built by the callback sink); the response comes back into the
// transaction through the sink.
//
// A synchronous run waits in the caller's thread: it polls the run's status
// every 10 ms on the process clock, keeps the thread's loop moving between
// polls (so calls into this thread re-enter meanwhile) and signals
// i_kvxSPending after every 101 polls. A run the simulator does not finish
// within the timeout (60000 ms by default) ends as failed with
// i_BI_ABORT; an asynchronous run still open by then ends through the sink
// with i_BI_ABORT, and its late Finisched is ignored.
//
// The connector holds a counted reference on the sink it is given. Its
// connected flag only moves with the connection members; while it is clear
// every transaction is refused with the i_kvxSStopped signal. Booleans it
// answers are 1 and 0.
#include "core/com/CommunicationInterfaces.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/loop/EventLoop.h"

#include <map>

class CommSimConnector final
    : public plat::CDispatchObject<CommSimConnector, plat::CPlainRefCount, IDDCommunication, ISupportErrorInfo>,
      public joinery::CSecondDispatch<CommSimConnector, IEDDCommSilmulatorCallBack> {
    using CObject = plat::CDispatchObject<CommSimConnector, plat::CPlainRefCount, IDDCommunication, ISupportErrorInfo>;

public:
    static constexpr const char16_t* kDataClassName = u"VEDA27RavoViredarez.CommunicationData";
    static constexpr const char16_t* kEntryClassName = u"VEDA27RavoViredarez.CommInterface";
    static constexpr std::uint32_t kPollIntervalMs = 10;
    // Polls without an end before a pending signal goes out.
    static constexpr std::int32_t kPollsPerPendingSignal = 101;
    static constexpr std::uint32_t kDefaultTimeoutMs = 60000;
    static constexpr VARIANT_BOOL kTrue = static_cast<VARIANT_BOOL>(1);

    static const plat::CDispatchTable& DispatchTable();

    // Out of line, so that the module lock counted is always the core's.
    CommSimConnector();
    ~CommSimConnector() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    void putTimeoutMs(std::uint32_t timeoutMs) { m_timeoutMs = timeoutMs; }

    // IDDCommunication
    HRESULT Initialize(IDDCommunicationCallBack* callBack) override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect() override;
    HRESULT get_AddressDescription(ICDDNamedVariantSet** result) override;
    HRESULT put_AddressDescription(ICDDNamedVariantSet* value) override;
    HRESULT ExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef** transaction,
                               VARIANT_BOOL* result) override;
    HRESULT AsyncExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                    VARIANT_BOOL* result) override;
    HRESULT EstablishConnection(VARIANT_BOOL* result) override;
    HRESULT DisestablishConnection(VARIANT_BOOL* result) override;
    HRESULT IsOnline(VARIANT_BOOL* result) override;
    HRESULT get_CommunicationMode(i_enumCommunicationMode* result) override;
    HRESULT put_CommunicationMode(i_enumCommunicationMode value) override;

    // IEDDCommSilmulatorCallBack: the end of an asynchronous run; a
    // synchronous run's end changes nothing (its wait completes it).
    HRESULT Finisched(IEDDCommSilmulatorData** data) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

private:
    // An asynchronous run between its start and its end or timeout.
    struct SOpenRun {
        plat::CComPtr<ICDDTransactionDef> transaction;
        plat::CEventLoop::TimerId timer = 0;
    };

    void* FindInterface(REFIID iid) override;

    plat::CComPtr<IEDDCommSilmulatorData> Prepare(ICDDTransactionDef* transaction, enumCommandCallType callType);
    void Start(const plat::CComPtr<IEDDCommSilmulatorData>& data);
    bool TakeResponse(ICDDTransactionDef* transaction, IEDDCommSilmulatorData& data);
    enumCommandStatus StatusOf(IEDDCommSilmulatorData& data);
    // False (after the i_kvxSStopped signal) while not connected.
    bool AcceptsRuns(ICDDTransactionDef* transaction);
    void Signal(i_enumCommunicationSignal signal, ICDDTransactionDef* transaction);
    void EndRun(ICDDTransactionDef* transaction);
    void TimeOut(IEDDCommSilmulatorData* data);
    void CloseOpenRuns();

    plat::CComPtr<IDDCommunicationCallBack> m_sink;
    plat::CComPtr<ICDDNamedVariantSet> m_addressDescription;
    bool m_connected = true;
    i_enumCommunicationMode m_mode = i_kvxMDefault;
    std::uint32_t m_timeoutMs = kDefaultTimeoutMs;
    std::map<IEDDCommSilmulatorData*, SOpenRun> m_openRuns;
};

// The class-table entry of "Devlore.CommSimConnector".
const plat::SClassEntry& CommSimConnectorClassEntry();
