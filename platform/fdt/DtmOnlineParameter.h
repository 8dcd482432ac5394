#pragma once
// The DTM's face of the FDT type library for the whole data set online:
// the frame asks for an upload or a download under an invoke id, or for a
// request's cancellation. True means the request was taken; its end is
// reported through the frame's events.
#include "platform/joinery/InterfaceDispatch.h"

struct IDtmOnlineParameter : IDispatch {
    // Not fixed by a document of ours.
    static constexpr IID kIid = plat::MakeGuid("110B359E-4D04-4925-810A-CFE98E2C4324");
    using Base = IDispatch;

    virtual HRESULT CancelAction(BSTR invokeId, VARIANT_BOOL* result) = 0;
    virtual HRESULT DownloadRequest(BSTR invokeId, BSTR parameterPath, VARIANT_BOOL* result) = 0;
    virtual HRESULT UploadRequest(BSTR invokeId, BSTR parameterPath, VARIANT_BOOL* result) = 0;

protected:
    ~IDtmOnlineParameter() = default;
};

template <>
struct joinery::SDispatchOf<IDtmOnlineParameter> {
    static constexpr std::u16string_view kName = u"IDtmOnlineParameter";
    static CMemberList<IDtmOnlineParameter> Members();
};
