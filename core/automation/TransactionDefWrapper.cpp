// CTransactionDefWrapper: ICDDTransactionDef over the record of one
// executed transaction: the command, the number of the transaction chosen
// and the outcome fields, which the communication side fills in.
#include "core/automation/WrapperMembers.h"

namespace {

class CTransactionDefWrapper final : public CPlainWrapper<CTransactionDefWrapper, ICDDTransactionDef> {
public:
    explicit CTransactionDefWrapper(CDDTransactionDef* record) : CPlainWrapper(record) {}

    HRESULT CompareToCDDTransactionDef(ICDDTransactionDef* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDTransactionDef& theirs) { return *Wrapped() == theirs; });
    }

    // The four setters store what they are given: a communication object
    // may report results beyond the builtin ones.
    HRESULT get_CommunicationResult(i_enumDDBuiltinResponses* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getCommunicationResult(); });
    }
    HRESULT put_CommunicationResult(i_enumDDBuiltinResponses value) override
    {
        return dtm::Put([&] { Wrapped()->putCommunicationResult(static_cast<enumDDBuiltinResponses>(value)); });
    }

    HRESULT get_CommandResponseCode(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getCommandResponseCode(); });
    }
    HRESULT put_CommandResponseCode(LONG value) override
    {
        return dtm::Put([&] { Wrapped()->putCommandResponseCode(value); });
    }

    HRESULT get_DeviceStatus(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getDeviceStatus(); });
    }
    HRESULT put_DeviceStatus(LONG value) override
    {
        return dtm::Put([&] { Wrapped()->putDeviceStatus(value); });
    }

    HRESULT get_CommunicationStatus(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getCommunicationStatus(); });
    }
    HRESULT put_CommunicationStatus(LONG value) override
    {
        return dtm::Put([&] { Wrapped()->putCommunicationStatus(value); });
    }

    HRESULT get_TransNumber(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getTransNumber(); });
    }

    // The record itself is the command: the same object, the same owner
    // (its CastToTransactionDef leads back here).
    HRESULT get_Command(ICDDCommand** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return static_cast<CDDCommand*>(Wrapped()); });
    }

    HRESULT get_ResponseCodesObjects(ICDDObjectSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getResponseCodesObjects(); });
    }
};

} // namespace

ICDDTransactionDef* WrapCDDTransactionDef(CDDTransactionDef* object, const SWrapBinding& binding)
{
    return MakeWrapper<CTransactionDefWrapper>(object, binding);
}
