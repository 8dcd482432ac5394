#pragma once
// CSimulatedCommunication: the host's main communication object with the
// simulated DP-V1 device behind it, for the communication adaptor's mode 3
// (SetMainCommunicationObject). It works as the host's object does: for
// each transaction it asks the adaptor's callback sink for the request
// frame, has the device side answer by slot and index (CSimulatedDeviceSide:
// image, error responses, lost frames, exchange log), and gives the reply
// frame back through the sink's SetReplyFrame; the outcome (communication
// result, command response code) goes into the transaction it was handed.
//
// A synchronous run ends before ExecuteTransaction returns. An asynchronous
// run is taken (true) while the device is present and a sink is set; it
// ends later, posted on the thread's event loop, through the sink's
// AsyncExecuteTransactionEnd. Disconnect lets go of the runs still posted:
// they end nowhere.
//
// Booleans it answers are VARIANT_TRUE and VARIANT_FALSE; the device's
// presence is its connection: a missing device is not online and refuses
// every run.
#include "core/com/CommunicationInterfaces.h"
#include "devices/simulator/SimulatedDeviceSide.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"

#include <cstdint>
#include <map>

class CSimulatedCommunication final
    : public plat::CDispatchObject<CSimulatedCommunication, plat::CPlainRefCount, IDDCommunication> {
public:
    static const plat::CDispatchTable& DispatchTable();

    CSimulatedCommunication();
    ~CSimulatedCommunication() override;

    CSimulatedDeviceSide& Device() { return m_device; }
    // Asynchronous runs posted and not ended yet.
    std::size_t PendingCount() const { return m_pending.size(); }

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

private:
    // Whether the run succeeded; its outcome is in the transaction.
    bool Run(ICDDTransactionDef& transaction);
    void EndPosted(std::uint32_t run);

    struct SPendingRun {
        i_enumDDAccessType access = i_ddmaTOnline;
        plat::CComPtr<ICDDTransactionDef> transaction;
    };

    CSimulatedDeviceSide m_device;
    plat::CComPtr<IDDCommunicationCallBack> m_sink;
    plat::CComPtr<ICDDNamedVariantSet> m_addressDescription;
    i_enumCommunicationMode m_mode = i_kvxMDefault;
    std::map<std::uint32_t, SPendingRun> m_pending;
    std::uint32_t m_nextRun = 1;
};
