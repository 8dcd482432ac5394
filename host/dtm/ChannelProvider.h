#pragma once
// IChannelProvider ("Hostlink.IChannelProvider"): a public class that only
// declares a provider of channel collections for outside code; its own
// GetChannelCollection answers a null collection. Nothing in the host
// implements it further.
#include "hostkit/HostkitLib.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/DispatchTable.h"

#define _IChannelProvider_MEMBERS(X) X(CALL, GetChannelCollection, 0x60030000, (IChannelCollection * *result))

DTM_DECLARE_INTERFACE(_IChannelProvider, IDispatch, "7D430601-6EA5-4AF3-95FC-28200A3E5BB4", _IChannelProvider_MEMBERS)
DTM_DECLARE_DISPATCH(_IChannelProvider, IDispatch, _IChannelProvider_MEMBERS)

class IChannelProvider final
    : public plat::CDispatchObject<IChannelProvider, plat::CPlainRefCount, _IChannelProvider> {
public:
    static constexpr CLSID kClsid = plat::MakeGuid("874DCC4A-019E-4EF0-BF13-0FF924E50761");
    static constexpr char16_t kProgId[] = u"Hostlink.IChannelProvider";

    static plat::SClassEntry ClassEntry();
    static const plat::CDispatchTable& DispatchTable();

    HRESULT GetChannelCollection(IChannelCollection** result) override;
};
