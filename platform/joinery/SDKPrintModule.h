#pragma once
// The face of a print module: the manager tells it which modules print.
#include "platform/joinery/InterfaceDispatch.h"

struct ISDKPrintModule : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("390946C1-3AC2-4521-903E-A53FE2AF4162");
    using Base = IDispatch;

    virtual HRESULT SetPrintableModules(VARIANT modules) = 0;  // slot 7

protected:
    ~ISDKPrintModule() = default;
};

template <>
struct joinery::SDispatchOf<ISDKPrintModule> {
    static constexpr std::u16string_view kName = u"ISDKPrintModule";
    static CMemberList<ISDKPrintModule> Members();
};
