#pragma once
// The channel-collection face of the FDT type library: the read-only view of
// a DTM's channels that the frame receives. Item takes a 1-based position or
// a channel's key; _NewEnum yields the channels as VT_DISPATCH values.
#include "platform/fdt/FdtChannel.h"

struct ReadOnlyChannelCollection : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("EA20E2D6-85B4-4AEE-A203-660A973DEB73");
    using Base = IDispatch;

    virtual HRESULT get_Item(const VARIANT* key, IFdtChannel** result) = 0;
    virtual HRESULT get_Count(LONG* result) = 0;
    virtual HRESULT get_NewEnum(IUnknown** result) = 0;

protected:
    ~ReadOnlyChannelCollection() = default;
};

// Item is the default member, as in every collection of the FDT library.
template <>
struct joinery::SDispatchOf<ReadOnlyChannelCollection> {
    static constexpr std::u16string_view kName = u"ReadOnlyChannelCollection";
    static CMemberList<ReadOnlyChannelCollection> Members();
};
