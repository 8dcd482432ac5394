#pragma once
// The DTM's face of the FDT type library for the device's state online: the
// frame asks whether the device still holds the DTM's data set (Compare)
// and how the device is (GetDeviceStatus). Each answers a document of the
// FDT diagnosis schemas, or an empty text where the DTM's state refuses.
#include "platform/joinery/InterfaceDispatch.h"

struct IDtmOnlineDiagnosis : IDispatch {
    // Not fixed by a document of ours.
    static constexpr IID kIid = plat::MakeGuid("5C3E1A0B-7D42-4F6B-9A8E-2B61D0C4F913");
    using Base = IDispatch;

    virtual HRESULT Compare(BSTR* result) = 0;
    virtual HRESULT GetDeviceStatus(BSTR* result) = 0;

protected:
    ~IDtmOnlineDiagnosis() = default;
};

template <>
struct joinery::SDispatchOf<IDtmOnlineDiagnosis> {
    static constexpr std::u16string_view kName = u"IDtmOnlineDiagnosis";
    static CMemberList<IDtmOnlineDiagnosis> Members();
};
