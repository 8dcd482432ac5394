#pragma once
// The parameter face of a DTM in the FDT type library: the frame reads the
// DTM's parameters as one DTMParameterSchema document and hands changed
// documents back.
#include "platform/joinery/InterfaceDispatch.h"

struct IDtmParameter : IDispatch {
    // Not fixed by a document of ours: an identifier of this type library's family.
    static constexpr IID kIid = plat::MakeGuid("036D147E-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    virtual HRESULT GetParameters(BSTR parameterPath, BSTR* result) = 0;
    virtual HRESULT SetParameters(BSTR parameterPath, BSTR xmlDocument, VARIANT_BOOL* result) = 0;

protected:
    ~IDtmParameter() = default;
};

template <>
struct joinery::SDispatchOf<IDtmParameter> {
    static constexpr std::u16string_view kName = u"IDtmParameter";
    static CMemberList<IDtmParameter> Members();
};
