#pragma once
// The channel face of the FDT type library: what a DTM's channel objects
// answer the frame (their channel document, path and changed parameters).
#include "platform/joinery/InterfaceDispatch.h"

struct IFdtChannel : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("036D1488-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    virtual HRESULT GetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR* result) = 0;
    virtual HRESULT GetChannelPath(BSTR* result) = 0;
    virtual HRESULT SetChannelParameters(BSTR parameterPath, BSTR protocolId, BSTR xmlDocument,
                                         VARIANT_BOOL* result) = 0;

protected:
    ~IFdtChannel() = default;
};

template <>
struct joinery::SDispatchOf<IFdtChannel> {
    static constexpr std::u16string_view kName = u"IFdtChannel";
    static CMemberList<IFdtChannel> Members();
};
