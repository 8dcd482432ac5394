#pragma once
// An observer's sink registry: Attach registers a sink disabled and hands
// out its handle; the callback id comes back with every Update to it.
#include "platform/joinery/SDKObserverCallback.h"

struct ISDKObserver : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("B8723C05-EC9F-401E-8601-ECE04387AC5B");
    using Base = IDispatch;

    virtual HRESULT Attach(LONG callbackId, ISDKObserverCallback* sink, LONG* handle) = 0;  // slot 7
    virtual HRESULT Enable(LONG handle) = 0;                                               // slot 8
    virtual HRESULT Disable(LONG handle) = 0;                                              // slot 9
    virtual HRESULT Detach(LONG handle) = 0;                                               // slot 10

protected:
    ~ISDKObserver() = default;
};

template <>
struct joinery::SDispatchOf<ISDKObserver> {
    static constexpr std::u16string_view kName = u"ISDKObserver";
    static CMemberList<ISDKObserver> Members();
};
