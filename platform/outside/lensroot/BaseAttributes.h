#pragma once
// The enumeration attributes a value display receives from its observers.
#include "platform/joinery/InterfaceDispatch.h"

struct IBaseAttributes : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("D43B1BB9-6E06-4124-B2FE-725CE19F4077");
    using Base = IDispatch;

    virtual HRESULT SetEnumeration(VARIANT enumeration) = 0;     // slot 7
    virtual HRESULT SetExtEnumeration(VARIANT enumeration) = 0;  // slot 8

protected:
    ~IBaseAttributes() = default;
};

template <>
struct joinery::SDispatchOf<IBaseAttributes> {
    static constexpr std::u16string_view kName = u"IBaseAttributes";
    static CMemberList<IBaseAttributes> Members();
};
