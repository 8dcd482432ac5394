#pragma once
// The communication face of an FDT channel (the parent channel of a DTM, or
// the host's proxy before it). Declared here for the interfaces that hand it
// on; its members join with their first caller.
#include "platform/com/Dispatch.h"

struct IFdtCommunication : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("BC0DD7CF-97B6-4308-8760-9C63A47FE4B4");
    using Base = IDispatch;

protected:
    ~IFdtCommunication() = default;
};
