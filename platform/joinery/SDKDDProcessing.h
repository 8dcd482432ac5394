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
    static CMemberList<ISDKDDProcessing> Members()
    {
        using I = ISDKDDProcessing;
        return {Method<I, &I::StartEditDisplay>(u"StartEditDisplay", 3),
                Method<I, &I::EnterEditDisplayObject>(u"EnterEditDisplayObject", 4),
                Method<I, &I::ExecuteEditDisplayObject>(u"ExecuteEditDisplayObject", 5),
                Method<I, &I::ExitEditDisplayObject>(u"ExitEditDisplayObject", 6),
                Method<I, &I::ExitEditDisplay>(u"ExitEditDisplay", 7),
                Method<I, &I::StartMenu>(u"StartMenu", 8),
                Method<I, &I::EnterMenuObject>(u"EnterMenuObject", 9),
                Method<I, &I::ExecuteMenuObject>(u"ExecuteMenuObject", 10),
                Method<I, &I::ExitMenuObject>(u"ExitMenuObject", 11),
                Method<I, &I::ExitMenu>(u"ExitMenu", 12),
                Method<I, &I::StartWriteAsOne>(u"StartWriteAsOne", 13),
                Method<I, &I::EnterWriteAsOneObject>(u"EnterWriteAsOneObject", 14),
                Method<I, &I::ExecuteWriteAsOneObject>(u"ExecuteWriteAsOneObject", 15),
                Method<I, &I::ExitWriteAsOneObject>(u"ExitWriteAsOneObject", 16),
                Method<I, &I::ExitWriteAsOne>(u"ExitWriteAsOne", 17),
                Method<I, &I::StartRecord>(u"StartRecord", 18),
                Method<I, &I::EnterRecordObject>(u"EnterRecordObject", 19),
                Method<I, &I::ExecuteRecordObject>(u"ExecuteRecordObject", 20),
                Method<I, &I::ExitRecordObject>(u"ExitRecordObject", 21),
                Method<I, &I::ExitRecord>(u"ExitRecord", 22)};
    }
};
