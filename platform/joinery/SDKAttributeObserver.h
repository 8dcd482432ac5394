#pragma once
// The face by which an object observer connects a new attribute observer
// to itself.
#include "platform/joinery/SDKObserver.h"

struct ISDKAttributeObserver : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("A1BA7364-F9AA-440B-A670-FAEF23502848");
    using Base = IDispatch;

    virtual HRESULT ConnectParent(LONG attributeKind, ISDKObserver* parent) = 0;  // slot 7
    // Slot 8: a member the system never calls; implementations answer E_NOTIMPL.
    virtual HRESULT Reserved8() = 0;

protected:
    ~ISDKAttributeObserver() = default;
};

template <>
struct joinery::SDispatchOf<ISDKAttributeObserver> {
    static constexpr std::u16string_view kName = u"ISDKAttributeObserver";
    static CMemberList<ISDKAttributeObserver> Members();
};
