#pragma once
// An extension module's client of a communication server: told when the
// server goes away and when the host prepares to release communication.
#include "platform/joinery/InterfaceDispatch.h"

struct ISDKCommClient : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("5F8019FC-C221-4CBE-8A5F-50FE5C4B3EF1");
    using Base = IDispatch;

    // Slot 7: a member the system never calls.
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT OnCommServerReleased() = 0;  // slot 8
    virtual HRESULT OnPreparedToRelease() = 0;   // slot 9

protected:
    ~ISDKCommClient() = default;
};

template <>
struct joinery::SDispatchOf<ISDKCommClient> {
    static constexpr std::u16string_view kName = u"ISDKCommClient";
    static CMemberList<ISDKCommClient> Members();
};
