#pragma once
// An extension module (a non-visual SDK module or an extension panel) as
// the SDK manager drives it. Answers to the manager's questions: 1 or 2
// not yet, 3 ask again at once, any other value agreed.
#include "platform/joinery/SDKManager.h"

struct ISDKModule : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("02714967-C1ED-4140-97BC-017F1AA23D61");
    using Base = IDispatch;

    // Once, after creation; the function id is -1 for an SDK module.
    virtual HRESULT Initialize(BSTR id, LONG functionId, BSTR initialization, ISDKManager* manager) = 0;  // slot 7
    // Bus name "PROFIBUS", "HART" or "FF"; state 0 connected, 1 going offline, 2 offline.
    virtual HRESULT OnConnectionStatusChange(BSTR busName, LONG state) = 0;  // slot 8
    // Slot 9: a member the manager never calls.
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT QueryDestroyModule(BSTR id, LONG* answer) = 0;  // slot 10
    virtual HRESULT QueryDisconnect(LONG* answer) = 0;              // slot 11
    virtual HRESULT Disconnect() = 0;                               // slot 12
    virtual HRESULT LockGUI() = 0;                                  // slot 13
    virtual HRESULT UnlockGUI() = 0;                                // slot 14
    virtual HRESULT OnLanguageIDChange(BSTR language) = 0;          // slot 15
    // Slots 16 and 17: members the manager never calls.
    virtual HRESULT Reserved16() = 0;
    virtual HRESULT Reserved17() = 0;
    virtual HRESULT GetPersistentData(VARIANT* data) = 0;  // slot 18
    virtual HRESULT SetPersistentData(VARIANT data) = 0;   // slot 19

protected:
    ~ISDKModule() = default;
};

template <>
struct joinery::SDispatchOf<ISDKModule> {
    static constexpr std::u16string_view kName = u"ISDKModule";
    static CMemberList<ISDKModule> Members();
};
