#pragma once
// CRecordingSDKManager: the SDK manager ("Sidecar.SDKManager") as a test
// double. A CRecordingSDKManager::CRegistration registers the class
// in-process while it lives and keeps every manager made meanwhile; each
// manager records its calls (CCallRecorder) with the objects passed.
// Initialize keeps no reference on the Context (the Context holds the
// manager) and answers done = TRUE; the other members record and answer
// S_OK without touching their out arguments. Its ISDKManagerCfg face
// records the communication module and the DTM it is given, keeping
// neither (the real manager holds them uncounted).
#include "core/com/ContextInterfaces.h"
#include "core/com/SDKManagerInterfaces.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "testsupport/CallRecorder.h"

#include <vector>

class CRecordingSDKManager final
    : public plat::CDispatchObject<CRecordingSDKManager, plat::CPlainRefCount, ISDK2StdCode, ISDKManagerCfg> {
public:
    class CRegistration {
    public:
        CRegistration();
        ~CRegistration();
        CRegistration(const CRegistration&) = delete;
        CRegistration& operator=(const CRegistration&) = delete;

        // The managers made while the registration lives, in order.
        const std::vector<plat::CComPtr<CRecordingSDKManager>>& Made() const;

    private:
        DWORD m_cookie;
    };

    static const plat::CDispatchTable& DispatchTable();

    CCallRecorder& Calls() { return m_calls; }

    HRESULT GetFunctions(BSTR* result, VARIANT_BOOL* done) override;
    HRESULT GetDocumentation(LONG functionId, BSTR* printData, VARIANT_BOOL* done) override;
    HRESULT GetPersistentData(VARIANT* data) override;
    HRESULT SetPersistentData(VARIANT data) override;
    HRESULT Initialize(IDDContext* context, VARIANT_BOOL* done) override;
    HRESULT StartActiveX(BSTR moduleProgId, LONG functionId, BSTR invokeId, IDispatch* container) override;
    HRESULT CloseActiveX(LONG functionId, BSTR invokeId) override;
    HRESULT Disconnecting() override;

    HRESULT SetCommModule(ICommunicationSDK* module) override;
    HRESULT SetDtm(IDtmSDK* dtm) override;

private:
    CCallRecorder m_calls;
};
