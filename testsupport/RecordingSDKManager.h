#pragma once
// CRecordingSDKManager: the SDK manager ("Sidecar.SDKManager") as a test
// double. A CRecordingSDKManager::CRegistration registers the class
// in-process while it lives and keeps every manager made meanwhile; each
// manager records its calls (CCallRecorder) with the objects passed.
// Initialize keeps no reference on the Context (the Context holds the
// manager) and answers done = TRUE. GetDocumentation records the function
// id and the print text it was given, and answers from its script: the
// text scripted as "printData" replaces the print text (none: untouched),
// done is the answer scripted for "GetDocumentation" (FALSE by default), and
// "GetDocumentation fails" (true) makes it answer E_FAIL. The other members
// record and answer S_OK without touching their out arguments. Of
// ISDKManagerCfg, SetDtm and SetCommModule record the object given (and
// keep no reference).
#include "core/com/ContextInterfaces.h"
#include "core/com/HostInterfaces.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "testsupport/CallRecorder.h"

#include <string>
#include <vector>

class CRecordingSDKManager final
    : public plat::CDispatchObject<CRecordingSDKManager, plat::CPlainRefCount, ISDK2StdCode>,
      public joinery::CSecondDispatch<CRecordingSDKManager, ISDKManagerCfg> {
    using CObject = plat::CDispatchObject<CRecordingSDKManager, plat::CPlainRefCount, ISDK2StdCode>;

public:
    class CRegistration {
    public:
        CRegistration();
        ~CRegistration();
        CRegistration(const CRegistration&) = delete;
        CRegistration& operator=(const CRegistration&) = delete;

        // The managers made while the registration lives, in order.
        const std::vector<plat::CComPtr<CRecordingSDKManager>>& Made() const;
        // Every call of every manager made from now on is also recorded in
        // the journal as "SDKManager.<call>" (null: no journal), so that a
        // test sees it in order with the calls of other doubles.
        void SetJournal(CCallRecorder* journal);

    private:
        DWORD m_cookie;
    };

    static const plat::CDispatchTable& DispatchTable();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }
    using CObject::GetIDsOfNames;
    using CObject::GetTypeInfo;
    using CObject::GetTypeInfoCount;
    using CObject::Invoke;

    CCallRecorder& Calls() { return m_calls; }

    HRESULT GetFunctions(BSTR* result, VARIANT_BOOL* done) override;
    HRESULT GetDocumentation(LONG functionId, BSTR* printData, VARIANT_BOOL* done) override;
    HRESULT GetPersistentData(VARIANT* data) override;
    HRESULT SetPersistentData(VARIANT data) override;
    HRESULT Initialize(IDDContext* context, VARIANT_BOOL* done) override;
    HRESULT StartActiveX(BSTR moduleProgId, LONG functionId, BSTR invokeId, ISDKUIContainer* container) override;
    HRESULT CloseActiveX(LONG functionId, BSTR invokeId) override;
    HRESULT Disconnecting() override;

    // ISDKManagerCfg
    HRESULT SetCommModule(ICommunicationSDK* module) override;
    HRESULT SetDtm(IDtmSDK* dtm) override;

private:
    void* FindInterface(REFIID iid) override;

    CCallRecorder m_calls;
};
