#pragma once
// A communication server handed to an extension module: it attaches the
// module's client, takes and gives back exclusive communication, and runs
// the module's transactions, reporting on the module's status object.
#include "platform/joinery/SDKAsyncStatus.h"
#include "platform/joinery/SDKCommClient.h"

struct ISDKCommServer : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("8A4CE4A0-3F97-422F-B802-92D5013601FC");
    using Base = IDispatch;

    virtual HRESULT Attach(ISDKCommClient* client) = 0;                                // slot 7
    virtual HRESULT RequestExclusive(ISDKAsyncStatus* status) = 0;                     // slot 8
    virtual HRESULT ReleaseExclusive() = 0;                                            // slot 9
    virtual HRESULT OnPreparedToReleaseCommServer() = 0;                               // slot 10
    virtual HRESULT Detach() = 0;                                                      // slot 11
    // The protocol data is a VARIANT holding the module's ISDKProtocolData.
    virtual HRESULT SynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData) = 0;   // slot 12
    virtual HRESULT AsynchronousTransaction(ISDKAsyncStatus* status, VARIANT protocolData) = 0;  // slot 13

protected:
    ~ISDKCommServer() = default;
};

template <>
struct joinery::SDispatchOf<ISDKCommServer> {
    static constexpr std::u16string_view kName = u"ISDKCommServer";
    static CMemberList<ISDKCommServer> Members();
};
