#pragma once
// CCommunicationAdaptor: the core's communication component. The processing
// model and the builtins hand it the transactions of commands
// (ICoreCommunication); it routes each by the communication mode:
//
//   0, 1  nowhere: the reply variables are marked available as they are;
//   2     the simulator connector (index 0);
//   3     the host's main communication object (index 1), else the
//         connector, else as 0;
//   4     the main object, then the connector with the same wrapper; an
//         asynchronous end from the main object is replayed to the
//         connector instead of reaching the processing model.
//
// Each communication object gets a callback sink of its own (AsyncCallBack)
// through which it converts frames and ends asynchronous runs. The adaptor
// holds one reference on each sink; whoever keeps a sink takes its own.
//
// Transactions: ExecuteTransaction borrows the transaction and writes the
// outcome into it. The communication objects never see the caller's
// transaction object: they run a heap object that the registry deletes with
// its last wrapper (so an object may keep the wrapper beyond the call),
// which takes the transaction's contents over for the call without copying
// them and gives them back when the call ends (a copy of them when an
// object kept the run), with the communication result and command response
// code of the run that counts. AsyncExecuteTransaction takes it over
// exactly when it answers true; on false nothing was handed on and the
// transaction stays the caller's, undeleted and whole. What reaches the
// processing model's AsyncExecuteTransactionEnd is always a heap copy it
// takes over.
//
// The address description is the adaptor's set of named values; its
// "BusAddress" element mirrors the device description's bus-address
// variable: read from the offline store, pushed into the online store.
// Without a main object the adaptor reports connection changes itself.
#include "core/com/AsyncCallBack.h"
#include "core/com/CommunicationInterfaces.h"
#include "core/processing/CoreCommunication.h"
#include "platform/com/ComPtr.h"

#include <array>
#include <functional>
#include <memory>

class CDDDefinition;
class CObjectRegistry;

class CCommunicationAdaptor final : public ICoreCommunication, public IMainCommunicationHolder {
public:
    static constexpr std::int32_t kSimulatorIndex = 0;
    static constexpr std::int32_t kMainIndex = 1;
    static constexpr const char* kBusAddressName = "BusAddress";

    // Makes the simulator connector on demand; answers null when none can be
    // had. The default creates "Devlore.CommSimConnector" by class name.
    using ConnectorFactory = std::function<plat::CComPtr<IDDCommunication>()>;

    // Wrappers are made on `registry`, which the adaptor owns (closes when it
    // goes) when `ownsRegistry` is true.
    CCommunicationAdaptor(CObjectRegistry* registry, bool ownsRegistry);
    ~CCommunicationAdaptor() override;
    CCommunicationAdaptor(const CCommunicationAdaptor&) = delete;
    CCommunicationAdaptor& operator=(const CCommunicationAdaptor&) = delete;

    void putConnectorFactory(ConnectorFactory factory) { m_connectorFactory = std::move(factory); }

    void Initialize(ILibraryContext* core) override;
    bool QueryDisconnect() override;
    void Disconnect() override;
    CDDNamedVariantSet* GetAddressDescription() override;
    void SetAddressDescription(const CDDNamedVariantSet& description) override;
    bool ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction) override;
    bool AsyncExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction) override;
    bool EstablishConnection() override;
    bool DisestablishConnection() override;
    bool IsOnline() override;
    void SetCommunicationMode(i_enumCommunicationMode mode) override;
    i_enumCommunicationMode GetCommunicationMode() override;

    // Keeps `communication` (counted) as the main object, lets the previous
    // one go without disconnecting it, and hands it sink 1 and the address
    // description. The result of the last call made on it.
    HRESULT SetMainCommunicationObject(IDDCommunication* communication) override;

    // Entry points of the sinks.
    i_enumDDBuiltinResponses OnAsyncTransactionEnd(std::int32_t index, i_enumDDAccessType access,
                                                   ICDDTransactionDef* transaction);
    void OnCommunicationSignal(i_enumCommunicationSignal signal, ICDDTransactionDef* transaction);

    ILibraryContext* Core() const { return m_core; }
    CObjectRegistry* Registry() const { return m_registry; }
    bool IsInitialized() const { return m_core && m_addressDescription; }

private:
    bool FindBusAddressDefinition();
    void PushAddressDescription();
    void WriteOnlineBusAddress(const CDDCommonVariant& value);
    IDDCommunication* EnsureCommunication(std::int32_t index);
    void MarkReplyAvailable(CDDTransactionDef& transaction);
    bool EndWithoutTraffic(i_enumDDAccessType access, CDDTransactionDef* transaction);
    bool HandOn(IDDCommunication& communication, i_enumDDAccessType access, CDDTransactionDef* transaction);
    bool ConnectorAnswer(HRESULT (IDDCommunication::*member)(VARIANT_BOOL*));

    ILibraryContext* m_core = nullptr;
    std::unique_ptr<CDDDefinition> m_busAddressDefinition;
    plat::CComPtr<ICDDNamedVariantSet> m_addressDescription;
    CDDNamedVariantSet* m_addressSet = nullptr;
    i_enumCommunicationMode m_mode = i_kvxMDefault;
    std::array<plat::CComPtr<IDDCommunication>, 2> m_communication;
    std::array<plat::CComPtr<AsyncCallBack>, 2> m_sinks;
    CObjectRegistry* m_registry;
    bool m_ownsRegistry;
    ConnectorFactory m_connectorFactory;
};

// The core module's export: a new adaptor with an object registry of its
// own, null when it cannot be made. The caller deletes it.
extern "C" ICoreCommunication* GetCommunication();
