#pragma once
// The DTM's face of the FDT type library that hands the frame the process
// channels of the instance; null where the DTM offers none.
#include "platform/fdt/ReadOnlyChannelCollection.h"

struct IDtmChannel : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("036D1489-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    virtual HRESULT GetChannels(ReadOnlyChannelCollection** result) = 0;

protected:
    ~IDtmChannel() = default;
};

template <>
struct joinery::SDispatchOf<IDtmChannel> {
    static constexpr std::u16string_view kName = u"IDtmChannel";
    static CMemberList<IDtmChannel> Members();
};
