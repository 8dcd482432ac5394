#pragma once
// The frame's path face of the FDT type library: the folders the frame
// keeps for a project and for one DTM instance of it.
#include "platform/joinery/InterfaceDispatch.h"

struct IFramePaths : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("036D148D-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    virtual HRESULT GetProjectRelatedPath(BSTR systemTag, BSTR* result) = 0;
    virtual HRESULT GetInstanceRelatedPath(BSTR systemTag, BSTR* result) = 0;

protected:
    ~IFramePaths() = default;
};

template <>
struct joinery::SDispatchOf<IFramePaths> {
    static constexpr std::u16string_view kName = u"IFramePaths";
    static CMemberList<IFramePaths> Members();
};
