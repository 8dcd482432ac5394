#pragma once
// The frame's container face of the FDT type library. Declared here for the
// interfaces that hand it on; its members join with their first caller.
#include "platform/com/Dispatch.h"

struct IFdtContainer : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("036D1487-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

protected:
    ~IFdtContainer() = default;
};
