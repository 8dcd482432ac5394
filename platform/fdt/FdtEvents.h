#pragma once
// The DTM's event face of the FDT type library: the frame reports changes
// of the project's data (a parameter document changed by someone else, a
// child's parameters, the instance's data set locked or unlocked by another
// user), naming the instance by its system tag.
#include "platform/joinery/InterfaceDispatch.h"

struct IFdtEvents : IDispatch {
    // Not fixed by a document of ours.
    static constexpr IID kIid = plat::MakeGuid("23C1799E-376C-46C7-820A-6C9DFF679E43");
    using Base = IDispatch;

    virtual HRESULT OnChildParameterChanged(BSTR systemTag) = 0;
    virtual HRESULT OnLockDataSet(BSTR systemTag, BSTR userName) = 0;
    virtual HRESULT OnParameterChanged(BSTR systemTag, BSTR parameterDocument) = 0;
    virtual HRESULT OnUnlockDataSet(BSTR systemTag, BSTR userName, VARIANT_BOOL* result) = 0;

protected:
    ~IFdtEvents() = default;
};

template <>
struct joinery::SDispatchOf<IFdtEvents> {
    static constexpr std::u16string_view kName = u"IFdtEvents";
    static CMemberList<IFdtEvents> Members();
};
