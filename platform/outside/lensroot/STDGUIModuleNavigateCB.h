#pragma once
// The GUI host's navigation callback, which a display container passes
// navigation requests on to.
#include "platform/joinery/InterfaceDispatch.h"

struct ISTDGUIModuleNavigateCB : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("50516A26-2234-46D8-BD0C-9CCE4ED24C92");
    using Base = IDispatch;

    virtual HRESULT Notify() = 0;              // slot 7
    virtual HRESULT Navigate(LONG value) = 0;  // slot 8

protected:
    ~ISTDGUIModuleNavigateCB() = default;
};

template <>
struct joinery::SDispatchOf<ISTDGUIModuleNavigateCB> {
    static constexpr std::u16string_view kName = u"ISTDGUIModuleNavigateCB";
    static CMemberList<ISTDGUIModuleNavigateCB> Members();
};
