#pragma once
// The range list a value display receives from its observer.
#include "platform/joinery/InterfaceDispatch.h"

struct IBaseRange : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("ED321420-0AA1-4E7F-8D4A-0BD74A21E682");
    using Base = IDispatch;

    virtual HRESULT SetRanges(VARIANT ranges) = 0;  // slot 7

protected:
    ~IBaseRange() = default;
};

template <>
struct joinery::SDispatchOf<IBaseRange> {
    static constexpr std::u16string_view kName = u"IBaseRange";
    static CMemberList<IBaseRange> Members();
};
