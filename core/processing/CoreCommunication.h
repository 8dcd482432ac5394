#pragma once
// ICoreCommunication: the communication adaptor as the processing model and
// the builtins see it. It routes the transactions of commands by the
// communication mode: nowhere (the reply is taken as given), to the
// simulator, or to the host's main communication object.
#include "core/processing/CoreEnumerations.h"

class CDDNamedVariantSet;
class CDDTransactionDef;
class ILibraryContext;

class ICoreCommunication {
public:
    virtual ~ICoreCommunication() = default;

    // Component protocol: bound to the run-time context of one device instance.
    virtual void Initialize(ILibraryContext* core) = 0;
    virtual bool QueryDisconnect() = 0;
    virtual void Disconnect() = 0;

    // The adaptor's own set of named values that describe the device's
    // address (element "BusAddress"); it stays the adaptor's.
    virtual CDDNamedVariantSet* GetAddressDescription() = 0;
    virtual void SetAddressDescription(const CDDNamedVariantSet& description) = 0;

    // Synchronous: the transaction stays the caller's; its communication
    // result, command response code and reply values are written into it.
    // True when the exchange went through.
    virtual bool ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction) = 0;
    // Asynchronous: the adaptor takes the transaction over. True when it was
    // handed on; its end reaches the processing model later. False: nothing
    // was handed on and the transaction stays the caller's.
    virtual bool AsyncExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction) = 0;

    virtual bool EstablishConnection() = 0;
    virtual bool DisestablishConnection() = 0;
    // True while a device connection exists.
    virtual bool IsOnline() = 0;
    virtual void SetCommunicationMode(i_enumCommunicationMode mode) = 0;
    virtual i_enumCommunicationMode GetCommunicationMode() = 0;
};
