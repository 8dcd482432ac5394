#pragma once
// The SDK manager as extension modules and display controls see it:
// communication servers, object identities and observers, modules on
// request, description facts and processing, printing, paths and the GUI
// lock.
#include "platform/joinery/SDKCommServer.h"
#include "platform/joinery/SDKDDInformation.h"
#include "platform/joinery/SDKDDProcessing.h"
#include "platform/joinery/SDKObjectObserver.h"

struct ISDKManager : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("58E17120-F303-43E7-9E17-B8382344D251");
    using Base = IDispatch;

    virtual HRESULT CreateCommunicationObject(ISDKCommServer** server) = 0;                          // slot 7
    virtual HRESULT GetObjectObserver(ISDKDDObjectID* objectId, ISDKObjectObserver** observer) = 0;  // slot 8
    virtual HRESULT RequestModule(BSTR id, ISDKAsyncStatus* status) = 0;                             // slot 9
    virtual HRESULT DestroyModule(BSTR id, LONG* result) = 0;                                        // slot 10
    virtual HRESULT get_DDInformation(ISDKDDInformation2** information) = 0;                         // slot 11
    virtual HRESULT get_DDProcessing(ISDKDDProcessing** processing) = 0;                             // slot 12
    // A non-zero offline flag names the offline store.
    virtual HRESULT GetObjectID(LONG offline, BSTR name, ISDKDDObjectID** objectId) = 0;  // slot 13
    virtual HRESULT FdtPrint(BSTR text, IUnknown* caller) = 0;                            // slot 14
    // Not implemented by the manager: E_NOTIMPL whatever it is given.
    virtual HRESULT Print(VARIANT document) = 0;                 // slot 15
    virtual HRESULT GetInstanceRelatedPath(BSTR* path) = 0;      // slot 16
    virtual HRESULT GetProjectRelatedPath(BSTR* path) = 0;       // slot 17
    virtual HRESULT LockGUI() = 0;                               // slot 18
    virtual HRESULT UnlockGUI() = 0;                             // slot 19

protected:
    ~ISDKManager() = default;
};

template <>
struct joinery::SDispatchOf<ISDKManager> {
    static constexpr std::u16string_view kName = u"ISDKManager";
    static CMemberList<ISDKManager> Members();
};
