/*
 * Registers IChannelProvider as a creatable class, builds its dispatch table from
 * _IChannelProvider and defines that face's dispatch glue.
 */
#include "host/dtm/ChannelProvider.h"

#include "platform/com/ClassFactory.h"

plat::SClassEntry IChannelProvider::ClassEntry()
{
    return {.clsid = kClsid,
            .progId = kProgId,
            .versionedProgId = std::u16string(kProgId) + u".1",
            .description = u"IChannelProvider Class",
            .create = &plat::CreateInstanceOf<IChannelProvider>};
}

const plat::CDispatchTable& IChannelProvider::DispatchTable()
{
    return joinery::DispatchTableOf<IChannelProvider, _IChannelProvider>();
}

// Succeeds with a null collection; only a null out pointer fails, with E_POINTER.
HRESULT IChannelProvider::GetChannelCollection(IChannelCollection** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return S_OK;
}

DTM_DEFINE_DISPATCH(_IChannelProvider, IDispatch, _IChannelProvider_MEMBERS)
