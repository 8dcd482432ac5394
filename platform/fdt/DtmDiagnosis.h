#pragma once
// The offline diagnosis face of a DTM in the FDT type library: the frame
// compares this DTM's offline data set with another DTM's (named by its
// system tag) and has the DTM check its own offline data set.
#include "platform/joinery/InterfaceDispatch.h"

struct IDtmDiagnosis : IDispatch {
    // Not fixed by a document of ours: an identifier of this type library's family.
    static constexpr IID kIid = plat::MakeGuid("036D14C1-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    // True when both offline data sets agree.
    virtual HRESULT Compare(VARIANT_BOOL* result) = 0;
    // True when the comparison with that DTM is open.
    virtual HRESULT InitCompare(BSTR systemTag, VARIANT_BOOL* result) = 0;
    virtual HRESULT ReleaseCompare(VARIANT_BOOL* result) = 0;
    // True when no value of the offline data set fails the description.
    virtual HRESULT Verify(VARIANT_BOOL* result) = 0;

protected:
    ~IDtmDiagnosis() = default;
};

template <>
struct joinery::SDispatchOf<IDtmDiagnosis> {
    static constexpr std::u16string_view kName = u"IDtmDiagnosis";
    static CMemberList<IDtmDiagnosis> Members();
};
