#pragma once
// The information face of a DTM in the FDT type library: the frame asks
// which device types the DTM serves and receives a DTMInformationSchema
// document.
#include "platform/joinery/InterfaceDispatch.h"

struct IDtmInformation : IDispatch {
    // Not fixed by a document of ours: an identifier of this type library's family.
    static constexpr IID kIid = plat::MakeGuid("036D147D-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    virtual HRESULT GetInformation(BSTR* result) = 0;

protected:
    ~IDtmInformation() = default;
};

template <>
struct joinery::SDispatchOf<IDtmInformation> {
    static constexpr std::u16string_view kName = u"IDtmInformation";
    static CMemberList<IDtmInformation> Members();
};
