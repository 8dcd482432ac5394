#pragma once
// Description processing for extension modules and display controls: each
// call only queues a request (edit displays, menus, write-as-one groups,
// records), answered later on the caller's status object. Container and
// item name description objects; the value is a copy the queue keeps.
#include "platform/joinery/SDKAsyncStatus.h"
#include "platform/joinery/SDKDDObjectID.h"

struct ISDKDDProcessing : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("C0312190-B6F8-4E30-9B8C-08613754BA22");
    using Base = IDispatch;

    // Slots 7 and 8: members the system does not implement; they answer E_NOTIMPL.
    virtual HRESULT Reserved7(LONG first, LONG second, LONG third) = 0;
    virtual HRESULT Reserved8(LONG first, LONG second, LONG third) = 0;

    virtual HRESULT StartEditDisplay(ISDKDDObjectID* container, ISDKAsyncStatus* status) = 0;  // slot 9
    virtual HRESULT EnterEditDisplayObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                           ISDKAsyncStatus* status) = 0;  // slot 10
    virtual HRESULT ExecuteEditDisplayObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                             ISDKAsyncStatus* status) = 0;  // slot 11
    virtual HRESULT ExitEditDisplayObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                          ISDKAsyncStatus* status) = 0;                   // slot 12
    virtual HRESULT ExitEditDisplay(ISDKDDObjectID* container, ISDKAsyncStatus* status) = 0;  // slot 13

    virtual HRESULT StartMenu(ISDKDDObjectID* container, ISDKAsyncStatus* status) = 0;  // slot 14
    virtual HRESULT EnterMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                    ISDKAsyncStatus* status) = 0;  // slot 15
    virtual HRESULT ExecuteMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                      ISDKAsyncStatus* status) = 0;  // slot 16
    virtual HRESULT ExitMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                   ISDKAsyncStatus* status) = 0;                   // slot 17
    virtual HRESULT ExitMenu(ISDKDDObjectID* container, ISDKAsyncStatus* status) = 0;  // slot 18

    virtual HRESULT StartWriteAsOne(ISDKDDObjectID* container, ISDKAsyncStatus* status) = 0;  // slot 19
    virtual HRESULT EnterWriteAsOneObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                          ISDKAsyncStatus* status) = 0;  // slot 20
    virtual HRESULT ExecuteWriteAsOneObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                            ISDKAsyncStatus* status) = 0;  // slot 21
    virtual HRESULT ExitWriteAsOneObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                         ISDKAsyncStatus* status) = 0;                   // slot 22
    virtual HRESULT ExitWriteAsOne(ISDKDDObjectID* container, ISDKAsyncStatus* status) = 0;  // slot 23

    virtual HRESULT StartRecord(ISDKDDObjectID* container, ISDKAsyncStatus* status) = 0;  // slot 24
    virtual HRESULT EnterRecordObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                      ISDKAsyncStatus* status) = 0;  // slot 25
    virtual HRESULT ExecuteRecordObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                                        ISDKAsyncStatus* status) = 0;  // slot 26
    virtual HRESULT ExitRecordObject(ISDKDDObjectID* container, ISDKDDObjectID* item,
                                     ISDKAsyncStatus* status) = 0;                   // slot 27
    virtual HRESULT ExitRecord(ISDKDDObjectID* container, ISDKAsyncStatus* status) = 0;  // slot 28

protected:
    ~ISDKDDProcessing() = default;
};

template <>
struct joinery::SDispatchOf<ISDKDDProcessing> {
    static constexpr std::u16string_view kName = u"ISDKDDProcessing";
    static CMemberList<ISDKDDProcessing> Members();
};
