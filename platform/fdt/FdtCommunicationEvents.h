#pragma once
// The callback face of an FDT communication channel: a channel answers every
// request of a client through the object that client gave it (the DTM business
// object towards the frame's channel, the communication wrapper towards the
// host's proxy), under the invoke id of the request.
#include "platform/joinery/InterfaceDispatch.h"

struct IFdtCommunicationEvents : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("036D1485-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    virtual HRESULT OnAbort(BSTR communicationReference) = 0;
    virtual HRESULT OnConnectResponse(BSTR invokeId, BSTR response) = 0;
    virtual HRESULT OnDisconnectResponse(BSTR invokeId, BSTR response) = 0;
    virtual HRESULT OnTransactionResponse(BSTR invokeId, BSTR response) = 0;

protected:
    ~IFdtCommunicationEvents() = default;
};

template <>
struct joinery::SDispatchOf<IFdtCommunicationEvents> {
    static constexpr std::u16string_view kName = u"IFdtCommunicationEvents";
    static CMemberList<IFdtCommunicationEvents> Members();
};
