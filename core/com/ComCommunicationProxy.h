#pragma once
// ComCommunicationProxy: the Context's communication object as a panel of
// another GUI thread meets it. Its GUI marshaler binds it to the
// communication object that the Context hands out; members without objects
// go to that target itself, the address description and the transactions
// through the target's IDDCommunicationMarshal face as typed buffers,
// which the proxy frees after the call. The face is asked for on every such
// call: a target without it makes those members answer E_FAIL while the
// others work.
//
// Each member answers the target's HRESULT; an unbound proxy, a null or
// foreign object argument, a buffer that cannot be written and an address
// description that cannot be read answer E_FAIL. The address description
// comes as a new wrapper over a new copy on the proxy's registry, its own
// owner; ExecuteTransaction sends a copy of the caller's transaction, which
// stays as it was (the caller gets the boolean result only).
//
// QueryInterface answers IUnknown and IDDCommunication. The proxy counts in
// the module's lock while it lives, holds its registry open (Hold) while
// bound and releases its target when it goes.
#include "core/com/CommunicationInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"

class CObjectRegistry;

class ComCommunicationProxy final
    : public plat::CDispatchObject<ComCommunicationProxy, plat::CPlainRefCount, IDDCommunication> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // Out of line, so that the module lock counted is always the core's.
    ComCommunicationProxy();
    ~ComCommunicationProxy() override;

    // Takes over the caller's reference on `communication` as the target;
    // address descriptions are wrapped on `registry`, which stays held
    // until the proxy goes. False for a null target; a second binding is
    // refused and keeps the first.
    bool Bind(IDDCommunication* communication, CObjectRegistry* registry);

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
    void* FindInterface(REFIID iid) override;

    template <typename Call>
    HRESULT ToTarget(Call&& call);
    template <typename Call>
    HRESULT ToMarshal(Call&& call);
    template <typename Call>
    HRESULT SendTransaction(ICDDTransactionDef* transaction, Call&& call);

    plat::CComPtr<IDDCommunication> m_target;
    CObjectRegistry* m_registry = nullptr;
};
