#pragma once
// The host's communication module as the SDK manager holds it: it makes
// one communication server per request.
#include "platform/joinery/SDKCommServer.h"

struct ICommunicationSDK : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("26F9D654-7CB5-4448-A03D-97545BFEF512");
    using Base = IDispatch;

    virtual HRESULT CreateCommServer(ISDKCommServer** server) = 0;  // slot 7

protected:
    ~ICommunicationSDK() = default;
};

template <>
struct joinery::SDispatchOf<ICommunicationSDK> {
    static constexpr std::u16string_view kName = u"ICommunicationSDK";
    static CMemberList<ICommunicationSDK> Members();
};
