#pragma once
// A channel object for the collection tests: it knows its path, and can
// stop answering IFdtChannel, as an object that is no channel would.
#include "platform/com/Bstr.h"
#include "platform/fdt/FdtChannel.h"

#include <string>

class CTestChannel final : public plat::CDispatchObject<CTestChannel, plat::CPlainRefCount, IFdtChannel> {
public:
    explicit CTestChannel(std::u16string path) : m_path(std::move(path)) { }

    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CTestChannel, IFdtChannel>(); }

    HRESULT GetChannelParameters(BSTR, BSTR, BSTR* result) override
    {
        *result = plat::AllocBstr(u"<FDT/>");
        return S_OK;
    }
    HRESULT GetChannelPath(BSTR* result) override
    {
        *result = plat::AllocBstr(m_path);
        return S_OK;
    }
    HRESULT SetChannelParameters(BSTR, BSTR, BSTR, VARIANT_BOOL* result) override
    {
        *result = VARIANT_FALSE;
        return S_OK;
    }

    void StopAnsweringAsChannel() { m_answersAsChannel = false; }

private:
    void* FindInterface(REFIID iid) override
    {
        if (iid == IFdtChannel::kIid && !m_answersAsChannel)
            return nullptr;
        return CDispatchObject::FindInterface(iid);
    }

    std::u16string m_path;
    bool m_answersAsChannel = true;
};

// The path of a channel; "(null)" for none.
inline std::u16string PathOf(IFdtChannel* channel)
{
    if (!channel)
        return u"(null)";
    BSTR path = nullptr;
    if (FAILED(channel->GetChannelPath(&path)))
        return u"(failed)";
    std::u16string text(plat::BstrView(path));
    SysFreeString(path);
    return text;
}
