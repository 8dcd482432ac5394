#pragma once
// ComCommunication: the automation face of a device instance's
// communication adaptor, for the host and the panels. Three faces:
// IDDCommunication (the adaptor's operations), IDDCommunicationMarshal (the
// same with the address description and the transaction as typed buffers,
// for the proxies of other threads) and IDDCommunicationManage (the host's
// main communication object).
//
// Every member answers E_FAIL when the adaptor throws or none is bound, and
// leaves its out arguments alone then. The caller's transaction objects are
// never taken over: an asynchronous run gets a copy, which the adaptor
// takes over when it hands it on and which is dropped when it does not.
// The object holds a counted reference on its Context, so that the adaptor
// it forwards to stays while the object lives.
#include "core/com/CommunicationInterfaces.h"
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/SecondDispatch.h"

class CCommunicationAdaptor;
class CObjectRegistry;
class ICoreCommunication;

class ComCommunication final
    : public plat::CDispatchObject<ComCommunication, plat::CPlainRefCount, IDDCommunication, IDDCommunicationMarshal>,
      public joinery::CSecondDispatch<ComCommunication, IDDCommunicationManage> {
    using CObject = plat::CDispatchObject<ComCommunication, plat::CPlainRefCount, IDDCommunication,
                                          IDDCommunicationMarshal>;

public:
    // What Initialize answers: a success code that is not S_OK.
    static constexpr HRESULT kInitializeResult = 50;

    static const plat::CDispatchTable& DispatchTable();

    // Out of line, so that the module lock counted is always the core's.
    ComCommunication();
    ~ComCommunication() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // Binds once to the adaptor's two faces; wrappers handed out are made on
    // `registry`. E_FAIL for a second binding or a missing face or registry.
    HRESULT Bind(ICoreCommunication* adaptor, IMainCommunicationHolder* mainHolder, CObjectRegistry* registry,
                 IDDContext* context);
    // Both faces of the core's adaptor.
    HRESULT Bind(CCommunicationAdaptor* adaptor, CObjectRegistry* registry, IDDContext* context);

    // IDDCommunication
    HRESULT Initialize(IDDCommunicationCallBack* callBack) override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect() override;
    // A copy of the adaptor's description, its own owner: changing it
    // changes nothing until it is put back.
    HRESULT get_AddressDescription(ICDDNamedVariantSet** result) override;
    HRESULT put_AddressDescription(ICDDNamedVariantSet* value) override;
    // The outcome is written into the transaction the wrapper holds; the
    // wrapper itself stays.
    HRESULT ExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef** transaction,
                               VARIANT_BOOL* result) override;
    HRESULT AsyncExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                    VARIANT_BOOL* result) override;
    HRESULT EstablishConnection(VARIANT_BOOL* result) override;
    HRESULT DisestablishConnection(VARIANT_BOOL* result) override;
    HRESULT IsOnline(VARIANT_BOOL* result) override;
    HRESULT get_CommunicationMode(i_enumCommunicationMode* result) override;
    HRESULT put_CommunicationMode(i_enumCommunicationMode value) override;

    // IDDCommunicationMarshal: buffers handed in stay the caller's; the
    // block handed out belongs to the caller. An unreadable buffer answers
    // E_FAIL and reaches nothing.
    HRESULT GetAddressDescription(LONG* resultBytes, BYTE** result) override;
    HRESULT SetAddressDescription(LONG descriptionBytes, BYTE* description) override;
    HRESULT ExecuteTransaction(i_enumDDAccessType access, LONG transactionBytes, BYTE* transaction,
                               VARIANT_BOOL* result) override;
    HRESULT AsyncExecuteTransaction(i_enumDDAccessType access, LONG transactionBytes, BYTE* transaction,
                                    VARIANT_BOOL* result) override;

    // IDDCommunicationManage: E_FAIL for a null object; the adaptor's own
    // result is dropped.
    HRESULT SetMainCommunicationObject(IDDCommunication* communication) override;

private:
    void* FindInterface(REFIID iid) override;

    template <typename Body>
    HRESULT WithAdaptor(Body&& body);
    template <typename Operation>
    HRESULT AnswerBool(VARIANT_BOOL* result, Operation&& operation);
    HRESULT StartCopy(i_enumDDAccessType access, const CDDTransactionDef& transaction, VARIANT_BOOL* result);

    ICoreCommunication* m_adaptor = nullptr;
    IMainCommunicationHolder* m_mainHolder = nullptr;
    CObjectRegistry* m_registry = nullptr;
    plat::CComPtr<IDDContext> m_context;
};
