// The business object's channels: the collection it builds anew for every
// request from the offline data set.
#include "host/dtm/FDT12BusinessObject.h"

HRESULT clsFDT12BusinessObject::GetChannels(ReadOnlyChannelCollection**)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12BusinessObject::IDtmChannel_GetChannelCollection(IChannelCollection**)
{
    return E_NOTIMPL;
}

plat::CComPtr<IChannelCollection> clsFDT12BusinessObject::ReadChannelConfiguration()
{
    return {};
}

void clsFDT12BusinessObject::AddModuleChannels(std::int32_t, std::int32_t, bool, const std::u16string&,
                                               IChannelCollection*)
{
}
