#pragma once
// CRecordingCoreCommunication: a communication adaptor for tests. It records
// every call and answers from its script (CCallRecorder), by default:
// QueryDisconnect, ExecuteTransaction, AsyncExecuteTransaction,
// EstablishConnection and DisestablishConnection true; IsOnline false;
// GetCommunicationMode the mode last set (i_kvxMDefault at first);
// GetAddressDescription its own set, a copy of the one last set.
// It never deletes a transaction: one handed over by AsyncExecuteTransaction
// stays in the call's objects for the test to take.
#include "core/processing/CoreCommunication.h"
#include "core/model/DDNamedVariantSet.h"
#include "testsupport/CallRecorder.h"

class CRecordingCoreCommunication : public ICoreCommunication, public CCallRecorder {
public:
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

private:
    CDDNamedVariantSet m_addressDescription;
    i_enumCommunicationMode m_mode = i_kvxMDefault;
};

// "{name=value, ...}" in the set's order, values as their text form.
std::string NamedValuesArg(const CDDNamedVariantSet& values);
