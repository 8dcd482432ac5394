#pragma once
// The SDK manager's neighbours as it meets them, for its tests: a context
// whose information names a bus type and a device and whose communication
// object answers IsOnline from a flag, and the DTM's SDK face, which
// answers the two path getters. Every other member answers E_NOTIMPL.
#include "core/com/HostInterfaces.h"
#include "core/com/ObjectShells.h"
#include "platform/com/Bstr.h"

#include <string>

DTM_DECLARE_SHELL(IDDInformation, IDDInformation_MEMBERS)
DTM_DECLARE_SHELL(IDtmSDK, IDtmSDK_MEMBERS)

class CSDKTestInformation final
    : public plat::CDispatchObject<CSDKTestInformation, plat::CPlainRefCount, dtm::CInterfaceShell<IDDInformation>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CSDKTestInformation, IDDInformation>();
    }

    HRESULT get_EDDType(i_enumBusType* result) override
    {
        *result = busType;
        return S_OK;
    }
    HRESULT get_DeviceName(BSTR* result) override
    {
        *result = plat::AllocBstr(deviceName);
        return S_OK;
    }

    i_enumBusType busType = i_kvxbTPB;
    std::u16string deviceName = u"PT-Test";
};

class CSDKTestCommunication final
    : public plat::CDispatchObject<CSDKTestCommunication, plat::CPlainRefCount,
                                   dtm::CInterfaceShell<IDDCommunication>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CSDKTestCommunication, IDDCommunication>();
    }

    HRESULT IsOnline(VARIANT_BOOL* result) override
    {
        *result = online ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    bool online = false;
};

class CSDKTestContext final
    : public plat::CDispatchObject<CSDKTestContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CSDKTestContext, IDDContext>();
    }

    HRESULT get_Information(IDDInformation** result) override { return information.CopyTo(result); }
    HRESULT get_Communication(IDDCommunication** result) override { return communication.CopyTo(result); }

    plat::CComPtr<CSDKTestInformation> information = plat::CreateComObject<CSDKTestInformation>();
    plat::CComPtr<CSDKTestCommunication> communication = plat::CreateComObject<CSDKTestCommunication>();
};

// GetInstanceRelatedPath answers "/projects/instance"; GetProjectRelatedPath
// fails with E_ACCESSDENIED, which the manager must pass on.
class CSDKTestDtm final
    : public plat::CDispatchObject<CSDKTestDtm, plat::CPlainRefCount, dtm::CInterfaceShell<IDtmSDK>> {
public:
    static constexpr char16_t kInstancePath[] = u"/projects/instance";

    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CSDKTestDtm, IDtmSDK>(); }

    HRESULT GetInstanceRelatedPath(BSTR* result) override
    {
        *result = plat::AllocBstr(kInstancePath);
        return S_OK;
    }
    HRESULT GetProjectRelatedPath(BSTR*) override { return E_ACCESSDENIED; }
};
