#pragma once
// Offered, if at all, by an outside control shown alone in a display
// container: it is told the container's size.
#include "platform/joinery/InterfaceDispatch.h"

struct IModuleSize : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("4F8B21B4-6DFA-498C-A22B-63792982E9D9");
    using Base = IDispatch;

    virtual HRESULT SetSize(LONG width, LONG height) = 0;  // slot 7

protected:
    ~IModuleSize() = default;
};

template <>
struct joinery::SDispatchOf<IModuleSize> {
    static constexpr std::u16string_view kName = u"IModuleSize";
    static CMemberList<IModuleSize> Members();
};
