#pragma once
// The frame's container face of the FDT type library, which a DTM receives
// with its environment: saving, the data-set lock of a DTM instance (named
// by its system tag) and the folder of the FDT XML schemas.
#include "platform/joinery/InterfaceDispatch.h"

struct IFdtContainer : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("036D1487-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    virtual HRESULT SaveRequest(BSTR systemTag, VARIANT_BOOL* result) = 0;
    // True when the lock is granted to this instance.
    virtual HRESULT LockDataSet(BSTR systemTag, VARIANT_BOOL* result) = 0;
    // True when the lock is given back.
    virtual HRESULT UnlockDataSet(BSTR systemTag, VARIANT_BOOL* result) = 0;
    virtual HRESULT GetXmlSchemaPath(BSTR* result) = 0;

protected:
    ~IFdtContainer() = default;
};

template <>
struct joinery::SDispatchOf<IFdtContainer> {
    static constexpr std::u16string_view kName = u"IFdtContainer";
    static CMemberList<IFdtContainer> Members();
};
