#pragma once
// The observer of one description object in one store: it hands out one
// attribute observer per attribute kind (1 Value … 21 InitialValue).
#include "platform/joinery/SDKObserver.h"

struct ISDKObjectObserver : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("D41FE946-6479-47A7-B90F-3E0A56551E86");
    using Base = IDispatch;

    virtual HRESULT CreateObserver(LONG attributeKind, ISDKObserver** observer) = 0;  // slot 7
    // Slot 8: a member the system never calls; implementations answer E_NOTIMPL.
    virtual HRESULT Reserved8() = 0;

protected:
    ~ISDKObjectObserver() = default;
};

template <>
struct joinery::SDispatchOf<ISDKObjectObserver> {
    static constexpr std::u16string_view kName = u"ISDKObjectObserver";
    static CMemberList<ISDKObjectObserver> Members();
};
