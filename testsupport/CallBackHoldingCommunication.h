#pragma once
// CCallBackHoldingCommunication: the host's main communication object as
// the core's communication adaptor meets it, for tests and fuzz targets
// (header-only). It keeps the callback and the address description that
// the adaptor hands it and lets go of them in Disconnect; QueryDisconnect
// and IsOnline answer True. Every other member answers E_NOTIMPL unless a
// derived class overrides it; the dispatch of this class serves the
// derived one's overrides too.
#include "core/com/ObjectShells.h"
#include "platform/joinery/InterfaceDispatch.h"

class CCallBackHoldingCommunication
    : public plat::CDispatchObject<CCallBackHoldingCommunication, plat::CPlainRefCount,
                                   dtm::CInterfaceShell<IDDCommunication>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CCallBackHoldingCommunication, IDDCommunication>();
    }

    HRESULT Initialize(IDDCommunicationCallBack* value) override
    {
        callBack = value;
        return S_OK;
    }
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT Disconnect() override
    {
        callBack.Reset();
        description.Reset();
        return S_OK;
    }
    HRESULT get_AddressDescription(ICDDNamedVariantSet** result) override { return description.CopyTo(result); }
    HRESULT put_AddressDescription(ICDDNamedVariantSet* value) override
    {
        description = value;
        return S_OK;
    }
    HRESULT IsOnline(VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }

    plat::CComPtr<IDDCommunicationCallBack> callBack;
    plat::CComPtr<ICDDNamedVariantSet> description;
};
