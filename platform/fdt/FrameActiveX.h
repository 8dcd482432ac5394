#pragma once
// The frame's face for a DTM's user interfaces in the FDT type library: a
// DTM asks the frame to open a function's user interface (a
// DTMFunctionCallSchema document) or to close one that is open, named by
// the invoke id it was opened under.
#include "platform/joinery/InterfaceDispatch.h"

struct IFrameActiveX : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("9CD7B8F7-8243-4777-BB71-36509F5A7E9D");
    using Base = IDispatch;

    virtual HRESULT OpenUserInterface(BSTR systemTag, BSTR functionCall, VARIANT_BOOL* result) = 0;
    // True when the user interface is closed.
    virtual HRESULT CloseUserInterface(BSTR invokeId, VARIANT_BOOL* result) = 0;

protected:
    ~IFrameActiveX() = default;
};

template <>
struct joinery::SDispatchOf<IFrameActiveX> {
    static constexpr std::u16string_view kName = u"IFrameActiveX";
    static CMemberList<IFrameActiveX> Members();
};
