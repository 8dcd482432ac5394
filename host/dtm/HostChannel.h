#pragma once
// IHostChannel: what the DTM's own channels (clsFDT12SimpleChannel and
// clsDummyChannel) share beyond IFdtChannel: the channel id, which keys the
// channel in its collection and names its persisted protection entry, and
// the protection flag, which lives in the offline data set. The persistence
// walks a channel collection through it; a channel of another class (the
// public clsFDT12Channel, outside code's own) does not answer it.
//
// An in-library face: its members raise the host's errors instead of
// answering result codes, and it is not reached through IDispatch.
#include "platform/com/Unknown.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"

#include <string>

struct IHostChannel : IUnknown {
    // Not fixed by a document of ours.
    static constexpr IID kIid = plat::MakeGuid("5E0C2A61-7B3D-4F19-9C48-2D6E1A0B7F35");
    using Base = IUnknown;

    virtual std::u16string ChannelId() const = 0;
    virtual bool IsProtected() const = 0;
    // Keeps the flag and writes it into the channel's protection variable
    // of the offline data set.
    virtual void SetProtected(bool flag) = 0;

protected:
    ~IHostChannel() = default;
};

// The channel's IHostChannel face; null for a channel of another class or
// a null channel.
inline plat::CComPtr<IHostChannel> HostChannelOf(IUnknown* channel)
{
    return plat::CComPtr<IUnknown>(channel).As<IHostChannel>();
}
