#pragma once
// The sink of an observer: Update hands it the callback id given at attach
// time and the new value. The value is an input: the sink copies what it
// keeps and frees nothing.
#include "platform/joinery/InterfaceDispatch.h"

struct ISDKObserverCallback : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("18720BF4-D6B2-4DE0-88D4-A83750DA9BB8");
    using Base = IDispatch;

    virtual HRESULT Update(LONG callbackId, VARIANT value) = 0;  // slot 7

protected:
    ~ISDKObserverCallback() = default;
};

template <>
struct joinery::SDispatchOf<ISDKObserverCallback> {
    static constexpr std::u16string_view kName = u"ISDKObserverCallback";
    static CMemberList<ISDKObserverCallback> Members();
};
