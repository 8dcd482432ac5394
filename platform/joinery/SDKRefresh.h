#pragma once
// The refresh face of an extension panel: the panel host calls Refresh in
// its RefreshView, after its own pages.
#include "platform/joinery/InterfaceDispatch.h"

struct ISDKRefresh : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("85062D9B-989A-44B1-BAC1-8114AE1E32D4");
    using Base = IDispatch;

    virtual HRESULT Refresh() = 0;  // slot 7

protected:
    ~ISDKRefresh() = default;
};

template <>
struct joinery::SDispatchOf<ISDKRefresh> {
    static constexpr std::u16string_view kName = u"ISDKRefresh";
    static CMemberList<ISDKRefresh> Members();
};
