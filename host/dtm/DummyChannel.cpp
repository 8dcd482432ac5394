#include "host/dtm/DummyChannel.h"

#include "platform/com/ClassFactory.h"

plat::SClassEntry clsDummyChannel::ClassEntry()
{
    return {.clsid = kClsid,
            .progId = kProgId,
            .versionedProgId = std::u16string(kProgId) + u".1",
            .description = u"clsDummyChannel Class",
            .create = &plat::CreateInstanceOf<clsDummyChannel>};
}

const plat::CDispatchTable& clsDummyChannel::DispatchTable()
{
    return joinery::DispatchTableOf<clsDummyChannel, _clsDummyChannel>();
}

void* clsDummyChannel::FindInterface(REFIID iid)
{
    if (iid == IFdtChannel::kIid)
        return static_cast<IFdtChannel*>(this);
    if (iid == IHostChannel::kIid)
        return static_cast<IHostChannel*>(this);
    return CObject::FindInterface(iid);
}

HRESULT clsDummyChannel::GetChannelParameters(BSTR, BSTR, BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsDummyChannel::GetChannelPath(BSTR*)
{
    return E_NOTIMPL;
}

HRESULT clsDummyChannel::SetChannelParameters(BSTR, BSTR, BSTR, VARIANT_BOOL*)
{
    return E_NOTIMPL;
}

void clsDummyChannel::InitChannel(IDDContext* context, std::u16string_view, std::u16string_view, bool isProtected)
{
    m_context = context;
    m_protected = isProtected;
}

void clsDummyChannel::SetProtected(bool flag)
{
    m_protected = flag;
}
