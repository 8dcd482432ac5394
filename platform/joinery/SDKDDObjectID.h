#pragma once
// The identity of one description object in one store: the access type
// (0 the online store, any other value the offline store) and the id of
// the object's definition.
#include "platform/joinery/InterfaceDispatch.h"

struct ISDKDDObjectID : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("14792F6F-D83F-4876-8EA2-150FAC04E340");
    using Base = IDispatch;

    virtual HRESULT put_AccessType(LONG accessType) = 0;   // slot 7
    virtual HRESULT get_AccessType(LONG* accessType) = 0;  // slot 8
    virtual HRESULT put_ID(LONG id) = 0;                   // slot 9
    virtual HRESULT get_ID(LONG* id) = 0;                  // slot 10

protected:
    ~ISDKDDObjectID() = default;
};

template <>
struct joinery::SDispatchOf<ISDKDDObjectID> {
    static constexpr std::u16string_view kName = u"ISDKDDObjectID";
    static CMemberList<ISDKDDObjectID> Members();
};
