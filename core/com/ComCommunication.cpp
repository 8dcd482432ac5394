/*
 * Forwards each automation call of ComCommunication to the bound ICoreCommunication adaptor,
 * converting between wrappers, typed buffers and the adaptor's own objects. Bind stores the
 * adaptor, its main-communication holder, the registry for wrappers and the Context. Every later
 * call goes through WithAdaptor, which answers E_FAIL while unbound and runs the body inside
 * dtm::Guarded. The boolean queries share AnswerBool, and the two asynchronous runs share
 * StartCopy. The buffer members read the caller's bytes through ReadCommunicationBuffer before
 * anything reaches the adaptor.
 */
#include "core/com/ComCommunication.h"

#include "core/automation/Wrappers.h"
#include "core/com/CommunicationAdaptor.h"
#include "core/com/TypedBuffer.h"

#include <memory>
#include <stdexcept>

namespace {

// The object of a typed buffer that the caller keeps; throws for one that
// cannot be read (a null block with bytes counted included).
template <typename T>
void ReadCommunicationBuffer(dtm::TypedObjectHolder<T>& holder, LONG nbytes, const BYTE* bytes)
{
    // A null block passes only with a count of zero or less, which goes on to ReadFrom as it is;
    // e.g. (0, null) reaches ReadFrom, while (12, null) throws, and the caller's Guarded turns
    // that throw into a failing HRESULT.
    if (!bytes && nbytes > 0)
        throw std::invalid_argument("a buffer without bytes");
    holder.ReadFrom(nbytes, bytes);
}

// The adaptor's description, refreshed; throws when the adaptor has none
// (not initialised).
const CDDNamedVariantSet& AddressDescriptionOf(ICoreCommunication& adaptor)
{
    // The reference returned points into the adaptor, so it is valid only while the adaptor keeps
    // that description; both callers copy or serialise it at once.
    const CDDNamedVariantSet* description = adaptor.GetAddressDescription();
    if (!description)
        throw std::logic_error("the communication adaptor has no address description");
    return *description;
}

} // namespace

const plat::CDispatchTable& ComCommunication::DispatchTable()
{
    return joinery::DispatchTableOf<ComCommunication, IDDCommunication>();
}

ComCommunication::ComCommunication() = default;

ComCommunication::~ComCommunication()
{
    m_adaptor = nullptr;
}

// Adds the IDDCommunicationManage face, which comes from the second dispatch base, on top of what
// the base answers; any other iid goes to the base.
void* ComCommunication::FindInterface(REFIID iid)
{
    if (iid == IDDCommunicationManage::kIid)
        return static_cast<IDDCommunicationManage*>(this);
    return CObject::FindInterface(iid);
}

HRESULT ComCommunication::Bind(ICoreCommunication* adaptor, IMainCommunicationHolder* mainHolder,
                               CObjectRegistry* registry, IDDContext* context)
{
    // m_adaptor doubles as the bound flag: once it is set, any further Bind fails and the first
    // binding stays. The context may be null and is then not held.
    if (m_adaptor || !adaptor || !mainHolder || !registry)
        return E_FAIL;
    m_adaptor = adaptor;
    m_mainHolder = mainHolder;
    m_registry = registry;
    m_context = context;
    return S_OK;
}

HRESULT ComCommunication::Bind(CCommunicationAdaptor* adaptor, CObjectRegistry* registry, IDDContext* context)
{
    // The core's adaptor serves as both the ICoreCommunication and the IMainCommunicationHolder,
    // so the same pointer fills both slots.
    return Bind(adaptor, adaptor, registry, context);
}

template <typename Body>
HRESULT ComCommunication::WithAdaptor(Body&& body)
{
    // The binding is checked inside Guarded, so the body only ever sees a bound adaptor, and a
    // throw from the adaptor or from the body's own reading becomes a failing HRESULT instead of
    // leaving the COM call.
    return dtm::Guarded([&] {
        if (!m_adaptor)
            return E_FAIL;
        return body(*m_adaptor);
    });
}

template <typename Operation>
HRESULT ComCommunication::AnswerBool(VARIANT_BOOL* result, Operation&& operation)
{
    // The null check comes before the binding check, so a null out pointer answers E_POINTER even
    // on an unbound object.
    if (!result)
        return E_POINTER;
    return WithAdaptor([&](ICoreCommunication& adaptor) {
        *result = dtm::ToVariantBool(operation(adaptor));
        return S_OK;
    });
}

HRESULT ComCommunication::Initialize(IDDCommunicationCallBack*)
{
    // The callback is neither stored nor used; the call answers kInitializeResult at once, whether
    // or not the object is bound.
    return kInitializeResult;
}

HRESULT ComCommunication::QueryDisconnect(VARIANT_BOOL* result)
{
    return AnswerBool(result, [](ICoreCommunication& adaptor) { return adaptor.QueryDisconnect(); });
}

HRESULT ComCommunication::Disconnect()
{
    return WithAdaptor([](ICoreCommunication& adaptor) {
        adaptor.Disconnect();
        return S_OK;
    });
}

HRESULT ComCommunication::get_AddressDescription(ICDDNamedVariantSet** result)
{
    if (!result)
        return E_POINTER;
    return WithAdaptor([&](ICoreCommunication& adaptor) {
        // The unique_ptr owns the copy until a wrapper exists, so a throw or a failed wrap frees
        // it.
        auto copy = std::make_unique<CDDNamedVariantSet>(AddressDescriptionOf(adaptor));
        // The copy is passed both as the wrapped object and as its owner, so the wrapper frees it
        // when it goes, and changing it leaves the adaptor untouched.
        ICDDNamedVariantSet* wrapped = WrapCDDNamedVariantSet(copy.get(), m_registry, copy.get());
        if (!wrapped)
            return E_FAIL;
        // Released only once the wrapper is known to hold the copy, so ownership passes over
        // exactly once.
        copy.release();
        *result = wrapped;
        return S_OK;
    });
}

HRESULT ComCommunication::put_AddressDescription(ICDDNamedVariantSet* value)
{
    return WithAdaptor([&](ICoreCommunication& adaptor) {
        // A null or foreign wrapper unwraps to null and answers E_FAIL without calling the
        // adaptor.
        const CDDNamedVariantSet* description = Unwrap(value);
        if (!description)
            return E_FAIL;
        adaptor.SetAddressDescription(*description);
        return S_OK;
    });
}

HRESULT ComCommunication::ExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef** transaction,
                                             VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return WithAdaptor([&](ICoreCommunication& adaptor) {
        // A null pointer-to-pointer and a null or foreign wrapper both end as null here. Otherwise
        // the adaptor runs on the caller's own object, which is how its results reach the wrapper.
        CDDTransactionDef* run = transaction ? Unwrap(*transaction) : nullptr;
        if (!run)
            return E_FAIL;
        *result = dtm::ToVariantBool(adaptor.ExecuteTransaction(access, run));
        return S_OK;
    });
}

HRESULT ComCommunication::StartCopy(i_enumDDAccessType access, const CDDTransactionDef& transaction,
                                    VARIANT_BOOL* result)
{
    // The caller's transaction is never handed over, only this copy. If the adaptor declines
    // (false), the unique_ptr frees the copy when the call ends; otherwise it is released to the
    // adaptor.
    auto copy = std::make_unique<CDDTransactionDef>(transaction);
    // m_adaptor is not checked here because both callers run this inside WithAdaptor, which has
    // already refused an unbound object.
    const bool handedOn = m_adaptor->AsyncExecuteTransaction(access, copy.get());
    if (handedOn)
        copy.release();
    *result = dtm::ToVariantBool(handedOn);
    return S_OK;
}

HRESULT ComCommunication::AsyncExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                                  VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return WithAdaptor([&](ICoreCommunication&) {
        // The adaptor argument goes unused because StartCopy reaches m_adaptor itself; the lambda
        // is still needed for the binding check and the exception guard.
        const CDDTransactionDef* run = Unwrap(transaction);
        return run ? StartCopy(access, *run, result) : E_FAIL;
    });
}

HRESULT ComCommunication::EstablishConnection(VARIANT_BOOL* result)
{
    return AnswerBool(result, [](ICoreCommunication& adaptor) { return adaptor.EstablishConnection(); });
}

HRESULT ComCommunication::DisestablishConnection(VARIANT_BOOL* result)
{
    return AnswerBool(result, [](ICoreCommunication& adaptor) { return adaptor.DisestablishConnection(); });
}

HRESULT ComCommunication::IsOnline(VARIANT_BOOL* result)
{
    return AnswerBool(result, [](ICoreCommunication& adaptor) { return adaptor.IsOnline(); });
}

HRESULT ComCommunication::get_CommunicationMode(i_enumCommunicationMode* result)
{
    if (!result)
        return E_POINTER;
    return WithAdaptor([&](ICoreCommunication& adaptor) {
        *result = adaptor.GetCommunicationMode();
        return S_OK;
    });
}

HRESULT ComCommunication::put_CommunicationMode(i_enumCommunicationMode value)
{
    return WithAdaptor([&](ICoreCommunication& adaptor) {
        adaptor.SetCommunicationMode(value);
        return S_OK;
    });
}

HRESULT ComCommunication::GetAddressDescription(LONG* resultBytes, BYTE** result)
{
    if (!result)
        return E_POINTER;
    return WithAdaptor([&](ICoreCommunication& adaptor) {
        // Serialize writes the block and its size straight into the caller's out arguments.
        dtm::TypedBuffer<CDDNamedVariantSet> buffer(false);
        buffer.Serialize(AddressDescriptionOf(adaptor), resultBytes, result);
        return S_OK;
    });
}

HRESULT ComCommunication::SetAddressDescription(LONG descriptionBytes, BYTE* description)
{
    return WithAdaptor([&](ICoreCommunication& adaptor) {
        dtm::TypedObjectHolder<CDDNamedVariantSet> read;
        // An unreadable buffer throws here, before the adaptor is touched, so a bad buffer never
        // changes the description.
        ReadCommunicationBuffer(read, descriptionBytes, description);
        adaptor.SetAddressDescription(read.Get());
        return S_OK;
    });
}

HRESULT ComCommunication::ExecuteTransaction(i_enumDDAccessType access, LONG transactionBytes, BYTE* transaction,
                                             VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return WithAdaptor([&](ICoreCommunication& adaptor) {
        dtm::TypedObjectHolder<CDDTransactionDef> read;
        // The adaptor works on the holder's object, which ends with the lambda; the caller learns
        // only the boolean.
        ReadCommunicationBuffer(read, transactionBytes, transaction);
        *result = dtm::ToVariantBool(adaptor.ExecuteTransaction(access, &read.Get()));
        return S_OK;
    });
}

HRESULT ComCommunication::AsyncExecuteTransaction(i_enumDDAccessType access, LONG transactionBytes,
                                                  BYTE* transaction, VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return WithAdaptor([&](ICoreCommunication&) {
        dtm::TypedObjectHolder<CDDTransactionDef> read;
        ReadCommunicationBuffer(read, transactionBytes, transaction);
        // StartCopy copies the holder's object again, so the adaptor can keep its copy after the
        // holder goes at the end of the lambda.
        return StartCopy(access, read.Get(), result);
    });
}

HRESULT ComCommunication::SetMainCommunicationObject(IDDCommunication* communication)
{
    // The adaptor itself is unused, but an unbound object still answers E_FAIL, since m_mainHolder
    // is set only together with m_adaptor.
    return WithAdaptor([&](ICoreCommunication&) {
        if (!communication)
            return E_FAIL;
        m_mainHolder->SetMainCommunicationObject(communication);
        return S_OK;
    });
}
