#include "host/dtm/FDT12SimpleChannel.h"

#include "platform/com/Bstr.h"

const plat::CDispatchTable& clsFDT12SimpleChannel::DispatchTable()
{
    return joinery::DispatchTableOf<clsFDT12SimpleChannel, _clsFDT12SimpleChannel>();
}

void* clsFDT12SimpleChannel::FindInterface(REFIID iid)
{
    if (iid == IFdtChannel::kIid)
        return static_cast<IFdtChannel*>(this);
    if (iid == IHostChannel::kIid)
        return static_cast<IHostChannel*>(this);
    return CObject::FindInterface(iid);
}

HRESULT clsFDT12SimpleChannel::putref_ComponentModel(IDDContext* value)
{
    m_context = value;
    return S_OK;
}

HRESULT clsFDT12SimpleChannel::IFdtChannel_GetChannelPath(BSTR* result)
{
    return GetChannelPath(result);
}

HRESULT clsFDT12SimpleChannel::GetChannelParameters(BSTR, BSTR, BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12SimpleChannel::GetChannelPath(BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsFDT12SimpleChannel::SetChannelParameters(BSTR, BSTR, BSTR, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

bool clsFDT12SimpleChannel::InitChannel(std::u16string_view, const std::u16string&, std::u16string_view, bool,
                                        std::int32_t, std::int32_t, bool)
{
    return false;
}

void clsFDT12SimpleChannel::SetBitPosition(std::int32_t position)
{
    m_bitPosition = position;
}

void clsFDT12SimpleChannel::SetProtected(bool flag)
{
    m_protected = flag;
}
