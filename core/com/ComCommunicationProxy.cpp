/*
 * Forwards IDDCommunication calls to a bound target, turning object arguments into typed buffers
 * that travel through the target's IDDCommunicationMarshal face. Bind adopts the target reference
 * and holds the registry. ToTarget checks the binding inside dtm::Guarded, and ToMarshal adds a
 * fresh query for the marshal face on each call. SendTransaction adds the unwrapping and
 * serialising of a transaction. Members without object arguments pass their out pointers straight
 * to the target, so null checks and answers are the target's own.
 */
#include "core/com/ComCommunicationProxy.h"

#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/AnswerNewObject.h"
#include "core/com/TypedBuffer.h"

#include <memory>
#include <stdexcept>

using dtm::Guarded;

namespace {

// The task-memory block of an out-argument, freed when the reading is done.
struct SReceivedBlock {
    SReceivedBlock() = default;
    // Copying is deleted so that a block is never freed twice.
    SReceivedBlock(const SReceivedBlock&) = delete;
    SReceivedBlock& operator=(const SReceivedBlock&) = delete;
    // CoTaskMemFree accepts null, so a call that failed or sent no block frees nothing. The struct
    // lives on the lambda's stack, so the block is freed on every path, throws included.
    ~SReceivedBlock() { CoTaskMemFree(bytes); }

    LONG nbytes = 0;
    BYTE* bytes = nullptr;
};

} // namespace

const plat::CDispatchTable& ComCommunicationProxy::DispatchTable()
{
    return joinery::DispatchTableOf<ComCommunicationProxy, IDDCommunication>();
}

ComCommunicationProxy::ComCommunicationProxy() = default;

ComCommunicationProxy::~ComCommunicationProxy()
{
    // The target goes first, then the Hold from Bind is balanced; a null registry was never held
    // and skips Unhold.
    m_target.Reset();
    if (m_registry)
        m_registry->Unhold();
}

void* ComCommunicationProxy::FindInterface(REFIID iid)
{
    // The base is not consulted, so only these two iids answer and every other one gets null.
    return iid == IUnknown::kIid || iid == IDDCommunication::kIid ? static_cast<IDDCommunication*>(this) : nullptr;
}

bool ComCommunicationProxy::Bind(IDDCommunication* communication, CObjectRegistry* registry)
{
    // The reference is adopted before the checks, so it is consumed even when Bind refuses: the
    // local CComPtr then releases it on return.
    auto given = plat::CComPtr<IDDCommunication>::Adopt(communication);
    if (m_target || !given)
        return false;
    m_target = std::move(given);
    m_registry = registry;
    // Held only when a registry is given; the destructor tests the same pointer before Unhold.
    if (m_registry)
        m_registry->Hold();
    return true;
}

template <typename Call>
HRESULT ComCommunicationProxy::ToTarget(Call&& call)
{
    return Guarded([&] {
        if (!m_target)
            return E_FAIL;
        return call(*m_target);
    });
}

template <typename Call>
HRESULT ComCommunicationProxy::ToMarshal(Call&& call)
{
    return ToTarget([&](IDDCommunication& target) {
        plat::CComPtr<IDDCommunicationMarshal> marshal;
        // A failure, a success code other than S_OK and a null result all answer E_FAIL. The
        // face's reference is released when marshal goes at the end of the call.
        if (target.QueryInterface(IDDCommunicationMarshal::kIid, marshal.OutVoid()) != S_OK || !marshal)
            return E_FAIL;
        return call(*marshal);
    });
}

template <typename Call>
HRESULT ComCommunicationProxy::SendTransaction(ICDDTransactionDef* transaction, Call&& call)
{
    return ToMarshal([&](IDDCommunicationMarshal& marshal) {
        const CDDTransactionDef* run = Unwrap(transaction);
        if (!run)
            return E_FAIL;
        // The buffer outlives the call below, so the target reads bytes that still exist; they are
        // freed once the lambda ends.
        dtm::TypedBuffer<CDDTransactionDef> buffer(true);
        buffer.Serialize(*run);
        return call(marshal, buffer.nbytes, buffer.bytes);
    });
}

HRESULT ComCommunicationProxy::Initialize(IDDCommunicationCallBack* callBack)
{
    // The simple members pass their arguments and the target's HRESULT through unchanged; the
    // proxy adds only the binding check and the exception guard.
    return ToTarget([&](IDDCommunication& target) { return target.Initialize(callBack); });
}

HRESULT ComCommunicationProxy::QueryDisconnect(VARIANT_BOOL* result)
{
    return ToTarget([&](IDDCommunication& target) { return target.QueryDisconnect(result); });
}

HRESULT ComCommunicationProxy::Disconnect()
{
    return ToTarget([](IDDCommunication& target) { return target.Disconnect(); });
}

HRESULT ComCommunicationProxy::get_AddressDescription(ICDDNamedVariantSet** result)
{
    if (!result)
        return E_POINTER;
    return ToMarshal([&](IDDCommunicationMarshal& marshal) {
        SReceivedBlock block;
        // A failing HRESULT from the target is returned as it is. Only a success without a block
        // is turned into a throw, which Guarded answers as a failure.
        const HRESULT got = marshal.GetAddressDescription(&block.nbytes, &block.bytes);
        if (FAILED(got))
            return got;
        if (!block.bytes)
            throw std::runtime_error("no address description came");
        dtm::TypedObjectHolder<CDDNamedVariantSet> read;
        // Reading happens before any object is made, so a block that cannot be read creates
        // nothing.
        read.ReadFrom(block.nbytes, block.bytes);
        // GetCopy gives an object apart from the holder, which ends with the lambda; the new
        // wrapper is made on the proxy's registry.
        return AnswerNewObject(result, read.GetCopy(), m_registry);
    });
}

HRESULT ComCommunicationProxy::put_AddressDescription(ICDDNamedVariantSet* value)
{
    return ToMarshal([&](IDDCommunicationMarshal& marshal) {
        const CDDNamedVariantSet* description = Unwrap(value);
        if (!description)
            return E_FAIL;
        dtm::TypedBuffer<CDDNamedVariantSet> buffer(true);
        buffer.Serialize(*description);
        return marshal.SetAddressDescription(buffer.nbytes, buffer.bytes);
    });
}

HRESULT ComCommunicationProxy::ExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef** transaction,
                                                  VARIANT_BOOL* result)
{
    // A null pointer-to-pointer becomes a null wrapper, which SendTransaction answers with E_FAIL.
    // The target runs the serialised copy, so nothing comes back into *transaction.
    return SendTransaction(transaction ? *transaction : nullptr,
                           [&](IDDCommunicationMarshal& marshal, LONG nbytes, BYTE* bytes) {
                               return marshal.ExecuteTransaction(access, nbytes, bytes, result);
                           });
}

HRESULT ComCommunicationProxy::AsyncExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                                       VARIANT_BOOL* result)
{
    return SendTransaction(transaction, [&](IDDCommunicationMarshal& marshal, LONG nbytes, BYTE* bytes) {
        return marshal.AsyncExecuteTransaction(access, nbytes, bytes, result);
    });
}

HRESULT ComCommunicationProxy::EstablishConnection(VARIANT_BOOL* result)
{
    return ToTarget([&](IDDCommunication& target) { return target.EstablishConnection(result); });
}

HRESULT ComCommunicationProxy::DisestablishConnection(VARIANT_BOOL* result)
{
    return ToTarget([&](IDDCommunication& target) { return target.DisestablishConnection(result); });
}

HRESULT ComCommunicationProxy::IsOnline(VARIANT_BOOL* result)
{
    return ToTarget([&](IDDCommunication& target) { return target.IsOnline(result); });
}

HRESULT ComCommunicationProxy::get_CommunicationMode(i_enumCommunicationMode* result)
{
    return ToTarget([&](IDDCommunication& target) { return target.get_CommunicationMode(result); });
}

HRESULT ComCommunicationProxy::put_CommunicationMode(i_enumCommunicationMode value)
{
    return ToTarget([&](IDDCommunication& target) { return target.put_CommunicationMode(value); });
}
